#include "platform/ui/FontTextMeasurer.h"

#include "platform/TextWidthCache.h"
#include "platform/ui/Fonts.h"

#include <QFontMetricsF>
#include <QList>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(FontTextMeasurer, WidthsGrowWithTextAndSize)
{
    platform::setUpFonts();
    const platform::FontTextMeasurer measurer;
    const double a = measurer.width(u"ABC"_qs, u"Arial"_qs, 20);
    EXPECT_GT(a, 0);
    EXPECT_GT(measurer.width(u"ABCDEF"_qs, u"Arial"_qs, 20), a);
    EXPECT_GT(measurer.width(u"ABC"_qs, u"Arial"_qs, 30), a);
    EXPECT_EQ(measurer.width(u"ABC"_qs, u"Arial"_qs, 20), a);
    EXPECT_GT(measurer.width(u"资金账号"_qs, u"Arial"_qs, 20), 0);
    EXPECT_EQ(measurer.width(QString(), u"Arial"_qs, 20), 0);
}

// Column widths and captions are sized by measuring: they must measure the
// text as large as the screens draw it.
TEST(FontTextMeasurer, MeasuresAtTheSizeTheScreensDraw)
{
    platform::setUpFonts();
    const platform::FontTextMeasurer measurer;
    for (const double size : {13.0, 15.0, 20.0})
        for (const QString& text : {u"10.25"_qs, u"资金账号"_qs, u"AVTo 600000"_qs})
            EXPECT_EQ(measurer.width(text, u"Arial"_qs, size),
                      QFontMetricsF(platform::arial(size)).horizontalAdvance(text))
                << size << " " << text.toStdString();
}

// A text too long for Qt's fixed-point sum of advances is measured in pieces,
// each of whole characters: as wide as its pieces, never wrapped round.
TEST(FontTextMeasurer, AVeryLongTextIsAsWideAsItsPieces)
{
    platform::setUpFonts();
    const platform::FontTextMeasurer measurer;
    const auto width = [&](const QString& text) { return measurer.width(text, u"Arial"_qs, 200); };
    const qsizetype many = 300000; // some 40 million pixels
    EXPECT_EQ(width(QString(many, u'A')), double(many) * width(u"A"_qs));
    const QString pair = QString::fromUcs4(U"\U00020BB7");
    const QString head(65535, u'A');
    EXPECT_EQ(width(head + pair), width(head) + width(pair));
}

// Long answers are measured on a worker thread: a measurer made for it
// measures there exactly as this thread's does.
TEST(FontTextMeasurer, AnotherMeasuresAlikeOnAnotherThread)
{
    platform::setUpFonts();
    const platform::FontTextMeasurer measurer;
    const QString texts[] = {u"10.25"_qs,           u"资金账号"_qs, u"AVTo 600000"_qs,
                             u"中国平安 601318"_qs, u"e\u0301"_qs,  QStringLiteral("AV").repeated(500)};
    std::unique_ptr<platform::TextMeasurer> other = measurer.another();
    QList<double> there;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        for (const double size : {13.0, 20.0})
            for (const QString& text : texts)
                there << other->width(text, u"Arial"_qs, size);
        other.reset();
    }));
    thread->start();
    thread->wait();
    QList<double> here;
    for (const double size : {13.0, 20.0})
        for (const QString& text : texts)
            here << measurer.width(text, u"Arial"_qs, size);
    EXPECT_EQ(there, here);
}

// The grids skip measuring a text whose characters' widths, summed, cannot
// pass a column's width: in the fonts they draw with, no text may be wider
// than that sum. Kerning pairs and ligatures come out narrower; digits, signs and Chinese
// names exactly as wide.
class FontWidthBound : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setUpFonts();
        cache.setMeasurer(&measurer);
    }
    void TearDown() override { cache.setMeasurer(nullptr); }

    double bound(const QString& text) { return cache.widthBound(text, u"Arial"_qs, 20).value_or(-1); }
    double width(const QString& text) const { return measurer.width(text, u"Arial"_qs, 20); }

    platform::FontTextMeasurer measurer;
    platform::TextWidthCache& cache = platform::TextWidthCache::instance();
};

TEST_F(FontWidthBound, NoTextDrawsWiderThanItsCharactersApart)
{
    const struct {
        QString text;
        bool kerned; // drawn narrower than its characters apart
    } cases[] = {
        {u"600000"_qs, false},
        {u"1111.11"_qs, false},
        {u"-12,345.67"_qs, false},
        {u"+0.50%"_qs, false},
        {u"20240131"_qs, false},
        {u"0000123X05"_qs, false},
        {u"浦发银行"_qs, false},
        {u"万科Ａ"_qs, false},
        {u"中国平安 601318"_qs, false},
        {u"资金账号：A123456789"_qs, false},
        {u"－"_qs, false},
        {u"AV"_qs, true},
        {u"To"_qs, true},
        {u"WAVE Today"_qs, true},
        {u"LT Yesterday"_qs, true},
        {u"office fluff"_qs, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        if (c.kerned)
            EXPECT_LT(width(c.text), bound(c.text));
        else
            EXPECT_EQ(width(c.text), bound(c.text));
    }
}

TEST_F(FontWidthBound, NoPairOfPrintableCharactersDrawsWiderThanApart)
{
    for (char16_t a = 0x20; a < 0x7F; ++a) {
        for (char16_t b = 0x20; b < 0x7F; ++b) {
            const QString pair = QString(QChar(a)) + QChar(b);
            ASSERT_LE(width(pair), bound(pair)) << pair.toStdString();
        }
    }
}

} // namespace

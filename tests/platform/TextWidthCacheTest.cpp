#include "platform/TextWidthCache.h"

#include <gtest/gtest.h>

namespace {

// Counts its calls; width = size × characters.
class CountingMeasurer final : public platform::TextMeasurer {
public:
    std::unique_ptr<platform::TextMeasurer> another() const override { return std::make_unique<CountingMeasurer>(); }
    double width(const QString& text, const QString&, double pointSize) const override
    {
        ++calls;
        return pointSize * double(text.size());
    }
    mutable int calls = 0;
};

class TextWidthCacheTest : public ::testing::Test {
protected:
    void SetUp() override { cache.setMeasurer(&measurer); }
    void TearDown() override { cache.setMeasurer(nullptr); }

    CountingMeasurer measurer;
    platform::TextWidthCache& cache = platform::TextWidthCache::instance();
};

TEST_F(TextWidthCacheTest, MeasuresOncePerFontSizeAndText)
{
    EXPECT_EQ(cache.width(u"abc"_qs, u"Arial"_qs, 20), 60);
    EXPECT_EQ(cache.width(u"abc"_qs, u"Arial"_qs, 20), 60);
    EXPECT_EQ(measurer.calls, 1);
    EXPECT_EQ(cache.width(u"abc"_qs, u"Arial"_qs, 12), 36);
    cache.width(u"abc"_qs, u"Courier"_qs, 20);
    cache.width(u"abcd"_qs, u"Arial"_qs, 20);
    EXPECT_EQ(measurer.calls, 4);
    EXPECT_EQ(cache.size(), 4);
}

TEST_F(TextWidthCacheTest, EmptiesWhenItPassesItsBound)
{
    for (qsizetype i = 0; i < platform::TextWidthCache::kMaxTexts; ++i)
        cache.width(QString::number(i), u"Arial"_qs, 20);
    EXPECT_EQ(cache.size(), platform::TextWidthCache::kMaxTexts);
    cache.width(u"one more"_qs, u"Arial"_qs, 20);
    EXPECT_EQ(cache.size(), 1);
}

TEST_F(TextWidthCacheTest, BoundSumsCharactersEachMeasuredOnce)
{
    EXPECT_EQ(cache.widthBound(u"abca"_qs, u"Arial"_qs, 20), 80);
    EXPECT_EQ(measurer.calls, 3);
    EXPECT_EQ(cache.widthBound(u"cab"_qs, u"Arial"_qs, 20), 60);
    EXPECT_EQ(cache.widthBound(u"浦发银行 600000"_qs, u"Arial"_qs, 20), 220);
    EXPECT_EQ(cache.widthBound(QString(), u"Arial"_qs, 20), 0);
    EXPECT_EQ(measurer.calls, 3 + 7);
    EXPECT_EQ(cache.widthBound(u"ab"_qs, u"Arial"_qs, 12), 24);
    EXPECT_EQ(measurer.calls, 3 + 7 + 2);
    EXPECT_EQ(cache.size(), 0); // no text was measured whole
    cache.clear();
    cache.widthBound(u"ab"_qs, u"Arial"_qs, 20);
    EXPECT_EQ(measurer.calls, 3 + 7 + 2 + 2);
}

TEST_F(TextWidthCacheTest, TextsWhoseCharactersChangeInCompanyHaveNoBound)
{
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"combining accent", u"e\u0301"_qs},
        {"surrogate pair", QString::fromUcs4(U"1\U0001F600")},
        {"lone surrogate", QString(QChar(0xD800))},
        {"tab", u"a\tb"_qs},
        {"zero-width joiner", u"a\u200Db"_qs},
        {"variation selector", u"1\uFE0F"_qs},
        {"Arabic letters", u"\u0628\u0628"_qs},
        {"Devanagari", u"\u0915\u094D\u0937"_qs},
        {"private use", u"\uE000"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cache.widthBound(c.text, u"Arial"_qs, 20), std::nullopt);
    }
    const QString simple[] = {u"-1,234.56%"_qs, u"浦发银行"_qs, u"ＡＢＣ１２３，。"_qs, u"AVTo fi·—"_qs};
    for (const QString& text : simple)
        EXPECT_EQ(cache.widthBound(text, u"Arial"_qs, 20), 20.0 * double(text.size())) << text.toStdString();
}

// Another thread's cache measures the same widths through its own measurer,
// from empty, and leaves this one's as it was.
TEST_F(TextWidthCacheTest, ACacheForAnotherThreadMeasuresAlikeThroughItsOwnMeasurer)
{
    cache.width(u"abc"_qs, u"Arial"_qs, 20);
    platform::TextWidthCache other = cache.forAnotherThread();
    ASSERT_NE(other.measurer(), nullptr);
    EXPECT_NE(other.measurer(), &measurer);
    EXPECT_EQ(other.size(), 0);
    EXPECT_EQ(other.width(u"abc"_qs, u"Arial"_qs, 20), 60);
    EXPECT_EQ(other.widthBound(u"abcd"_qs, u"Arial"_qs, 12), 48);
    EXPECT_EQ(measurer.calls, 1);
    EXPECT_EQ(cache.size(), 1);

    cache.setMeasurer(nullptr);
    EXPECT_EQ(cache.forAnotherThread().measurer(), nullptr);
}

TEST_F(TextWidthCacheTest, NoMeasurerMeasuresNothing)
{
    cache.width(u"abc"_qs, u"Arial"_qs, 20);
    cache.setMeasurer(nullptr);
    EXPECT_EQ(cache.size(), 0);
    EXPECT_EQ(cache.width(u"abc"_qs, u"Arial"_qs, 20), 0);
    EXPECT_EQ(cache.widthBound(u"abc"_qs, u"Arial"_qs, 20), 0);
}

} // namespace

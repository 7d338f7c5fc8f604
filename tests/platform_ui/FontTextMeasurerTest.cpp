#include "platform/ui/FontTextMeasurer.h"

#include "platform/ui/Fonts.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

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

} // namespace

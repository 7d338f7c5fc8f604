#include "platform/ui/FontTextMeasurer.h"
#include "platform/ui/Fonts.h"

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

} // namespace

#include "Classes/state/ColumnWidths.h"

#include "platform/ShownText.h"
#include "tests/support/FakeTextMeasurer.h"

#include <gtest/gtest.h>

namespace {

// 10.7 points a character, 4.5 less for each "AV" or "To".
TEST(ColumnWidths, TheWiderWidthIsAlwaysTheWholeMeasure)
{
    const testkit::FakeTextMeasurer measurer(10.7, 4.5);
    const struct {
        int width;
        QString text;
    } cases[] = {
        {0, u"600000"_qs},    {64, u"600000"_qs}, {63, u"600000"_qs},  {100, u"浦发银行"_qs},
        {42, u"浦发银行"_qs}, {0, QString()},     {5, QString()},      {16, u"AV"_qs},
        {17, u"AV"_qs},       {12, u"AV"_qs},     {63, u"AVAVTo"_qs},  {50, u"AVAVTo"_qs},
        {49, u"AVAVTo"_qs},   {0, u"e\u0301"_qs}, {30, u"e\u0301"_qs}, {20, u"1\u200D2"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " over " + std::to_string(c.width));
        EXPECT_EQ(state::widerGridWidth(c.width, c.text), std::max(c.width, state::gridTextWidth(c.text)));
    }
}

TEST(ColumnWidths, TextsThatCannotPassTheWidthAreNotMeasured)
{
    const testkit::FakeTextMeasurer measurer(10.7, 4.5);
    state::widerGridWidth(0, u"0"_qs);
    const int before = measurer.measured();
    EXPECT_EQ(state::widerGridWidth(64, u"600000"_qs), 64);
    EXPECT_EQ(state::widerGridWidth(64, u"AVTo"_qs), 64);
    EXPECT_EQ(measurer.measured(), before + 5); // the characters 6, A, V, T and o, each alone
    EXPECT_EQ(state::widerGridWidth(10, u"AVTo"_qs), 33);
    EXPECT_EQ(measurer.measured(), before + 6);
}

// A column is as wide as what its cells show of their texts: the start of a
// long one and an ellipsis.
TEST(ColumnWidths, ALongTextIsMeasuredAsACellShowsIt)
{
    const testkit::FakeTextMeasurer measurer(10.7, 4.5);
    const QString text = QStringLiteral("AV浦").repeated(100000);
    const int shown = state::gridTextWidth(text.first(platform::kMaxShownText - 1) + QChar(0x2026));
    EXPECT_EQ(state::gridTextWidth(text), shown);
    EXPECT_EQ(state::widerGridWidth(0, text), shown);
    EXPECT_EQ(state::widerGridWidth(shown + 1, text), shown + 1);
}

} // namespace

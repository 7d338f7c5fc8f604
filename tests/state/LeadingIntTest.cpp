// The leading integer of a text, read whole or from pieces split anywhere.
#include "Classes/state/LeadingInt.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

TEST(LeadingInt, ReadWholeOrInPiecesSplitAnywhereItIsTheSame)
{
    const struct Case {
        QString text;
        int value;
    } cases[] = {
        {u"120"_qs, 120},
        {u"  -45|x"_qs, -45},
        {u"+7a"_qs, 7},
        {u"\t 0012"_qs, 12},
        {u"abc"_qs, 0},
        {u""_qs, 0},
        {u"-"_qs, 0},
        {u"- 5"_qs, 0},
        {u"1 2"_qs, 1},
        {u"2147483647"_qs, 2147483647},
        {u"2147483648"_qs, 2147483647},
        {u"-2147483648"_qs, -2147483647 - 1},
        {u"-99999999999999999999"_qs, -2147483647 - 1},
        {u"99999999999999999999"_qs, 2147483647},
        {QString(70000, u'0') + u"120"_qs, 120},
        {QString(70000, u' ') + u"-3"_qs, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(24).toStdString());
        EXPECT_EQ(state::leadingInt(c.text), c.value);
        const qsizetype step = std::max<qsizetype>(1, c.text.size() / 40);
        for (qsizetype cut = 0; cut <= c.text.size(); cut += step) {
            for (qsizetype second = cut; second <= c.text.size(); second += std::max<qsizetype>(8 * step, 7)) {
                state::LeadingIntScan scan;
                scan.add(QStringView(c.text).first(cut));
                scan.add(QStringView(c.text).sliced(cut, second - cut));
                scan.add(QStringView(c.text).sliced(second));
                ASSERT_EQ(scan.value(), c.value) << "split at " << cut << " and " << second;
            }
        }
    }
}

} // namespace

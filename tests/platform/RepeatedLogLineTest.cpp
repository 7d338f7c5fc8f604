/*
 * Checks that RepeatedLogLine::note returns a nonzero count only on the 1st, 10th, 100th and later
 * power-of-ten calls, so 123456 calls give exactly six numbers.
 */
#include "platform/RepeatedLogLine.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

TEST(RepeatedLogLine, TheFirstAndEveryPowerOfTenAreWrittenWithTheirNumber)
{
    platform::RepeatedLogLine line;
    QList<quint64> written;
    for (int i = 0; i < 123456; ++i) {
        if (const quint64 number = line.note())
            written.append(number);
    }
    EXPECT_EQ(written, (QList<quint64>{1, 10, 100, 1000, 10000, 100000}));
}

} // namespace

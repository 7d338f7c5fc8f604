/*
 * Checks QueryRows::read, which turns one parsed answer and an Account into a Result of display
 * rows, column widths, an optional funds summary and failure flags. The answers are built with
 * answerOf and tableText, so each case sets the exact columns and rows it reads.
 */
#include "Classes/hub/QueryRows.h"
#include "tests/core/query_support.h"
#include "tests/support/FakeTextMeasurer.h"

#include <gtest/gtest.h>

namespace {

using querytest::answerOf;
using querytest::tableText;

// The rows are made from the answer and the account values alone: the answer
// object is left as it came and no client state is needed.
TEST(QueryRows, RowsComeFromTheAnswerAndTheAccountValuesOnly)
{
    testkit::FakeTextMeasurer measurer;
    const ParseRecv answer = answerOf(tableText({{123, QStringLiteral("股东代码")},
                                                 {124, QStringLiteral("股东姓名")},
                                                 {125, QStringLiteral("类别")},
                                                 {121, QStringLiteral("资金帐号")}},
                                                {{"A1", "甲", "1", ""}, {"B2", "乙", "0", "990001"}}));
    QueryRows::Account account;
    // A1 is in the holder list and gets the (主) suffix, and its empty column 121 is filled from
    // the account's 880001; B2 keeps its own 990001.
    account.holders = {{QStringLiteral("A1")}, QStringLiteral("880001")};
    const QueryRows::Result result = QueryRows::read(answer, 2, account);
    ASSERT_EQ(result.rows.size(), 2);
    EXPECT_EQ(result.rows[0][0], DisplayItem(QStringLiteral("A1(主)")));
    EXPECT_EQ(result.rows[0][3], DisplayItem(QStringLiteral("880001")));
    EXPECT_EQ(result.rows[1][0], DisplayItem(QStringLiteral("B2")));
    EXPECT_EQ(result.rows[1][3], DisplayItem(QStringLiteral("990001")));
    EXPECT_FALSE(result.summary.has_value());
    // One width for each column of the answer.
    EXPECT_EQ(result.widths.size(), answer.sFieldColstr.size());
}

TEST(QueryRows, FundsRowsAddIntoTheGivenSummaryAndReportIt)
{
    const ParseRecv answer = answerOf(tableText({{132, QStringLiteral("币种")}, {301, QStringLiteral("可用")},
                                                 {161, QStringLiteral("冻结")}},
                                                {{"0", "10", "5"}}));
    QueryRows::Account account;
    // The summary starts at 100; the row's available 10 and frozen 5 add to it, giving 115, and
    // keyong takes the 10.
    account.rawSummary.zzc[0] = 100;
    const QueryRows::Result result = QueryRows::read(answer, 10, account);
    ASSERT_TRUE(result.summary.has_value());
    EXPECT_EQ(result.summary->zzc[0], 115);
    EXPECT_EQ(result.summary->keyong[0], 10);
}

TEST(QueryRows, AFailedAnswerIsReportedForTheCustomerOnlyWhenItSaysSo)
{
    for (const bool tip : {true, false}) {
        ParseRecv answer;
        answer.bsucflag = false;
        answer.btipflag = tip;
        const QueryRows::Result result = QueryRows::read(answer, 6, {});
        EXPECT_EQ(result.showFailure, tip);
        // With either tip flag the result is a failure: rownum -2, no rows, sucflag false; only
        // showFailure follows btipflag.
        EXPECT_EQ(result.rownum, -2);
        EXPECT_TRUE(result.rows.isEmpty());
        EXPECT_FALSE(result.sucflag);
    }
}

} // namespace

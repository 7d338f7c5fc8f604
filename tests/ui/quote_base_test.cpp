// What the quote screens share: sending under the view's router index,
// routing answers by function and request index, request numbers, shown
// names and the empty screen.
#include "Classes/views/EUFxt.h"
#include "Classes/views/RequestSerial.h"
#include "tests/support/hubsim/HubOverSimulators.h"

#include <gtest/gtest.h>

namespace {

const QRectF kBaseFrame(0, 0, 200, 100);

TEST(QuoteBase, ARequestGoesOutUnderTheViewsIndexOnlyWithAClientState)
{
    testkit::HubOverSimulators app;
    EUBase view(kBaseFrame, app.hub.get());
    const QByteArray body = EGetData::getMultiCurrStockDataReqEx(6, 14, 0, 20, 1);
    ASSERT_TRUE(view.sendHqRequest(body, 7));
    ASSERT_TRUE(app.pump([&] { return !app.hqsim->requests().isEmpty(); }));
    const sim::HqRequestRecord sent = app.hqsim->requests().first();
    EXPECT_EQ(sent.function, 4604);
    EXPECT_EQ(sent.receiver, view.windindex());
    EXPECT_EQ(sent.requestIndex, 7);
    EXPECT_EQ(sent.body, body);
    EXPECT_EQ(sent.length1, body.size());

    // A hub before its client state, and a view without a hub, send nothing.
    EComm comm;
    EGetData bare(&comm, nullptr);
    ASSERT_EQ(bare.clientinfos(), nullptr);
    EUBase early(kBaseFrame, &bare);
    EXPECT_FALSE(early.sendHqRequest(body, 1));
    EXPECT_EQ(comm.queuedCount(), 0);
    EUBase plain(kBaseFrame);
    EXPECT_FALSE(plain.sendHqRequest(body, 1));
}

TEST(QuoteBase, AnAnswerTakesTheFirstRouteOfItsFunctionAndIndex)
{
    struct Case {
        int32_t function, reqIndex, resultStat;
        QString ran;  // empty: no route
    };
    const QList<Case> cases = {
        {4604, 1, 1, QStringLiteral("page 1")},  {4604, 2, 1, QStringLiteral("page any")},
        {4603, 5, 1, QStringLiteral("list 5")},  {4603, 6, 1, QString()},
        {4604, 1, 0, QString()},                 {4604, 1, -1, QString()},
        {4617, 1, 1, QString()},
    };
    for (const Case& c : cases) {
        QString ran;
        state::HqResultData answer;
        answer.resultStat = c.resultStat;
        const bool routed = EUBase::routeHqAnswer(
            c.function, c.reqIndex, answer,
            {{4604, 1, [&](const state::HqResultData&) { ran = QStringLiteral("page 1"); }},
             {4604, HqRoute::kAnyIndex, [&](const state::HqResultData&) { ran = QStringLiteral("page any"); }},
             {4603, 5, [&](const state::HqResultData&) { ran = QStringLiteral("list 5"); }}});
        EXPECT_EQ(ran, c.ran) << c.function << " " << c.reqIndex << " " << c.resultStat;
        EXPECT_EQ(routed, !c.ran.isEmpty());
    }
}

TEST(QuoteBase, RequestNumbersRunFromOneTo32767AndStartAgain)
{
    RequestSerial serial;
    EXPECT_EQ(serial.current(), 0);
    EXPECT_FALSE(serial.isCurrent(0));
    EXPECT_EQ(serial.next(), 1);
    EXPECT_TRUE(serial.isCurrent(1));
    for (int i = 2; i <= 32767; ++i)
        ASSERT_EQ(serial.next(), i);
    EXPECT_EQ(serial.next(), 1);
    EXPECT_FALSE(serial.isCurrent(32767));
}

TEST(QuoteBase, TheEmptyScreenHasAnIndexAndPaintsBlack)
{
    testkit::HubOverSimulators app;
    EUFxt fxt(QRectF(10, 20, 100, 50), app.hub.get());
    EXPECT_GT(fxt.windindex(), 0);
    const QImage shown = fxt.grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(shown.pixelColor(99, 49), QColor(0, 0, 0));
}

} // namespace

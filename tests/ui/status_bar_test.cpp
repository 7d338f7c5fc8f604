// The status bar: its index request and answer, the drawn indexes, the
// connection tips and countdown, and its clicks.
#include "Classes/state/ClientInfo.h"
#include "Classes/views/EUBottom.h"
#include "platform/ui/Colours.h"
#include "tests/core/market_support.h"
#include "tests/ui/grid_support.h"
#include "tests/ui/minute_chart_support.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

const QColor kBlack(0, 0, 0);

// A quote record of the list form with its previous close and last price.
QByteArray indexRecord(int16_t setcode, const QByteArray& code, float closeP, float nowP)
{
    // The same close is written at four offsets, and the last price at offset 32.
    QByteArray r = uitest::quoteRecord(setcode, code);
    for (int at : {16, 20, 24, 28})
        markettest::poke(r, at, closeP);
    markettest::poke(r, 32, nowP);
    return r;
}

QList<QByteArray> indexRows(int n)
{
    const char* codes[] = {"999999", "999998", "999997", "399001", "399002", "399003", "399005", "399006"};
    QList<QByteArray> rows;
    for (int i = 0; i < n; ++i)
        rows << indexRecord(i < 3 ? 1 : 0, codes[i], 1000.0f + float(i), 1000.0f + float(i) + (i % 2 ? 1 : -1));
    return rows;
}

struct StatusBar : uitest::GridFixture, ::testing::Test {
    StatusBar()
    {
        // The bar is 1200 wide: four 200-wide index cells up to x 800, then the tip area.
        window.resize(1200, 20);
        bar = new EUBottom(QRectF(0, 0, 1200, 20), app.hub.get(), &window);
        bar->setOperProcessDelegate(&main);
    }
    QImage grab() { return bar->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QStringList texts(const QList<ViewLabel>& labels) const
    {
        QStringList list;
        for (const ViewLabel& l : labels)
            list << l.text;
        return list;
    }
    // Builds a list answer from rows and hands it straight to the bar, bypassing the network. The
    // defaults are function 4603 and a success status.
    void answer(const QList<QByteArray>& rows, int32_t function = 4603, int32_t resultStat = 1)
    {
        state::HqResultData data = uitest::listAnswer(rows);
        data.resultStat = resultStat;
        bar->OnReceiveData(function, 1, data);
    }
    QString tip() const { return bar->tipField()->text(); }
    // The connection's state as the tip and the clicks read it.
    void connection(bool up, bool connecting = false)
    {
        app.comm->setConnFlag(up);
        app.comm->setBconnflag(connecting);
        bar->showTips();
    }

    EUBottom* bar = nullptr;
};

TEST_F(StatusBar, ItAsksForTheEightIndexesUnderItsOwnIndex)
{
    bar->getDpData();
    settle();
    QList<sim::HqRequestRecord> sent;
    for (const sim::HqRequestRecord& r : app.hqsim->requests())
        if (r.function == 4603)
            sent << r;
    ASSERT_EQ(sent.size(), 1);
    // The body is a 4-byte head followed by eight 7-character entries, each a market digit then
    // the code, so 4 + 8 × 7 = 60 bytes.
    EXPECT_EQ(sent[0].body, QByteArray::fromHex("FB110800") +
                                QByteArray("19999991999998199999703990010399002039900303990050399006"));
    EXPECT_EQ(sent[0].body.size(), 60);
    EXPECT_EQ(sent[0].receiver, bar->windindex());
    // The bar's index request always goes out as request index 1.
    EXPECT_EQ(sent[0].requestIndex, 1);

    // Without a client state nothing goes out.
    EComm comm;
    // This hub has no client state, so getDpData queues nothing.
    EGetData bare(&comm, nullptr);
    EUBottom early(QRectF(0, 0, 1200, 20), &bare);
    early.getDpData();
    EXPECT_EQ(comm.queuedCount(), 0);
}

TEST_F(StatusBar, BeforeAnyAnswerOnlyTheFourTitlesStandOnGrey)
{
    const QImage image = grab();
    // Before any data the bar shows its grey ground, four black titles 30 wide at 200-pixel steps,
    // and no values.
    EXPECT_EQ(image.pixelColor(150, 10), QColor(210, 210, 210));
    EXPECT_EQ(texts(bar->lastLabels()), (QStringList{"上证", "深证", "中小", "创业"}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bar->lastLabels()[i].rect, QRectF(200 * i, 0, 30, 20));
        EXPECT_EQ(bar->lastLabels()[i].colour, kBlack);
    }
    EXPECT_TRUE(bar->lastSlots().isEmpty());
    EXPECT_FALSE(bar->dataFlag());
}

TEST_F(StatusBar, AnIndexAnswerReplacesTheHubsListAndFillsTheSlots)
{
    // Three stale rows are put in first to show that the answer replaces the list instead of
    // appending to it.
    app.hub->codeinfo_data() = QList<state::SinHqInfo>(3);
    answer(indexRows(8));
    const QList<state::SinHqInfo>& held = app.hub->codeinfo_data();
    ASSERT_EQ(held.size(), 8);
    EXPECT_EQ(held[0].gpcode, QStringLiteral("999999"));
    EXPECT_EQ(held[3].gpcode, QStringLiteral("399001"));
    EXPECT_EQ(held[7].gpcode, QStringLiteral("399006"));
    EXPECT_TRUE(bar->dataFlag());
    (void)grab();
    ASSERT_EQ(bar->lastSlots().size(), 4);
    // The four slots take rows 0, 3, 6 and 7, which are 999999, 399001, 399005 and 399006. Each
    // slot is 170 wide and sits right of its 30-wide title.
    const int rows[] = {0, 3, 6, 7};
    for (int i = 0; i < 4; ++i) {
        const state::SinHqInfo& row = held[rows[i]];
        EXPECT_EQ(bar->lastSlots()[i].rect, QRectF(30 + 200 * i, 0, 170, 20));
        EXPECT_EQ(bar->lastSlots()[i].text,
                  QString::asprintf("%.2f   %.2f   %.2f%%", double(row.nowP), double(row.zad), double(row.zaf)));
    }
}

TEST_F(StatusBar, ASlotIsRedAboveTheCloseGreenBelowAndBlackOnIt)
{
    struct Case {
        float closeP, nowP;
        QColor colour;
    };
    // A slot is red above the close, green below it, and black when equal to it.
    for (const Case& c : {Case{2988.2f, 3000.5f, QColor(255, 0, 0)}, Case{3010, 3000.5f, QColor(0, 192, 0)},
                          Case{3000.5f, 3000.5f, kBlack}}) {
        answer({indexRecord(1, "999999", c.closeP, c.nowP)});
        (void)grab();
        ASSERT_EQ(bar->lastSlots().size(), 1);
        EXPECT_EQ(bar->lastSlots()[0].colour, c.colour) << c.closeP;
    }
    answer({indexRecord(1, "999999", 2988.2f, 3000.5f)});
    (void)grab();
    // With a close of 2988.2 and a last price of 3000.5, the change is 12.30, and 12.3 / 2988.2
    // gives 0.41%.
    EXPECT_EQ(bar->lastSlots()[0].text, QStringLiteral("3000.50   12.30   0.41%"));
}

TEST_F(StatusBar, ShortAnswersDrawTheSlotsTheirRowsReach)
{
    // A slot is drawn only if its row arrived. 5 rows reach rows 0 and 3, giving 2 slots; 7 rows
    // reach rows 0, 3 and 6, giving 3; 1 row gives 1 and 0 rows give none. The hub list takes
    // every row in each case.
    for (const auto& [rows, drawn] : {std::pair{5, 2}, std::pair{1, 1}, std::pair{7, 3}, std::pair{0, 0}}) {
        answer(indexRows(rows));
        (void)grab();
        EXPECT_EQ(bar->lastSlots().size(), drawn) << rows;
        EXPECT_EQ(app.hub->codeinfo_data().size(), rows);
    }
}

TEST_F(StatusBar, FailedAnswersAndOtherFunctionsChangeNothing)
{
    answer(indexRows(8));
    // A failed status of 0 and a different function number both leave the list and the slots as
    // they were.
    answer(indexRows(2), 4603, 0);
    answer(indexRows(2), 4604);
    EXPECT_EQ(app.hub->codeinfo_data().size(), 8);
    (void)grab();
    EXPECT_EQ(bar->lastSlots().size(), 4);

    // Before any answer, neither sets the data flag.
    EUBottom fresh(QRectF(0, 0, 1200, 20), app.hub.get());
    fresh.OnReceiveData(4603, 1, [] {
        state::HqResultData failed = uitest::listAnswer(indexRows(8));
        failed.resultStat = 0;
        return failed;
    }());
    // A failed first answer leaves the data flag unset.
    EXPECT_FALSE(fresh.dataFlag());
}

TEST_F(StatusBar, TheTipNamesTheMarketSiteOrSaysTheConnectionIsDown)
{
    // The test configuration names its one market site "站1"; the sample names it so.
    ASSERT_EQ(app.hub->clientinfos()->localhqsites.tradesites.size(), 1);
    // The site name is set here so the expected tip does not depend on the configuration's own
    // name.
    app.hub->clientinfos()->localhqsites.tradesites[0].sname = QStringLiteral("Qelmar行情主站一");
    connection(true);
    EXPECT_EQ(tip(), QStringLiteral("行情主站_Qelmar行情主站一"));
    EXPECT_TRUE(bar->connFlag());
    connection(false);
    EXPECT_EQ(tip(), QStringLiteral("未连接到行情主站"));
    EXPECT_FALSE(bar->connFlag());

    // Connected without a current site the text stays.
    EComm comm;
    EGetData bare(&comm, nullptr);
    EUBottom early(QRectF(0, 0, 1200, 20), &bare);
    // With no client state there is no site to name. A connected bar keeps its old text but still
    // records the connection as up.
    early.setTips(QStringLiteral("旧的提示"));
    comm.setConnFlag(true);
    early.showTips();
    EXPECT_EQ(early.tipField()->text(), QStringLiteral("旧的提示"));
    EXPECT_TRUE(early.connFlag());
}

TEST_F(StatusBar, TheCountdownTextHoldsUntilItEnds)
{
    bar->showInitTips();
    EXPECT_EQ(tip(), QStringLiteral("行情主站正在初始化，请耐心等待300秒......"));
    EXPECT_TRUE(bar->initFlag());
    EXPECT_EQ(bar->theRepeatCount(), 300);
    // showRefreshTips shows whatever the current count is.
    bar->setTheRepeatCount(299);
    bar->showRefreshTips();
    EXPECT_EQ(tip(), QStringLiteral("行情主站正在初始化，请耐心等待299秒......"));
    // While the countdown runs, a change in connection leaves the countdown text in place.
    connection(false);
    EXPECT_EQ(tip(), QStringLiteral("行情主站正在初始化，请耐心等待299秒......"));

    // Ending the countdown switches to the reconnect text and clears the init flag.
    bar->showAfterInitTips();
    EXPECT_EQ(tip(), QStringLiteral("正在尝试重新连接....."));
    EXPECT_FALSE(bar->initFlag());
    bar->setTips(QString());
    EXPECT_EQ(tip(), QString());
}

TEST_F(StatusBar, TheTipFieldIsPlainTransparentTextOverTheBar)
{
    QLabel* field = bar->tipField();
    // The tip label covers x 820 to 1120 over the bar.
    EXPECT_EQ(field->geometry(), QRect(820, 0, 300, 20));
    EXPECT_EQ(field->textFormat(), Qt::PlainText);
    EXPECT_TRUE(field->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(field->autoFillBackground());
    // Markup is shown as plain text, and the label paints no ground of its own, so the bar's grey
    // still shows at x 1110.
    bar->setTips(QStringLiteral("<b>x</b>"));
    const QImage image = grab();
    EXPECT_EQ(image.pixelColor(1110, 10), QColor(210, 210, 210));
}

TEST_F(StatusBar, AClickOnTheTipAreaReconnectsOnlyWhenDownAndIdle)
{
    struct Case {
        const char* name;
        bool up, connecting, counting;
        qreal x;
        bool reconnects;
    };
    // A click reconnects only strictly between x 800 and 1100, and only while the connection is
    // down, not connecting, and no countdown is running.
    const Case cases[] = {
        {"down and idle", false, false, false, 900, true},
        {"connected", true, false, false, 900, false},
        {"connecting", false, true, false, 900, false},
        {"counting down", false, false, true, 900, false},
        {"at 800", false, false, false, 800, false},
        {"at 1100", false, false, false, 1100, false},
        {"at 801", false, false, false, 801, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main.clearCalls();
        // Each case starts with no countdown, so an earlier case's showInitTips does not carry
        // over.
        bar->setInitFlag(false);
        connection(c.up, c.connecting);
        if (c.counting)
            bar->showInitTips();
        // The timeout count is set to 5 so that a reconnect can be seen resetting it to 1.
        app.comm->setNtimeoutnum(5);
        const QString before = tip();
        uitest::click(bar, QPointF(c.x, 10));
        EXPECT_EQ(main.count(QStringLiteral("startReconnect")), c.reconnects ? 1 : 0);
        EXPECT_EQ(app.comm->ntimeoutnum(), c.reconnects ? 1 : 5);
        EXPECT_EQ(tip(), c.reconnects ? QStringLiteral("正在尝试重新连接......") : before);
        // A single click never opens a chart, in any case.
        EXPECT_EQ(main.count(QStringLiteral("getHQProcess")), 0);
    }
}

TEST_F(StatusBar, ADoubleClickOnAnIndexOpensItsMinuteChart)
{
    connection(true);
    // Each 200-wide cell maps to one index: 0–199 opens 999999 on market 1, 200–399 opens 399001,
    // 400–599 opens 399005 and 600–799 opens 399006. From 800 onward a double click opens nothing.
    const std::pair<qreal, const char*> cases[] = {
        {150, "getHQProcess \"999999\" 1 6001 1 -1"}, {350, "getHQProcess \"399001\" 0 6001 1 -1"},
        {450, "getHQProcess \"399005\" 0 6001 1 -1"}, {799, "getHQProcess \"399006\" 0 6001 1 -1"},
        {0, "getHQProcess \"999999\" 1 6001 1 -1"},   {800, nullptr},
        {900, nullptr},
    };
    for (const auto& [x, call] : cases) {
        main.clearCalls();
        uitest::doubleClick(bar, QPointF(x, 10));
        EXPECT_EQ(main.calls(), call ? QStringList{QString::fromUtf8(call)} : QStringList()) << x;
    }
    // A double click in the tip area reconnects when down, and opens nothing.
    connection(false);
    main.clearCalls();
    // In the tip area, a double click while the connection is down must cause at least one
    // reconnect and open no chart.
    uitest::doubleClick(bar, QPointF(900, 10));
    EXPECT_EQ(main.count(QStringLiteral("getHQProcess")), 0);
    EXPECT_GE(main.count(QStringLiteral("startReconnect")), 1);
}

} // namespace

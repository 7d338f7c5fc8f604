// The query grid against tradesim: the funds chain, paging, dates, stale
// answers, failures, the kept shareholder list and the pictures.
#include "Classes/state/ClientInfo.h"
#include "platform/ui/Colours.h"
#include "tests/sim/trade_fixture_account.h"
#include "tests/ui/query_grid_support.h"
#include "tests/ui/ui_support.h"

#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The paging tail expected on first-page requests. It ends the 504 and 502 bodies and appears on
// both sides of the date fields of 522 and 524. The second history page sends the same four fields
// as 601, 601, 600, 1300.
const QByteArray G = "F1286=&F1287=1&F1288=600&F1289=1800000&";

testkit::HubOverSimulators::Options withAccount(const std::function<void(sim::TradeSimOptions&)>& edit = {})
{
    // The fixed clock start is where the date pickers' defaults come from; F127 in the date-range
    // bodies below matches it.
    testkit::HubOverSimulators::Options options = uitest::startingAt(QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
    options.trade = tradetest::fixtureOptions();
    // The edit hook changes the tradesim options after the fixture account is set, so subclasses
    // can override single account or function settings.
    if (edit)
        edit(options.trade);
    return options;
}


struct GridOnTradesim : ::testing::Test {
    // Subclasses pass edited options; the default is the plain fixture account.
    explicit GridOnTradesim(const testkit::HubOverSimulators::Options& options = withAccount()) : f(options) {}
    void SetUp() override { f.logIn(); }

    // Opens the kind as the trade body does and waits for its answers.
    void show(int32_t kind, bool toolbar = true)
    {
        f.open(kind, toolbar);
        // show() fails the test if the grid does not go idle, that is, if its answers do not all
        // arrive.
        ASSERT_TRUE(f.waitIdle());
    }
    const sim::TradeSimRequest& request(qsizetype index) const { return f.app.tradesim->requests().at(index); }
    // The bodies of the requests since the mark with this function number.
    QList<QByteArray> bodies(qsizetype mark, int function) const
    {
        // Collects from the mark to the end of tradesim's request list, in send order.
        QList<QByteArray> list;
        for (qsizetype i = mark; i < f.app.tradesim->requests().size(); ++i)
            if (request(i).function == function)
                list << request(i).body;
        return list;
    }
    QString pageText() const { return f.bar().pageInfoLabel()->text(); }

    // fonts is declared before f, and members are built in declaration order, so the fonts are in
    // place before the fixture builds any widget.
    uitest::RealFonts fonts;
    uitest::QueryGridFixture f;
};

// ---- The funds chain.

TEST_F(GridOnTradesim, TheFirstFundsQueryOfALoginReadsThePositionsSummaryFirst)
{
    // The first funds query of a login sends three requests, a refresh sends two, and the same
    // query after cleanscreen and a new login sends three again. Without the toolbar only the last
    // request is sent.
    qsizetype mark = f.mark();
    show(6);
    EXPECT_EQ(f.requestsSince(mark), (QStringList{QStringLiteral("1114/6"), QStringLiteral("504/10"),
                                                  QStringLiteral("502/1010")}));
    EXPECT_TRUE(request(mark).body.endsWith("FuncID=1114&F110=0&")) << request(mark).body.toStdString();
    EXPECT_TRUE(request(mark + 1).body.startsWith("FUNCTYPE=0&"));
    EXPECT_TRUE(request(mark + 1).body.endsWith("FuncID=504&F110=0&" + G)) << request(mark + 1).body.toStdString();
    EXPECT_TRUE(request(mark + 2).body.endsWith("FuncID=502&F110=7&" + G)) << request(mark + 2).body.toStdString();

    EXPECT_EQ(f.bar().fundsLine(0)->text(), QStringLiteral("人民币: 余额:100000.00  可用:100000.00  可取:100000.00  "
                                                           "股票市值:0.00  资产:100000.00  盈亏:0.00"));
    EXPECT_TRUE(f.bar().fundsLine(1)->text().contains(QStringLiteral("余额:10000.000"))) << f.bar().fundsLine(1)->text().toStdString();
    EXPECT_TRUE(f.bar().fundsLine(2)->text().contains(QStringLiteral("余额:20000.00"))) << f.bar().fundsLine(2)->text().toStdString();
    EXPECT_EQ(uitest::qtRect(&f.bar()).height(), 75);

    // A refresh (6105) starts at the funds by currency.
    mark = f.mark();
    f.grid->refreshpage2();
    ASSERT_TRUE(f.waitIdle());
    EXPECT_EQ(f.requestsSince(mark), (QStringList{QStringLiteral("504/10"), QStringLiteral("502/1010")}));

    // After a trade logout (the body's cleandata), the next login's first query sends three again.
    f.grid->cleanscreen();
    f.logIn();
    mark = f.mark();
    show(6);
    EXPECT_EQ(f.requestsSince(mark), (QStringList{QStringLiteral("1114/6"), QStringLiteral("504/10"),
                                                  QStringLiteral("502/1010")}));

    // The positions grid beside the order form asks for the positions only.
    mark = f.mark();
    show(6, false);
    EXPECT_EQ(f.requestsSince(mark), QStringList{QStringLiteral("502/1010")});
}

struct GridOnZeroBasedBroker : GridOnTradesim {
    // Tradesim here numbers its rows from 0 instead of from 1.
    GridOnZeroBasedBroker() : GridOnTradesim(withAccount([](sim::TradeSimOptions& o) { o.functions.firstRow = 0; }))
    {
    }
};

TEST_F(GridOnZeroBasedBroker, TheFundsStepsCountFromOneForEveryBroker)
{
    // Even with m_nQsbs set and a zero-based broker, both funds requests still send F1287=1.
    f.hub().clientinfos()->m_nQsbs = 50;
    const qsizetype mark = f.mark();
    show(6);
    for (int function : {504, 502}) {
        const QList<QByteArray> sent = bodies(mark, function);
        ASSERT_EQ(sent.size(), 1) << function;
        EXPECT_TRUE(sent.first().contains("F1287=1&")) << sent.first().toStdString();
    }
}

TEST_F(GridOnTradesim, WithTheRealFontsNoPositionsColumnIsNarrowerThanItsTitle)
{
    show(6);
    // With the real fonts loaded, every column must be at least as wide as gridTextWidth gives for
    // its title.
    const QList<TradeGridColumn>& columns = f.grid->table().rows().columns();
    ASSERT_FALSE(columns.isEmpty());
    for (const TradeGridColumn& column : columns)
        EXPECT_GE(column.width, state::gridTextWidth(column.title)) << column.title.toStdString();
}

// ---- Paging.

struct GridOnLongHistory : GridOnTradesim {
    // 1300 fills at 600 rows a page give three pages of 600, 600 and 100 rows.
    GridOnLongHistory() : GridOnTradesim(withAccount([](sim::TradeSimOptions& o) { o.account.historyFills = 1300; }))
    {
    }
};

TEST_F(GridOnLongHistory, PagesOf600GoForwardAndBackWithTheFirstPagesTotal)
{
    qsizetype mark = f.mark();
    // This kind sends nothing on opening; no columns or page text appear until a refresh asks for
    // a date range.
    show(58);
    EXPECT_TRUE(f.requestsSince(mark).isEmpty());
    EXPECT_TRUE(f.columnTitles().isEmpty());
    EXPECT_EQ(pageText(), QString());

    f.bar().sDate()->setDate(QDate(2024, 1, 15));
    QTest::mouseClick(f.bar().refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitIdle());
    ASSERT_EQ(f.requestsSince(mark), QStringList{QStringLiteral("524/1062")});
    // F126 is the start date picked here and F127 the clock's date, wrapped in the paging tail on
    // both sides.
    EXPECT_TRUE(request(mark).body.endsWith(G + "FuncID=524&F1207=0&F110=0&F126=20240115&F127=20240315&" + G))
        << request(mark).body.toStdString();
    EXPECT_EQ(f.grid->table().rows().rowCount(), 600);
    EXPECT_EQ(pageText(), QStringLiteral("1/3页,共1300条"));

    mark = f.mark();
    QTest::mouseClick(f.bar().nextPageButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitIdle());
    ASSERT_EQ(f.requestsSince(mark), QStringList{QStringLiteral("524/1060")});
    // The paging fields appear twice, as G does on page one. Page two starts at row 600 + 1 = 601,
    // and 1300 is the total taken from the first page's answer.
    EXPECT_EQ(request(mark).body.count("F1286=601&F1287=601&F1288=600&F1289=1300&"), 2)
        << request(mark).body.toStdString();
    EXPECT_EQ(pageText(), QStringLiteral("2/3页,共1300条"));
    const QString firstRowOfPage2 = f.rowTexts(0).join(QLatin1Char('|'));

    mark = f.mark();
    QTest::mouseClick(f.bar().nextPageButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitIdle());
    // Page three starts at 2 × 600 + 1 = 1201 and holds 1300 − 1200 = 100 rows. With no page after
    // it, the next button is hidden.
    EXPECT_TRUE(request(mark).body.contains("F1287=1201&")) << request(mark).body.toStdString();
    EXPECT_EQ(f.grid->table().rows().rowCount(), 100);
    EXPECT_EQ(pageText(), QStringLiteral("3/3页,共1300条"));
    EXPECT_FALSE(f.bar().nextPageButton()->isVisible());

    mark = f.mark();
    f.grid->buttonClick(2);   // on the last page: nothing
    EXPECT_TRUE(f.requestsSince(mark).isEmpty());
    QTest::mouseClick(f.bar().prePageButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitIdle());
    ASSERT_EQ(f.requestsSince(mark), QStringList{QStringLiteral("524/1059")});
    EXPECT_TRUE(request(mark).body.contains("F1287=601&")) << request(mark).body.toStdString();
    // Going back asks for row 601 again and shows the same first row that page two showed before.
    EXPECT_EQ(f.rowTexts(0).join(QLatin1Char('|')), firstRowOfPage2);
    EXPECT_EQ(pageText(), QStringLiteral("2/3页,共1300条"));
}

// ---- Dates and stale answers.

TEST_F(GridOnTradesim, AStartAfterTheEndIsRefusedAndARangeInOrderIsAsked)
{
    // An end date earlier than the start date raises one alert with a single button, and no
    // request is sent even after 50 ms of pumping.
    show(57);
    qsizetype mark = f.mark();
    f.bar().eDate()->setDate(QDate(2024, 3, 8));
    f.bar().sDate()->setDate(QDate(2024, 3, 15));
    f.app.alerts.expect(0);
    QTest::mouseClick(f.bar().refreshButton(), Qt::LeftButton);
    ASSERT_EQ(f.app.alerts.alerts().size(), 1);
    EXPECT_EQ(f.app.alerts.alerts().first().text, QStringLiteral("时间设置错误"));
    EXPECT_EQ(f.app.alerts.alerts().first().title, QStringLiteral("提示"));
    EXPECT_EQ(f.app.alerts.alerts().first().buttons, QStringList{QStringLiteral("确定")});
    f.app.pump([] { return false; }, 50);
    EXPECT_TRUE(f.requestsSince(mark).isEmpty());

    // Reopening the kind and refreshing sends the date range in order, start before end.
    show(57);
    mark = f.mark();
    QTest::mouseClick(f.bar().refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitIdle());
    ASSERT_EQ(f.requestsSince(mark), QStringList{QStringLiteral("522/1061")});
    EXPECT_TRUE(request(mark).body.endsWith("FuncID=522&F1207=0&F110=0&F126=20240308&F127=20240315&" + G))
        << request(mark).body.toStdString();
}

TEST_F(GridOnTradesim, AnAnswerForAnEarlierKindIsDropped)
{
    // The positions answer is held so that the switch to kind 11 happens while that answer is
    // still pending.
    sim::FaultRule hold;
    hold.match.function = 502;
    hold.action = sim::FaultAction::hold();
    f.app.tradesim->addFault(hold);
    f.open(6);
    ASSERT_TRUE(f.app.pump([&] {
        // The scheduler is manual, so each pump turn must run its pending tasks for requests to
        // leave.
        f.app.scheduler.runPending();
        return !bodies(0, 502).isEmpty();
    }));
    // The customer opens today's fills while the positions are held; its
    // request leaves on the next run-loop turn of the (manual) scheduler.
    f.grid->setTag(11);
    f.grid->onviewDidAppear(false);
    // The held positions answer arrives after the switch. After 300 ms no columns are shown and
    // the grid is still busy, so the late answer is not displayed.
    f.app.tradesim->releaseHeld();
    QTest::qWait(300);
    EXPECT_FALSE(f.grid->IsCanQueryOther());
    EXPECT_TRUE(f.columnTitles().isEmpty());
    const qsizetype mark = f.mark();
    ASSERT_TRUE(f.waitIdle());
    // Kind 11's own request goes out after that, and only its answer brings columns.
    EXPECT_EQ(f.requestsSince(mark), QStringList{QStringLiteral("510/1015")});
    EXPECT_FALSE(f.columnTitles().isEmpty());
}

// ---- Failures.

TEST_F(GridOnTradesim, ASilentServerOnThePositionsSummaryEndsTheChainAfterTheTimeOut)
{
    // Tradesim never answers 1114. The scheduler is advanced one second at a time, up to 40 s,
    // until the time-out alert appears.
    sim::FaultRule silent;
    silent.match.function = 1114;
    silent.action = sim::FaultAction::silence();
    f.app.tradesim->addFault(silent);
    const qsizetype mark = f.mark();
    f.open(6);
    ASSERT_TRUE(f.app.pump([&] {
        f.app.scheduler.runPending();
        return !bodies(mark, 1114).isEmpty();
    }));
    f.app.alerts.expect(1);
    for (int second = 0; second < 40 && f.app.alerts.alerts().isEmpty(); ++second) {
        f.app.scheduler.advance(1000);
        f.app.pump([] { return false; }, 20);
    }
    ASSERT_EQ(f.app.alerts.alerts().size(), 1);
    EXPECT_EQ(f.app.alerts.alerts().first().text, QStringLiteral("错误信息:-100,接收应答超时或网络已断开"));
    // After the time-out the grid is free again, its line and page counts are zero, and the funds
    // chain stops without sending 504.
    EXPECT_TRUE(f.grid->IsCanQueryOther());
    EXPECT_EQ(f.grid->ntotalline(), 0);
    EXPECT_EQ(f.grid->nmaxpage(), 0);
    f.app.pump([] { return false; }, 100);
    EXPECT_TRUE(bodies(mark, 504).isEmpty());
}

TEST_F(GridOnTradesim, ARefusedFirstPageShowsTheServersErrorAndNoColumns)
{
    sim::FaultRule refused;
    refused.match.function = 510;
    // The error answer's code and message end up in the alert as "-9," followed by the message.
    refused.action = sim::FaultAction::errorAnswer(QStringLiteral("F|-9|不支持的功能号|"));
    f.app.tradesim->addFault(refused);
    f.app.alerts.expect(1);
    show(11);
    ASSERT_EQ(f.app.alerts.alerts().size(), 1);
    EXPECT_EQ(f.app.alerts.alerts().first().text, QStringLiteral("错误信息:-9,不支持的功能号"));
    EXPECT_TRUE(f.columnTitles().isEmpty());
    // A refused first page leaves no columns, and the page label shows a zero total.
    EXPECT_EQ(pageText(), QStringLiteral("共0条"));
}

// ---- The kept shareholder list.

QString savedAccounts(const QString& path)
{
    // Runs python3 with plistlib to print the number of top-level entries in the file. It waits up
    // to 10 s and returns the trimmed output, which is empty if nothing was printed.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import plistlib, sys\n"
                                 "print(len(plistlib.load(open(sys.argv[1], 'rb'))))\n"),
                  path});
    EXPECT_TRUE(python.waitForFinished(10000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

TEST_F(GridOnTradesim, TheShareholderListIsShownFromTheClientStateAndRefreshedOnRequest)
{
    // Fills the client state from a kind-2 answer, so opening that kind can show the list without
    // sending anything.
    ParseRecv accounts = f.app.askTrade(2, [&](int16_t i) {
        return f.hub().sendTradeQueryData(2, i, f.hub().inputSave().sessionID);
    });
    ASSERT_TRUE(f.hub().getGDCXInfo(&accounts));
    qsizetype mark = f.mark();
    show(2);
    EXPECT_TRUE(f.requestsSince(mark).isEmpty());
    EXPECT_EQ(f.columnTitles(), (QStringList{QStringLiteral("股东代码"), QStringLiteral("股东姓名"),
                                             QStringLiteral("市场类别"), QStringLiteral("资金帐号")}));
    ASSERT_EQ(f.grid->table().rows().rowCount(), 4);
    EXPECT_TRUE(f.grid->positionText().isEmpty());
    // The first row's account shows its main marker, taken from the client state.
    EXPECT_EQ(f.rowTexts(0).value(0), QStringLiteral("A123456789(主)"));
    EXPECT_EQ(f.rowTexts(0).value(2), QStringLiteral("沪A"));
    EXPECT_EQ(f.rowTexts(0).value(3), QStringLiteral("123456789"));

    // buttonClick(2) sends nothing for this kind either.
    f.grid->buttonClick(2);
    EXPECT_TRUE(f.requestsSince(mark).isEmpty());

    // A refresh asks the server (function 1122) yet leaves the grid free for other queries.
    QTest::mouseClick(f.bar().refreshButton(), Qt::LeftButton);
    EXPECT_TRUE(f.grid->IsCanQueryOther());
    ASSERT_TRUE(f.app.pump([&] { return !bodies(mark, 1122).isEmpty(); }));
    EXPECT_TRUE(bodies(mark, 1122).first().endsWith("FuncID=1122&F110=0&"));
    // Looked for afresh on every poll: the file is written when the answer arrives.
    const auto savedFile = [&] {
        // Searched recursively under the application folder, because the subfolder the file is
        // written to is not fixed by this test.
        QDirIterator files(f.app.folder.applicationFolder(), {QStringLiteral("66123456789gddm.arch")}, QDir::Files,
                           QDirIterator::Subdirectories);
        return files.hasNext() ? files.next() : QString();
    };
    ASSERT_TRUE(f.app.pump(
        [&] { return f.rowTexts(0).value(0) == QStringLiteral("A123456789(主)") && !savedFile().isEmpty(); }));
    const QString file = savedFile();
    // The saved file must give neither group nor others read or write permission.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_FALSE(savedAccounts(file).isEmpty());
}

// ---- Pictures.

TEST_F(GridOnLongHistory, PicturesOfTheFundsAndOfTheSecondPageOfHistory)
{
    // The folder is created first so that saving the pictures cannot fail on a missing path.
    QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR));
    show(6);
    EXPECT_TRUE(uitest::grab(f.window).save(QStringLiteral(QELMAR_SCREENS_DIR "/query_grid_funds.png")));

    show(58);
    f.bar().sDate()->setDate(QDate(2024, 1, 15));
    QTest::mouseClick(f.bar().refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitIdle());
    QTest::mouseClick(f.bar().nextPageButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitIdle());
    ASSERT_EQ(pageText(), QStringLiteral("2/3页,共1300条"));
    const QImage picture = uitest::grab(f.window);
    EXPECT_TRUE(picture.save(QStringLiteral(QELMAR_SCREENS_DIR "/query_grid_history_page2.png")));
    // Checks one pixel of the page-two picture for the grey bar colour.
    EXPECT_TRUE(uitest::colourNear(picture, 400, 12, platform::colours::BarGrey, true));
}

} // namespace

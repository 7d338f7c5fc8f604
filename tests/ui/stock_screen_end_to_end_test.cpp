// The stock screen in the main view over the real hub and market connection
// against hqsim on a trading morning, and its pictures in build/screens.
#include "Classes/hq/CombDataResult.h"
#include "Classes/kline/DataFxtComponent.h"
#include "Classes/shell/EUMainView.h"
#include "Classes/views/DataHqComponent.h"
#include "Classes/views/DataTickComponent.h"
#include "Classes/views/DataZstComponent.h"
#include "Classes/views/EUBottom.h"
#include "Classes/views/EUZst.h"
#include "platform/ui/Colours.h"
#include "tests/ui/main_view_support.h"
#include "tests/ui/minute_chart_support.h"
#include "tests/ui/stock_parts_support.h"
#include "tests/ui/stock_screen_support.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

struct StockScreenEndToEnd : uitest::MainViewFixture, ::testing::Test {
    StockScreenEndToEnd() : MainViewFixture(uitest::startingAt(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 30))))
    {
        answerHostBaseData();
        ScreenFactory made = factory(journal);
        made.stock = [this](const QRectF& frame, EGetData* hub, QWidget* parent) {
            return zst = new EUZst(frame, hub, parent);
        };
        made.statusBar = [this](const QRectF& frame, EGetData* hub, QWidget* parent) {
            return bar = new EUBottom(frame, hub, parent);
        };
        view = std::make_unique<EUMainView>(QRectF(0, 0, 1200, 780), app.hub.get(), made);
        view->setShowDelegate(&delegate);
        view->setControllerDelegate(&controller);
        loadCodeLists();
        EXPECT_TRUE(uitest::showActive(*view));
        settle();
    }
    void settle()
    {
        EXPECT_TRUE(app.pump([&] {
            QCoreApplication::processEvents();
            return app.comm->queuedCount() == 0;
        }, uitest::kSettleBoundMs));
    }
    // What hqsim answers now for the security, read by the hub.
    CombDataResult simulator(const QString& gpcode, int32_t setcode, int32_t flags)
    {
        CombDataResult result;
        EGetData::getCombDataAns(app.askMarket(EGetData::getCombDataReqEx(gpcode, setcode, flags, 4, 1, 0, 280, -1,
                                                                          zst->tick()->showNum(), 0, 0)),
                                 result);
        return result;
    }
    QList<uitest::CombRequest> combRequests() const
    {
        QList<uitest::CombRequest> list;
        for (const sim::HqRequestRecord& r : requests(4617)) {
            uitest::CombRequest c;
            c.flags = int(uint8_t(r.body.at(18)));
            c.startxh = int(uint8_t(r.body.at(14)) | uint8_t(r.body.at(15)) << 8);
            c.tickWantnum = int(uint8_t(r.body.at(24)));
            c.receiver = r.receiver;
            c.reqIndex = r.requestIndex;
            list.append(c);
        }
        return list;
    }
    QString screensFolder() const
    {
        const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }

    EUZst* zst = nullptr;
    EUBottom* bar = nullptr;
};

// Whether any pixel of the bottom-left rectangle passes.
bool anyPixel(const QImage& image, const QRect& r, const std::function<bool(const QColor&)>& passes)
{
    for (int y = r.top(); y < r.top() + r.height(); ++y)
        for (int x = r.left(); x < r.left() + r.width(); ++x)
            if (image.valid(x, image.height() - 1 - y) && passes(image.pixelColor(x, image.height() - 1 - y)))
                return true;
    return false;
}
bool isYellow(const QColor& c) { return c.red() >= 200 && c.green() >= 200 && c.blue() < 80; }

TEST_F(StockScreenEndToEnd, OpeningAStockLoadsItsMinutesQuoteAndTicksAndKeepsThemLive)
{
    ASSERT_NE(zst, nullptr);
    view->getHQProcess("600000", 1, 6001, 1, -1);
    settle();
    const QList<uitest::CombRequest> sent = combRequests();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last().flags, 11);
    EXPECT_EQ(sent.last().reqIndex, 1);
    EXPECT_EQ(sent.last().receiver, zst->windindex());
    EXPECT_EQ(sent.last().tickWantnum, zst->tick()->showNum());
    const QList<sim::HqRequestRecord> titles = requests(4630);
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.last().body.mid(11, 6), "600000");
    EXPECT_TRUE(delegate.calls.contains(QStringLiteral("dealTitleName \"浦发银行\"")));

    const CombDataResult now = simulator("600000", 1, 11 | 8);
    ASSERT_TRUE(now.GGHQ && now.TICK && now.ZST);
    ASSERT_TRUE(zst->hq()->currInfo().has_value());
    const QList<ViewLabel> labels = zst->hq()->computeLabels();
    EXPECT_EQ(uitest::valueAfter(labels, "现价:"), QString::asprintf("%.2f", double(now.GGHQ->nowP)));
    EXPECT_EQ(zst->hq()->bookText(4, DataHqComponent::BookPrice),
              QString::asprintf("%.2f", double(now.GGHQ->sellP.value(0))));
    const int shown = int(zst->tick()->m_tickData().size());
    ASSERT_EQ(shown, std::min<int>(zst->tick()->showNum(), int(now.TICK->size())));
    for (int i = 0; i < shown; ++i)
        EXPECT_EQ(zst->tick()->m_tickData().at(i).minute, now.TICK->at(now.TICK->size() - shown + i).minute) << i;
    EXPECT_EQ(zst->zst()->m_MinuteData().size(), 31);

    // To 10:01:10, a second at a time, with the main view's own refreshes answered on the way.
    for (int second = 0; second < 40; ++second) {
        app.clock.advance(1000);
        settle();
    }
    zst->getRefreshData();
    settle();
    EXPECT_EQ(combRequests().last().flags, 9);
    EXPECT_EQ(combRequests().last().reqIndex, 4);
    EXPECT_EQ(zst->zst()->m_MinuteData().size(), 32);
    const CombDataResult later = simulator("600000", 1, 9);
    EXPECT_EQ(uitest::valueAfter(zst->hq()->computeLabels(), "现价:"),
              QString::asprintf("%.2f", double(later.GGHQ->nowP)));

    view->getKeyBoardEvent([] {
        platform::KeyPress press;
        press.keyCode = platform::keycode::Return;
        return press;
    }());
    settle();
    EXPECT_EQ(zst->showFlag(), 2);
    EXPECT_EQ(combRequests().last().flags, 13);
    DataFxtComponent* fxt = zst->fxt();
    EXPECT_EQ(fxt->m_AnalyseData().size(), 280);
    const CombDataResult bars = simulator("600000", 1, 4);
    EXPECT_EQ(fxt->theOffset(), bars.FXTOFFSET.value_or(-1));
    EXPECT_GT(fxt->theOffset(), 0);
}

TEST_F(StockScreenEndToEnd, AnIndexShowsTheMarketStatistics)
{
    ASSERT_GE(app.hub->codeinfo_data().size(), 2);
    view->getHQProcess("999999", 1, 6001, 1, -1);
    settle();
    const CombDataResult now = simulator("999999", 1, 1);
    ASSERT_TRUE(now.GGHQ.has_value());
    EXPECT_EQ(zst->hq()->statisticsText(5, DataHqComponent::ZsPrice), QString::asprintf("%.2f", double(now.GGHQ->nowP)));
    EXPECT_EQ(zst->hq()->statisticsText(0, DataHqComponent::ZsPrice),
              QString::asprintf("%.0f万", double(app.hub->codeinfo_data().at(1).amount) / 10000));
    const QList<ViewLabel> labels = zst->hq()->computeLabels();
    EXPECT_EQ(uitest::colourAfter(labels, "涨家数:"), platform::colours::Up);
    EXPECT_FALSE(uitest::valueAfter(labels, "涨家数:").isEmpty());
}

TEST_F(StockScreenEndToEnd, PicturesOfTheStockScreen)
{
    const QString folder = screensFolder();
    view->getHQProcess("600000", 1, 6001, 1, -1);
    settle();
    QImage image = zst->grab().toImage();
    EXPECT_TRUE(image.save(folder + QStringLiteral("/stock-600000-minute.png")));
    const int w = image.width();
    const int h = image.height();
    // The panel's red frame lines, its yellow title, and the minute chart's yellow volume bars.
    for (int y : {h - 1, h - 40, h - 397 + 125})
        EXPECT_TRUE(uitest::colourNear(image, w - 105, y, platform::colours::Up)) << y;
    EXPECT_TRUE(anyPixel(image, QRect(w - 210, h - 50, 210, 40), isYellow));
    EXPECT_TRUE(anyPixel(image, QRect(62, 20, w - 210 - 124, 150), isYellow));

    view->getKeyBoardEvent([] {
        platform::KeyPress press;
        press.keyCode = platform::keycode::Return;
        return press;
    }());
    settle();
    EXPECT_TRUE(zst->grab().save(folder + QStringLiteral("/stock-600000-kline.png")));

    view->getHQProcess("999999", 1, 6001, 1, -1);
    settle();
    image = zst->grab().toImage();
    EXPECT_TRUE(image.save(folder + QStringLiteral("/stock-999999.png")));
    EXPECT_TRUE(uitest::colourNear(image, w - 105, h - 1, platform::colours::Up));
    EXPECT_TRUE(anyPixel(image, QRect(w - 210, h - 50, 210, 40), isYellow));
}

} // namespace

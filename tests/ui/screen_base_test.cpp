// The screen base: router registration and answer delivery over a real
// market connection to hqsim, keys handed to the main view, the black fill
// and the hooks.
#include "Classes/trade/ParseRecv.h"
#include "Classes/widgets/EUBase.h"
#include "tests/support/hubsim/HubOverSimulators.h"
#include "tests/ui/ui_support.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using uitest::RecordingMainView;

// A screen that keeps the market answers it is handed.
class RecordingView : public EUBase {
public:
    using EUBase::EUBase;
    using EUBase::OnReceiveData;
    // Only the market-answer overload is overridden. The using-declaration above keeps the base's
    // other OnReceiveData overloads visible, which an override alone would hide.
    void OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult) override
    {
        answers.append({FuncID, reqIndex, HqResult.resultStat});
    }
    struct Answer {
        int32_t funcId;
        int32_t reqIndex;
        int32_t resultStat;
    };
    QList<Answer> answers;
};

const QRectF kFrame(0, 0, 200, 100);

// Builds the hub's request and sends it with the view's router index as receiver, so the answer is
// routed back to that view. The request index comes back unchanged in the answer.
bool send(testkit::HubOverSimulators& app, const EUBase& view, int16_t reqIndex)
{
    const QByteArray body = app.hub->getHostBaseDataReqEx();
    return app.comm->AsyncSendData(body, int16_t(body.size()), int16_t(view.windindex()), reqIndex);
}

TEST(ScreenBase, EachScreenGetsItsOwnRouterIndexAndOnlyItsOwnAnswers)
{
    testkit::HubOverSimulators app;
    RecordingView first(kFrame, app.hub.get());
    RecordingView second(kFrame, app.hub.get());
    // Each screen made with a hub takes the next router index, so two made in a row differ by one.
    // Index 0 is left for screens without a hub.
    EXPECT_GT(first.windindex(), 0);
    EXPECT_EQ(second.windindex(), first.windindex() + 1);
    EXPECT_TRUE(first.drawFlag());
    EXPECT_EQ(first.eGetData(), app.hub.get());

    ASSERT_TRUE(send(app, first, 7));
    ASSERT_TRUE(app.pump([&] { return !first.answers.isEmpty(); }));
    EXPECT_EQ(first.answers[0].funcId, 4200);
    EXPECT_EQ(first.answers[0].reqIndex, 7);
    EXPECT_EQ(first.answers[0].resultStat, 1);
    // Routing goes by index, so the answer addressed to first's index never reaches second.
    EXPECT_TRUE(second.answers.isEmpty());

    // A screen that goes while its answer is on the way gets nothing.
    auto gone = std::make_unique<RecordingView>(kFrame, app.hub.get());
    const int32_t goneIndex = gone->windindex();
    ASSERT_TRUE(send(app, *gone, 3));
    // Waiting until hqsim has logged a request for this index means the request is already out
    // before the screen is destroyed.
    ASSERT_TRUE(app.pump([&] {
        for (const sim::HqRequestRecord& request : app.hqsim->requests())
            if (request.receiver == goneIndex)
                return true;
        return false;
    }));
    gone.reset();
    // Once second's later answer is in, first still holding just one answer shows that the
    // destroyed screen's answer reached no other screen.
    ASSERT_TRUE(send(app, second, 4));
    ASSERT_TRUE(app.pump([&] { return !second.answers.isEmpty(); }));
    EXPECT_EQ(second.answers[0].reqIndex, 4);
    EXPECT_EQ(first.answers.size(), 1);
}

TEST(ScreenBase, APlainViewHasNoHubNoIndexAndNoFill)
{
    // Without a hub the view gets router index 0, trade index 0 and no black fill. The frame only
    // sets its size.
    EUBase view(kFrame);
    EXPECT_EQ(view.windindex(), 0);
    EXPECT_EQ(view.tradeindex(), 0);
    EXPECT_FALSE(view.drawFlag());
    EXPECT_EQ(view.eGetData(), nullptr);
    EXPECT_EQ(view.size(), QSize(200, 100));
    EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
    ParseRecv answer;
    // The base version of the trade-answer overload returns true.
    EXPECT_TRUE(view.OnReceiveData(1, answer));
}

TEST(ScreenBase, AKeyGoesOnceUnchangedToTheMainViewAndNoFurther)
{
    struct Parent : QWidget {
        void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
        QList<int> keys;
    } parent;
    auto* view = new EUBase(kFrame, &parent);
    RecordingMainView mainView;
    view->setOperProcessDelegate(&mainView);
    ASSERT_TRUE(uitest::showActive(parent));
    view->setFocus();
    // F3 then Shift+A reach the main view as F3, Shift and A, each once. A keeps both its
    // character and the shift state.
    QTest::keyClick(view, Qt::Key_F3);
    QTest::keyClick(view, 'A', Qt::ShiftModifier);
    ASSERT_EQ(mainView.keys.size(), 3) << "Shift is a key of its own";
    EXPECT_EQ(mainView.keys[0].keyCode, platform::keycode::F3);
    EXPECT_EQ(mainView.keys[2].keyCode, platform::keycode::A);
    EXPECT_EQ(mainView.keys[2].characters, QStringLiteral("A"));
    EXPECT_TRUE(mainView.keys[2].shift);
    // The parent's handler sees none of them, so the view stops each key after handing it on.
    EXPECT_TRUE(parent.keys.isEmpty());

    // Without a main view the key is dropped, and still goes no further.
    view->setOperProcessDelegate(nullptr);
    // With the delegate cleared the key is dropped, not passed up to the parent.
    QTest::keyClick(view, Qt::Key_B);
    EXPECT_TRUE(parent.keys.isEmpty());
}

TEST(ScreenBase, TheFillIsBlackOnlyWithDrawFlag)
{
    testkit::HubOverSimulators app;
    QWidget parent;
    parent.resize(300, 200);
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(0, 128, 64));
    parent.setPalette(palette);
    auto* view = new EUBase(QRectF(10, 20, 100, 50), app.hub.get(), &parent);
    // A frame's y counts up from the parent's bottom, so the top is 200 − 20 − 50 = 130.
    EXPECT_EQ(view->geometry(), QRect(10, 130, 100, 50)) << "frames are bottom-left";

    // (60, 150) lies inside the view's rectangle, which runs 10..110 across and 130..180 down.
    const QPoint inside(60, 150);
    EXPECT_EQ(parent.grab().toImage().pixelColor(inside), QColor(0, 0, 0));
    view->setDrawFlag(false);
    // With the flag off the view paints nothing, so the parent's green shows through.
    EXPECT_EQ(parent.grab().toImage().pixelColor(inside), QColor(0, 128, 64));
}

} // namespace

// The information pane: made with the main view, never shown, drawing
// nothing, its text view kept out of its children.
#include "Classes/shell/EUMainView.h"
#include "Classes/views/EUMine.h"
#include "Classes/widgets/CustonTextView.h"
#include "tests/ui/main_view_support.h"
#include "tests/ui/ui_support.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

struct InformationPaneFixture : uitest::MainViewFixture {
    // The factory's pane maker is replaced before makeView, so the pane recorded in mine is the
    // one the main view itself makes and keeps.
    InformationPaneFixture()
    {
        ScreenFactory made = factory(journal);
        // The lambda keeps the pointer it makes and also returns it, so both the view and the
        // fixture hold the same pane.
        made.mine = [this](const QRectF& frame, EGetData* hub, QWidget* parent) {
            return mine = new EUMine(frame, hub, parent);
        };
        makeView(made);
    }
    EUMine* mine = nullptr;
};

TEST(InformationPane, HasARouterIndexOfItsOwnAndNoDispatchShowsIt)
{
    InformationPaneFixture f;
    EUMine* mine = f.mine;
    ASSERT_NE(mine, nullptr);
    // A made pane has a positive index that differs from those of the main view, the F10 view and
    // the web view.
    EXPECT_GT(mine->windindex(), 0);
    for (const EUBase* other : {static_cast<const EUBase*>(f.view.get()), static_cast<const EUBase*>(f.view->euF10()),
                                static_cast<const EUBase*>(f.view->webView())})
        EXPECT_NE(mine->windindex(), other->windindex());
    // Each screen type is dispatched in turn, 6004 twice so it also comes after all the others,
    // and none of them shows the pane.
    for (int32_t typeID : {6001, 6002, 6004, 6005, 6006, 6007, 6008, 6009, 6010, 6004}) {
        f.dispatch(typeID);
        EXPECT_FALSE(mine->isVisible()) << typeID;
    }
}

TEST(InformationPaneAlone, ItsTextViewIsNoChildAndItPaintsNothing)
{
    QWidget window;
    window.resize(400, 300);
    // The window is filled with a known green, so a grab of it shows whether the pane painted
    // anything over it.
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(10, 200, 30));
    window.setPalette(palette);
    testkit::HubOverSimulators app;
    auto* mine = new EUMine(QRectF(0, 20, 400, 285), app.hub.get(), &window);
    mine->show();

    EXPECT_EQ(mine->textView()->parent(), nullptr);
    EXPECT_FALSE(mine->findChildren<CustonTextView*>().contains(mine->textView()));
    EXPECT_EQ(mine->textView()->focusDelegate(), mine);
    EXPECT_EQ(mine->textView()->size(), QSize(400, 285));

    const QImage picture = window.grab().toImage();
    // The centre pixel lies inside the shown pane's frame, yet it keeps the window's green.
    EXPECT_EQ(picture.pixelColor(200, 150), QColor(10, 200, 30));

    // setFrame takes the frame's origin as the offsets and its size as the text view's size.
    mine->setFrame(QRectF(12, 34, 300, 200));
    EXPECT_EQ(mine->offset_X(), 12);
    EXPECT_EQ(mine->offset_Y(), 34);
    EXPECT_EQ(mine->textView()->size(), QSize(300, 200));
}

TEST(InformationPaneAlone, ThePlainPaneHasNoRouterIndex)
{
    // A pane made from a frame alone has index 0 and no hub.
    EUMine plain(QRectF(0, 0, 300, 200));
    EXPECT_EQ(plain.windindex(), 0);
    EXPECT_EQ(plain.eGetData(), nullptr);
}

} // namespace

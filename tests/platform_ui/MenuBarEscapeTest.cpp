#include "platform/ui/MenuBarEscape.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The main view: a line edit that counts the releases of Escape it gets.
class View : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int escapeReleases = 0;

protected:
    void keyReleaseEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            ++escapeReleases;
        QLineEdit::keyReleaseEvent(event);
    }
};

// A window with a bar of two menus (the first with a submenu) over a
// focused line edit that stands for the main view.
struct BarWindow {
    BarWindow()
    {
        window.resize(400, 300);
        bar = new QMenuBar(&window);
        bar->setNativeMenuBar(false);
        platform::closeMenusOnEscapeLikeAClick(bar);
        first = bar->addMenu(QStringLiteral("系统"));
        first->addAction(QStringLiteral("系统设置…"));
        sub = first->addMenu(QStringLiteral("沪深分类"));
        sub->addAction(QStringLiteral("上证A股"));
        bar->resize(400, bar->sizeHint().height());
        view = new View(&window);
        view->setGeometry(0, 40, 200, 30);
        window.show();
        window.activateWindow();
        ready = QTest::qWaitForWindowActive(&window);
        view->setFocus();
        // Added after the bar was set up, as the trade menu is after a login.
        later = bar->addMenu(QStringLiteral("交易"));
        later->addAction(QStringLiteral("交易登录"));
    }
    // Opens a menu of the bar with a click on its title.
    bool open(QMenu* menu)
    {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        return QTest::qWaitFor([menu] { return menu->isVisible(); });
    }

    QWidget window;
    QMenuBar* bar = nullptr;
    QMenu* first = nullptr;
    QMenu* sub = nullptr;
    QMenu* later = nullptr;
    View* view = nullptr;
    bool ready = false;
};

TEST(MenuBarEscape, EscapeClosesAMenuAndTheKeysGoBackToTheViewAtOnce)
{
    BarWindow w;
    ASSERT_TRUE(w.ready);
    for (QMenu* menu : {w.first, w.later}) {
        ASSERT_TRUE(w.open(menu));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(w.bar->activeAction(), nullptr) << "no title stays highlighted";
        EXPECT_FALSE(w.bar->hasFocus());
        w.view->clear();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("600"));
        EXPECT_EQ(w.view->text(), QStringLiteral("600")) << menu->title().toStdString();
    }
}

TEST(MenuBarEscape, TheReleaseOfTheEscapeThatClosedAMenuEndsThereToo)
{
    BarWindow w;
    ASSERT_TRUE(w.ready);
    ASSERT_TRUE(w.open(w.first));
    // The release goes where the keys go once the menu is gone: the view.
    QTest::keyPress(QApplication::activePopupWidget(), Qt::Key_Escape);
    ASSERT_FALSE(w.first->isVisible());
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(w.view->escapeReleases, 0) << "a company-data page would go back on it";
    // The next Escape is the view's own.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(w.view->escapeReleases, 1);

    // A release that never comes holds up no later key.
    ASSERT_TRUE(w.open(w.first));
    QTest::keyPress(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(w.view->escapeReleases, 2);
}

TEST(MenuBarEscape, EscapeInASubmenuClosesOnlyTheSubmenu)
{
    BarWindow w;
    ASSERT_TRUE(w.ready);
    ASSERT_TRUE(w.open(w.first));
    w.first->setActiveAction(w.sub->menuAction());
    QTest::keyClick(w.first, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.sub->isVisible(); }));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w.sub->isVisible());
    EXPECT_TRUE(w.first->isVisible());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w.first->isVisible());
    EXPECT_EQ(w.bar->activeAction(), nullptr);
}

} // namespace

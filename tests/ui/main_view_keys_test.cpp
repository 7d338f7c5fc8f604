// The main view's key handler: the wizard's text, Escape's order, the
// function keys, and which keys go on to the wizard or the current screen.
#include "tests/ui/main_view_support.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using uitest::MainViewFixture;

// The grid current, so that keys going on reach its fake.
struct KeyFixture : MainViewFixture {
    // Dispatching 6004 makes the grid current. Clearing its calls afterwards drops the load that
    // dispatch recorded, so each test sees only the calls its own keys cause.
    KeyFixture()
    {
        makeView();
        dispatch(6004);
        grid->calls.clear();
    }
    // QStringList::filter matches by substring, so every recorded call that contains "key " is
    // kept.
    QStringList keysAt(const uitest::CallRecorder& screen) const { return screen.calls.filter(QStringLiteral("key ")); }
};

// Six digits fill the text. A seventh key changes neither the text nor the hits, and no key
// reaches the grid. After dismissKeyboard, a letter starts a new text, "A", rather than extending
// the old one.
TEST(MainViewKeys, DigitsAndLettersBuildATextOfAtMostSixCharacters)
{
    KeyFixture f;
    for (Qt::Key key : {Qt::Key_6, Qt::Key_0, Qt::Key_0, Qt::Key_0, Qt::Key_0, Qt::Key_0})
        f.press(key);
    EXPECT_EQ(f.view->euKey()->text(), QStringLiteral("600000"));
    // The hits are copied before the seventh key so that their count can be compared afterwards.
    const QList<state::ProcessInfo> hits = f.view->euKey()->hits();
    f.press(Qt::Key_1);
    EXPECT_EQ(f.view->euKey()->text(), QStringLiteral("600000"));
    EXPECT_EQ(f.view->euKey()->hits().size(), hits.size());
    EXPECT_TRUE(f.keysAt(*f.grid).isEmpty());

    f.view->dismissKeyboard();
    f.press(Qt::Key_A);
    EXPECT_EQ(f.view->euKey()->text(), QStringLiteral("A"));
    EXPECT_TRUE(f.view->keyShowFlag());
    EXPECT_TRUE(f.view->euKey()->isVisible());
}

// Each case builds a fresh fixture so the grid's calls start empty. keyCode is the code the grid
// must record once, printed in decimal, so 0x1C appears as "key 28".
TEST(MainViewKeys, SymbolsKeypadDigitsAndControlZGoOnToTheScreen)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int keyCode;
    } cases[] = {{Qt::Key_Asterisk, Qt::ShiftModifier, 0x1C}, {Qt::Key_1, Qt::KeypadModifier, 0x53},
                 {Qt::Key_Z, Qt::ControlModifier, 0x06}, {Qt::Key_Z, Qt::MetaModifier, 0x06}};
    for (const auto& c : cases) {
        KeyFixture f;
        f.press(c.key, c.modifiers);
        EXPECT_TRUE(f.view->euKey()->text().isEmpty()) << c.key;
        EXPECT_FALSE(f.view->keyShowFlag()) << c.key;
        // The modifier keys themselves go on too.
        EXPECT_EQ(f.keysAt(*f.grid).count(QStringLiteral("key %1").arg(c.keyCode)), 1) << c.key;
    }
}

// With "60" typed, the first Backspace leaves "6" and the wizard stays open. The second empties
// the text and closes the wizard without forwarding anything. Only the third, with the wizard
// closed, reaches the grid as "key 51".
TEST(MainViewKeys, BackspaceShortensTheTextThenClosesTheWizardThenReachesTheScreen)
{
    KeyFixture f;
    f.press(Qt::Key_6);
    f.press(Qt::Key_0);
    f.press(Qt::Key_Backspace);
    EXPECT_EQ(f.view->euKey()->text(), QStringLiteral("6"));
    EXPECT_TRUE(f.view->keyShowFlag());
    f.press(Qt::Key_Backspace);
    EXPECT_FALSE(f.view->keyShowFlag());
    EXPECT_TRUE(f.view->euKey()->text().isEmpty());
    EXPECT_TRUE(f.keysAt(*f.grid).isEmpty());
    f.press(Qt::Key_Backspace);
    EXPECT_EQ(f.keysAt(*f.grid), QStringList{QStringLiteral("key 51")});
}

// Each Escape handles one thing, in this order: full screen (the controller), then the quick order
// (which leaves the wizard open), then the wizard itself (nothing journaled). Only when none of
// these remain does Escape reach the grid. The journal is cleared before each step so that only
// that step's effects are compared.
TEST(MainViewKeys, EscapeLeavesFullScreenThenClosesTheQuickOrderThenTheWizard)
{
    KeyFixture f;
    f.press(Qt::Key_6);
    f.view->setFastWTShowFlag(true);
    f.controller.fullScreen = true;
    f.journal.clear();
    f.press(Qt::Key_Escape);
    EXPECT_EQ(f.journal, QStringList{QStringLiteral("window dealFullScreen")});

    f.controller.fullScreen = false;
    f.journal.clear();
    f.press(Qt::Key_Escape);
    EXPECT_EQ(f.journal, QStringList{QStringLiteral("app closeFastWT")});
    EXPECT_TRUE(f.view->keyShowFlag());

    f.view->setFastWTShowFlag(false);
    f.journal.clear();
    f.press(Qt::Key_Escape);
    EXPECT_FALSE(f.view->keyShowFlag());
    EXPECT_TRUE(f.journal.isEmpty());

    f.press(Qt::Key_Escape);
    EXPECT_EQ(f.journal, QStringList{QStringLiteral("grid key 53")});
}

// F3 and F4 each open the stock screen on a fixed security and market and forward their own key
// code. F10 opens company data for the security last loaded, "399001" on market 0. F5, F6 and F7
// forward nothing. F2 asks for the login and forwards key 120 to the grid, which is current again
// after F6.
TEST(MainViewKeys, FunctionKeysDispatchAndSomeHandTheKeyOn)
{
    KeyFixture f;
    f.press(Qt::Key_F3);
    EXPECT_EQ(f.view->currFunc(), 6001);
    EXPECT_EQ(f.stock->calls, (QStringList{QStringLiteral("setSwitchInfo 1"),
                                           QStringLiteral("getHqData \"999999\" 1 YES"),
                                           QStringLiteral("key 99")}));
    f.stock->calls.clear();
    f.press(Qt::Key_F4);
    EXPECT_EQ(f.stock->calls, (QStringList{QStringLiteral("setSwitchInfo 1"),
                                           QStringLiteral("getHqData \"399001\" 0 YES"),
                                           QStringLiteral("key 118")}));
    f.press(Qt::Key_F10);
    EXPECT_EQ(f.view->currFunc(), 6006);
    EXPECT_EQ(f.f10->calls, (QStringList{QStringLiteral("getF10Data \"399001\" 0 YES"), QStringLiteral("key 109")}));

    f.journal.clear();
    f.press(Qt::Key_F5);
    EXPECT_EQ(f.view->currFunc(), 6001);
    f.press(Qt::Key_F6);
    EXPECT_EQ(f.view->currFunc(), 6004);
    EXPECT_EQ(f.grid->calls.last(), QStringLiteral("getTheData 100 0"));
    f.press(Qt::Key_F7);
    EXPECT_EQ(f.controller.calls, QStringList{QStringLiteral("dealFullScreen")});
    // The leading space matches journal entries such as "grid key 53", so this checks that no
    // screen received a key from F5 to F7.
    EXPECT_TRUE(f.journal.filter(QStringLiteral(" key ")).isEmpty()) << f.journal.join(QLatin1Char(',')).toStdString();

    f.press(Qt::Key_F2);
    EXPECT_EQ(f.delegate.calls, QStringList{QStringLiteral("showLogin")});
    EXPECT_EQ(f.keysAt(*f.grid), QStringList{QStringLiteral("key 120")});
}

// While the hub's init-stock-chain flag is set, every key in the list, including digits, letters,
// function keys, Escape and Down, is expected to leave no journal entry and no wizard.
TEST(MainViewKeys, NoKeyActsWhileTheCodeListsReload)
{
    KeyFixture f;
    f.app.hub->setInitStockChainFlag(true);
    f.journal.clear();
    for (Qt::Key key : {Qt::Key_6, Qt::Key_A, Qt::Key_F3, Qt::Key_F6, Qt::Key_F7, Qt::Key_Escape, Qt::Key_Down})
        f.press(key);
    EXPECT_TRUE(f.journal.isEmpty()) << f.journal.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(f.view->keyShowFlag());
}

} // namespace

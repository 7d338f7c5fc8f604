// The main view: the key handler and the wizard's text.
#include "Classes/shell/EUMainView.h"

#include "Classes/hub/EGetData.h"
#include "Classes/hub/showBodyDelegate.h"
#include "Classes/shell/ControllerDelegate.h"
#include "Classes/shell/EUKey.h"

#include <array>

namespace {

// appendKey drops any character that would take the wizard text past this length.
constexpr int kMaxSearchText = 6;

// The letter of a letter key's Mac code, or 0.
char letterOf(uint16_t keyCode)
{
    // Mac key codes 0x00-0x2E in order; '.' marks the codes of other keys.
    static constexpr std::array<char, 0x2F> letters = {
        'A', 'S', 'D', 'F', 'H', 'G', 'Z', 'X', 'C', 'V', '.', 'B', 'Q', 'W', 'E', 'R',
        'Y', 'T', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', 'O',
        'U', '.', 'I', 'P', '.', 'L', 'J', '.', 'K', '.', '.', '.', '.', 'N', 'M'};
    // A code past the table's end or marked '.' gives 0, and the caller goes on to the digit and
    // key checks.
    return keyCode < letters.size() && letters[keyCode] != '.' ? letters[keyCode] : 0;
}

// The digit of a main-keyboard digit key's Mac code, or 0.
char digitOf(uint16_t keyCode)
{
    switch (keyCode) {
    case 0x12: return '1';
    case 0x13: return '2';
    case 0x14: return '3';
    case 0x15: return '4';
    case 0x17: return '5';
    case 0x16: return '6';
    case 0x1A: return '7';
    case 0x1C: return '8';
    case 0x19: return '9';
    case 0x1D: return '0';
    default: return 0;
    }
}

} // namespace

void EUMainView::getKeyBoardEvent(const platform::KeyPress& event)
{
    namespace key = platform::keycode;
    EGetData* hub = eGetData();
    // While a code-list reload runs every key is dropped, so neither the wizard nor any screen
    // sees keys until the reload ends or fails.
    if (hub->initStockChainFlag())
        return;

    // Control on the Mac is Ctrl or Meta here.
    const bool control = event.control || event.command;
    // Any letter goes to the wizard text, with or without modifiers; only Z with Control or
    // Command is passed on instead.
    if (const char letter = letterOf(event.keyCode)) {
        if (letter == 'Z' && control)
            passKeyOn(event);
        else
            appendKey(QString(QLatin1Char(letter)));
        return;
    }
    // A shifted digit key types a symbol: another key.
    if (const char digit = digitOf(event.keyCode); digit && !event.shift) {
        appendKey(QString(QLatin1Char(digit)));
        return;
    }

    switch (event.keyCode) {
    // Backspace edits the wizard text while the wizard is open; otherwise the screen in front gets
    // it.
    case key::Backspace:
        if (keyShowFlag_)
            delKey();
        else
            passKeyOn(event);
        break;
    case key::Escape:
        // Escape closes one thing per press, in the order dealEscape checks them; only when
        // nothing is open does the key reach a screen.
        if (!dealEscape())
            passKeyOn(event);
        break;
    case key::F2:
        // Without a trade login F2 asks for one. In both cases the key then still reaches the
        // wizard or the screen.
        if (hub->tradeLoginFlag()) {
            tradeShowFlag_ = !tradeShowFlag_;
            dealTradeViewShow();
        } else if (showDelegate_) {
            showDelegate_->showLogin();
        }
        passKeyOn(event);
        break;
    case key::F3:
        // F3 and F4 open a fixed code through the same dispatcher as the screens and then pass the
        // key on. F5 and F6 are not passed on.
        getHQProcess(QStringLiteral("999999"), 1, 6001, 1, -1);
        passKeyOn(event);
        break;
    case key::F4:
        getHQProcess(QStringLiteral("399001"), 0, 6001, 1, -1);
        passKeyOn(event);
        break;
    case key::F5:
        getHQProcess(QString(), -1, 6010, -1, -1);
        break;
    case key::F6:
        getHQProcess(QString(), 1, 6004, 100, 0);
        break;
    case key::F7:
        // F7 does nothing while no controller delegate is set.
        if (controllerDelegate_)
            controllerDelegate_->dealFullScreen();
        break;
    case key::F10:
        getHQProcess(QString(), -1, 6006, -1, -1);
        passKeyOn(event);
        break;
    default:
        passKeyOn(event);
        break;
    }
}

bool EUMainView::dealEscape()
{
    if (controllerDelegate_ && controllerDelegate_->getFullScreenFlag()) {
        controllerDelegate_->dealFullScreen();
        return true;
    }
    if (fastWTShowFlag_) {
        if (showDelegate_)
            showDelegate_->closeFastWT();
        return true;
    }
    if (keyShowFlag_) {
        dismissKeyboard();
        return true;
    }
    return false;
}

// The open wizard takes keys ahead of the screen in front. With neither, the key is dropped.
void EUMainView::passKeyOn(const platform::KeyPress& event)
{
    if (keyShowFlag_)
        euKey_->dealKeyBoardEvent(event);
    else if (currView_)
        currView_->dealKeyBoardEvent(event);
}

void EUMainView::appendKey(const QString& character)
{
    // The first character opens the wizard. With six characters already typed, the next is dropped
    // before any search.
    if (euKey_->text().isEmpty())
        showKeyBoard();
    if (euKey_->text().size() >= kMaxSearchText)
        return;
    euKey_->setText(euKey_->text() + character);
    checkTheSearch();
}

void EUMainView::delKey()
{
    // Deleting the last character closes the wizard, which empties the text. The chop then removes
    // nothing, and checkTheSearch returns on the empty text.
    if (euKey_->text().size() < 2)
        dismissKeyboard();
    euKey_->setText(euKey_->text().chopped(std::min<qsizetype>(1, euKey_->text().size())));
    checkTheSearch();
}

void EUMainView::showKeyBoard()
{
    euKey_->show();
    euKey_->raise();
    // keyShowFlag_ makes Backspace and passKeyOn route to the wizard.
    keyShowFlag_ = true;
    euKey_->setFocus();
}

void EUMainView::dismissKeyboard()
{
    euKey_->hide();
    euKey_->setText(QString());
    euKey_->clearHits();
    // Clearing searchString_ as well lets the first character of the next search run a search even
    // if it matches the last one.
    searchString_.clear();
    euKey_->setSelectIndex(-1);
    keyShowFlag_ = false;
    update();
    if (currView_)
        currView_->setFocus();
}

void EUMainView::checkTheSearch()
{
    const QString& text = euKey_->text();
    // The search runs only when the text differs from the last one searched. Typing "60" and then
    // deleting to "6" searches both times; empty text never searches.
    if (text.isEmpty() || text == searchString_)
        return;
    searchString_ = text;
    euKey_->searchTheStock();
}

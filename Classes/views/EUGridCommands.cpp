// The quote grid: keys, wheel, clicks, the context menu, the domain selector
// and buttons, and adding to and deleting from the watch list.
#include "Classes/views/EUGrid.h"

#include "Classes/views/EuTableView.h"
#include "Classes/views/WatchListAdd.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "Classes/widgets/OperZXGDelegate.h"
#include "Classes/widgets/WatchListStore.h"
#include "platform/AlertService.h"
#include "platform/ui/Fonts.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>

namespace {

struct Button {
    const char* title;
    int32_t domain;
};
// Left to right from x 90, 50 points apart.
constexpr Button kButtons[] = {{"A股", 6}, {"中小", 12}, {"创业", 14}, {"B股", 7}, {"自选", EUGrid::kWatchList}};

constexpr int kOpenStock = 6001;
constexpr int kOpenGrid = 6004;
constexpr int kOpenF10 = 6006;

enum MenuTag { Open = 1, CompanyData, PreviousPage, NextPage, AddToList, DeleteFromList };

// Square, shadowless, light when on.
const QString kButtonStyle = QStringLiteral("QPushButton { color: white; background: rgb(40, 40, 40);"
                                            " border: 1px solid rgb(100, 100, 100); }"
                                            "QPushButton:checked { color: black; background: rgb(200, 200, 200); }");

const QString kOk = QStringLiteral("确定");
const QString kCancel = QStringLiteral("取消");

} // namespace

// Fills the combo box with each kDomains entry, keeping the domain number as item data so that a
// chosen index maps back to its domain. It then makes one checkable button per kButtons entry at
// the same index. Both controls route through domainMenu, which sets the check marks and the
// combo's index itself.
void EUGrid::buildDomainControls()
{
    sortButton_ = new QComboBox(this);
    sortButton_->setFont(platform::arial(12));
    sortButton_->setFocusPolicy(Qt::NoFocus);
    for (const Domain& domain : kDomains)
        sortButton_->addItem(QString::fromUtf8(domain.title), domain.number);
    // Starts on the seventh kDomains entry, whatever domain the grid holds. domainMenu moves it
    // later.
    sortButton_->setCurrentIndex(6);
    // activated fires only on a user's choice, not on setCurrentIndex, so domainMenu's own
    // setCurrentIndex does not call it again.
    connect(sortButton_, &QComboBox::activated, this,
            [this](int index) { domainMenu(sortButton_->itemData(index).toInt()); });
    for (size_t i = 0; i < buttons_.size(); ++i) {
        QPushButton* button = new QPushButton(QString::fromUtf8(kButtons[i].title), this);
        button->setCheckable(true);
        button->setFont(platform::arial(12));
        button->setStyleSheet(kButtonStyle);
        button->setFocusPolicy(Qt::NoFocus);
        // i is captured by value, so each button sends its own entry's domain. A click toggles the
        // button, but domainMenu then clears every button and re-checks the match, so a second
        // click on a lit button leaves it lit.
        connect(button, &QPushButton::clicked, this, [this, i] { domainMenu(kButtons[i].domain); });
        buttons_[i] = button;
    }
}

void EUGrid::clearAllButton()
{
    for (QPushButton* button : buttons_)
        button->setChecked(false);
}

// Lights the button whose domain equals gridInfo_.grid_domain. A domain reached only through the
// combo box matches no button, so all stay off.
void EUGrid::lightButtons()
{
    clearAllButton();
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (kButtons[i].domain == gridInfo_.grid_domain)
            buttons_[i]->setChecked(true);
}

// Puts both controls on tag before asking for the grid. findData gives -1 for a tag the combo box
// lacks, and the combo box then keeps its index. The last argument is 0 for the watch list and -1
// for any other domain.
void EUGrid::domainMenu(int32_t tag)
{
    clearAllButton();
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (kButtons[i].domain == tag)
            buttons_[i]->setChecked(true);
    const int index = sortButton_->findData(tag);
    if (index >= 0)
        sortButton_->setCurrentIndex(index);
    if (operProcessDelegate())
        operProcessDelegate()->getHQProcess(QString(), 1, kOpenGrid, tag, tag == kWatchList ? 0 : -1);
}

// Rebuilt on each call: clear() deletes the actions the menu made, and their connections go with
// them. The last item depends on isWatchList at the time of the call, so this has to run again
// after a domain change. The text after a tab shows in the shortcut column, and the keys
// themselves are handled in dealKeyBoardEvent.
void EUGrid::dealRightMenu()
{
    if (!rightMenu_)
        rightMenu_ = new QMenu(this);
    rightMenu_->clear();
    const auto add = [this](const QString& title, int tag) {
        QAction* action = rightMenu_->addAction(title);
        action->setData(tag);
        connect(action, &QAction::triggered, this, [this, tag] { rightMenu(tag); });
    };
    add(QStringLiteral("打开\t\tF5"), Open);
    add(QStringLiteral("基本资料"), CompanyData);
    rightMenu_->addSeparator();
    add(QStringLiteral("上一页\t\t["), PreviousPage);
    add(QStringLiteral("下一页\t\t]"), NextPage);
    rightMenu_->addSeparator();
    if (isWatchList())
        add(QStringLiteral("删除自选\tDel"), DeleteFromList);
    else
        add(QStringLiteral("加入自选\tCtrl+Z"), AddToList);
}

// rowAt takes viewport coordinates. A click below the last row leaves rightSecurity_ empty, and
// then every item, the page items included, does nothing in rightMenu.
void EUGrid::openRightMenu(EuTableView* table, const QPoint& viewportPos)
{
    const int row = table->rowAt(viewportPos.y());
    rightSecurity_.reset();
    if (row >= 0 && row < shownRows())
        rightSecurity_ = securityOfRow(row);
    rightMenu_->popup(table->viewport()->mapToGlobal(viewportPos));
}

// The security saved at popup time is looked up again. When it is no longer shown, rowOf gives -1
// and the selection stays as it was, but the chosen action still runs on the saved row.
void EUGrid::rightMenu(int tag)
{
    if (!rightSecurity_)
        return;
    // A refresh may have sorted the rows anew while the menu was open.
    const RowSecurity security = *rightSecurity_;
    const int32_t row = rowOf(security);
    if (row >= 0) {
        selectIndex_ = row;
        followRow(row);
        update();
    }
    switch (tag) {
    case Open:
        openSecurity(security.row);
        break;
    case CompanyData:
        if (operProcessDelegate())
            operProcessDelegate()->getHQProcess(security.row.gpcode, security.row.setcode, kOpenF10, -1, -1);
        break;
    case PreviousPage:
        showPrePage();
        break;
    case NextPage:
        showNextPage();
        break;
    case AddToList:
        addToWatchList(security);
        break;
    case DeleteFromList:
        deleteFromWatchList(security);
        break;
    default:
        break;
    }
}

// Z needs command or control. Delete and Backspace act only on the watch list. Up and Down move
// one row, and with command they move a page.
void EUGrid::dealKeyBoardEvent(const platform::KeyPress& event)
{
    namespace key = platform::keycode;
    switch (event.keyCode) {
    case key::Z:
        if (event.command || event.control)
            addZixuan();
        break;
    case key::BracketRight:
    case key::PageDown:
        showNextPage();
        break;
    case key::BracketLeft:
    case key::PageUp:
        showPrePage();
        break;
    case key::Return:
    case key::F5:
        openSelectedRow();
        break;
    case key::Backspace:
    case key::Delete:
        if (isWatchList())
            delZixuan();
        break;
    case key::Down:
        event.command ? showNextPage() : moveSelection(1);
        break;
    case key::Up:
        event.command ? showPrePage() : moveSelection(-1);
        break;
    default:
        break;
    }
}

// Wraps at both ends. With 20 rows, step 1 from row 19 gives 20, which becomes 0, and step -1 from
// row 0 gives -1, which becomes 19. With no selection (-1), step 1 gives row 0.
void EUGrid::moveSelection(int step)
{
    const int32_t rows = shownRows();
    if (rows == 0)
        return;
    int32_t row = selectIndex_ + step;
    if (row >= rows)
        row = 0;
    if (row < 0)
        row = rows - 1;
    selectIndex_ = row;
    followRow(row);
    update();
}

// The wheel turns pages, not rows.
void EUGrid::OnMouseWheel(bool previous) { previous ? showPrePage() : showNextPage(); }

// Out-of-range rows are ignored. setFocus lets the keys reach this grid afterwards.
void EUGrid::singleClick(int row)
{
    if (row < 0 || row >= shownRows())
        return;
    selectIndex_ = row;
    update();
    setFocus();
    followRow(row);
}

void EUGrid::doubleClick(int row)
{
    if (row >= 0 && row < shownRows())
        openSecurity(gridArray_.at(row));
}

void EUGrid::openSecurity(const state::SinHqInfo& row)
{
    if (operProcessDelegate())
        operProcessDelegate()->getHQProcess(row.gpcode, row.setcode, kOpenStock, -1, -1);
}

// selectIndex_ can be past the end after the rows shrink, so it is checked against the current
// count.
bool EUGrid::hasSelectedRow() const { return selectIndex_ >= 0 && selectIndex_ < shownRows(); }

// The row must be within 0 to shownRows() - 1. The entry text is kept only for a row whose code is
// not usable; a usable code carries an empty entry.
EUGrid::RowSecurity EUGrid::securityOfRow(int32_t row) const
{
    const state::SinHqInfo& shown = gridArray_.at(row);
    return {shown, usableCode(shown.gpcode) ? QString() : entryOfRow(row)};
}

// A usable code is matched by code and market. Otherwise the match is by entry text, among rows
// whose own code is not usable. The first match wins, and -1 means none.
int32_t EUGrid::rowOf(const RowSecurity& security) const
{
    for (int32_t row = 0; row < shownRows(); ++row) {
        const state::SinHqInfo& shown = gridArray_.at(row);
        if (usableCode(security.row.gpcode) ? shown.gpcode == security.row.gpcode
                                                  && shown.setcode == security.row.setcode
                                            : !usableCode(shown.gpcode) && entryOfRow(row) == security.entry)
            return row;
    }
    return -1;
}

void EUGrid::openSelectedRow()
{
    if (hasSelectedRow())
        doubleClick(selectIndex_);
}

void EUGrid::addZixuan()
{
    if (hasSelectedRow())
        addToWatchList(securityOfRow(selectIndex_));
}

void EUGrid::addToWatchList(const RowSecurity& security)
{
    const state::SinHqInfo& row = security.row;
    // The tables are reloaded only when the add reports success.
    if (operZXGDelegate() && addStockToWatchList(*operZXGDelegate(), row.gpcode, row.setcode, row.gpname))
        reloadTables();
}

void EUGrid::delZixuan()
{
    if (hasSelectedRow())
        deleteFromWatchList(securityOfRow(selectIndex_));
}

// Asks for confirmation, deletes through the delegate, then reports the outcome in a second alert.
// A row without a usable code takes its market and code from its entry, and an entry that
// splitEntry cannot read ends the call silently.
void EUGrid::deleteFromWatchList(const RowSecurity& security)
{
    if (!operZXGDelegate())
        return;
    const state::SinHqInfo& row = security.row;
    // A row whose code names nothing is deleted through the entry it stands for.
    WatchListStore::Security stock{row.setcode, row.gpcode};
    QString shown = QStringLiteral("%1(%2)").arg(row.gpname, row.gpcode);
    if (!usableCode(row.gpcode)) {
        const std::optional<WatchListStore::Security> entry = WatchListStore::splitEntry(security.entry);
        if (!entry)
            return;
        stock = *entry;
        // Here the prompt and the alerts show only the entry's code, not a name.
        shown = entry->gpcode;
    }
    if (platform::runAlert(QStringLiteral("是否删除自选股") + shown, {kOk, kCancel}) != 1)
        return;
    // The alert ran the event loop: the screen may have been left meanwhile.
    if (!operZXGDelegate())
        return;
    if (!operZXGDelegate()->deleteStock(stock.gpcode, stock.market)) {
        platform::runAlert(QStringLiteral("自选股%1删除失败").arg(shown));
        return;
    }
    platform::runAlert(QStringLiteral("自选股%1已成功删除").arg(shown));
    // Fetches the grid again, so that the deleted row leaves it.
    getTheData(-1, -1);
}

// Nothing to do: runAlert hands the choice straight back to deleteFromWatchList.
void EUGrid::alertDidEnd(int /*returnCode*/) {}

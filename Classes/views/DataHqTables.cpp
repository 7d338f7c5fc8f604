// The quote panel's two tables (order book, market statistics), the trade
// menu of the order book and the watch-list check.
#include "Classes/views/DataHqComponent.h"

#include "Classes/hub/EGetData.h"
#include "Classes/views/CellSourceModel.h"
#include "Classes/views/EuTableView.h"
#include "Classes/widgets/CloseColour.h"
#include "Classes/widgets/CustonTableView.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "Classes/widgets/OperZXGDelegate.h"
#include "platform/AlertService.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"

#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

namespace {

constexpr int kBookRows = 10;
constexpr int kQuickOrder = 6100;
constexpr int kOrderEntry = 6101;
constexpr int kCancelGrid = 6104;
constexpr int kCancellable = 7;

QString tenThousands(double value) { return QString::asprintf("%.0f万", value / 10000); }

} // namespace

void DataHqComponent::buildTables()
{
    const qreal w = viewRect_.width();
    const qreal h = viewRect_.height();

    myTableView_ = new CustonTableView(this);
    setUpCellTable(*myTableView_, kRowPitch);
    myTableView_->horizontalHeader()->hide();
    bookModel_ = new CellSourceModel(
        3, [this] { return numberOfRows(kBookTag); },
        [this, font = platform::arial(14)](int row, int column, int role) {
            return role == Qt::FontRole ? QVariant(font) : bookCell(row, column, role);
        },
        myTableView_);
    myTableView_->setModel(bookModel_);
    const int bookWidths[] = {70, 55, 75};
    for (int column = 0; column < 3; ++column)
        myTableView_->setColumnWidth(column, bookWidths[column]);
    platform::setBottomLeftFrame(myTableView_, QRectF(1, 126, w - 10, h - 166));
    myTableView_->setClickDelegate(this);
    myTableView_->viewport()->installEventFilter(this);

    myTableViewforZS_ = new QTableView(this);
    // Fifteen rows at the book's pitch would overrun the table's height by half a row.
    const qreal statisticsHeight = h - 61;
    setUpCellTable(*myTableViewforZS_, std::min(kRowPitch, int(statisticsHeight) / kStatisticsRows));
    myTableViewforZS_->horizontalHeader()->hide();
    myTableViewforZS_->setAutoFillBackground(true);
    myTableViewforZS_->viewport()->setAutoFillBackground(true);
    QPalette black = myTableViewforZS_->palette();
    black.setColor(QPalette::Base, platform::colours::Background);
    black.setColor(QPalette::Window, platform::colours::Background);
    myTableViewforZS_->setPalette(black);
    statisticsModel_ = new CellSourceModel(
        2, [this] { return numberOfRows(kStatisticsTag); },
        [this, font = platform::arial(13)](int row, int column, int role) {
            return role == Qt::FontRole ? QVariant(font) : statisticsCell(row, column, role);
        },
        myTableViewforZS_);
    myTableViewforZS_->setModel(statisticsModel_);
    myTableViewforZS_->setColumnWidth(ZsName, 90);
    myTableViewforZS_->setColumnWidth(ZsPrice, 110);
    platform::setBottomLeftFrame(myTableViewforZS_, QRectF(1, 21, w - 10, statisticsHeight));
}

void DataHqComponent::buildMenu()
{
    hqMenu_ = new QMenu(this);
    const QStringList titles = {QStringLiteral("闪电买入\t21"), QStringLiteral("闪电卖出\t23"),
                                QStringLiteral("普通买入\t221"), QStringLiteral("普通卖出\t223"),
                                QStringLiteral("撤单查询\t22")};
    for (int tag = 0; tag < titles.size(); ++tag) {
        QAction* item = hqMenu_->addAction(titles.at(tag));
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, tag] { rightMenu(tag); });
    }
}

void DataHqComponent::reloadTables()
{
    bookModel_->reload();
    statisticsModel_->reload();
}

int DataHqComponent::numberOfRows(int tag) const
{
    if (tag == kBookTag)
        return int(isIndex() ? zsTitleArray_.size() : titleArray_.size());
    return tag == kStatisticsTag ? kStatisticsRows : 0;
}

float DataHqComponent::levelPrice(int row) const
{
    if (!currInfo_ || row < 0 || row >= kBookRows)
        return 0;
    const state::PriceLevels& levels = row < 5 ? currInfo_->sellP : currInfo_->buyP;
    const int level = row < 5 ? 4 - row : row - 5;
    return level < levels.size() ? levels.value(level) : 0;
}

int32_t DataHqComponent::levelVolume(int row) const
{
    if (!currInfo_ || row < 0 || row >= kBookRows)
        return 0;
    const state::VolumeLevels& levels = row < 5 ? currInfo_->sellV : currInfo_->buyV;
    const int level = row < 5 ? 4 - row : row - 5;
    // As read: a float holds no more than 24 bits of a volume.
    return level < levels.size() ? levels.number(level) : 0;
}

QString DataHqComponent::levelPriceText(int row) const
{
    const float price = levelPrice(row);
    return price > 0.01f ? priceText(price) : QString();
}

QString DataHqComponent::bookText(int row, int column) const
{
    if (!showFlag_ || isIndex() || row < 0)
        return QString();
    switch (column) {
    case BookName:
        return titleArray_.value(row);
    case BookPrice:
        return levelPriceText(row);
    case BookVol:
        return levelVolume(row) >= 1 ? QString::asprintf("%i", levelVolume(row)) : QString();
    default:
        return QString();
    }
}

QColor DataHqComponent::bookColour(int row, int column) const
{
    if (column == BookPrice && currInfo_)
        return againstClose(levelPrice(row), currInfo_->closeP);
    return column == BookVol ? platform::colours::Yellow : platform::colours::Flat;
}

QVariant DataHqComponent::bookCell(int row, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return bookText(row, column);
    case Qt::ForegroundRole:
        return bookColour(row, column);
    case Qt::TextAlignmentRole:
        return int((column == BookVol ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QString DataHqComponent::statisticsText(int row, int column) const
{
    if (!showFlag_ || !currInfo_ || row < 0 || row >= kStatisticsRows)
        return QString();
    if (column == ZsName)
        return zsTitleArray_.value(row);
    if (column != ZsPrice)
        return QString();
    const state::SinHqInfo& q = *currInfo_;
    // The market's first, second and third index rows of the status bar's list;
    // a missing row reads as zeros.
    const QList<state::SinHqInfo> none;
    const QList<state::SinHqInfo>& list = eGetData() ? eGetData()->codeinfo_data() : none;
    const int first = q.setcode == 1 ? 0 : 3;
    const state::SinHqInfo indexRow = list.value(first + (row == 0 ? 1 : row == 1 ? 2 : 0));
    const auto entry = [](const state::PriceLevels& levels, int i) { return i < levels.size() ? levels.value(i) : 0; };
    switch (row) {
    case 0:
    case 1:
        return tenThousands(double(indexRow.amount));
    case 2:
        return tenThousands(double(entry(indexRow.buyP, 2)));
    case 3:
        return tenThousands(double(entry(indexRow.buyP, 0)));
    case 4:
        return tenThousands(double(entry(indexRow.sellP, 0)));
    case 5:
        return QString::asprintf("%.2f", double(q.nowP));
    case 6:
        return QString::asprintf("%.2f", double(q.openP));
    case 7:
        return QString::asprintf("%.2f", double(q.closeP));
    case 8:
        return QString::asprintf("%.2f", double(q.nowP - q.closeP));
    case 9:
        return QString::asprintf("%.2f%%", double(q.zaf));
    case 10:
        // A close of 0 gives no amplitude rather than inf or nan.
        return QString::asprintf("%.2f%%", q.closeP != 0 ? double((q.maxP - q.minP) * 100 / q.closeP) : 0.0);
    case 11:
        return QString::asprintf("%.0f", double(q.volume));
    case 12:
        return q.amount > 100000000 ? tenThousands(double(q.amount)) : QString::asprintf("%.0f", double(q.amount));
    case 13:
        return QString::asprintf("%.2f", double(q.maxP));
    default:
        return QString::asprintf("%.2f", double(q.minP));
    }
}

QColor DataHqComponent::statisticsColour(int row, int column) const
{
    if (column == ZsName || !currInfo_)
        return platform::colours::Flat;
    const state::SinHqInfo& q = *currInfo_;
    switch (row) {
    case 5:
    case 8:
    case 9:
        return againstClose(q.nowP, q.closeP);
    case 6:
        return againstClose(q.openP, q.closeP);
    case 13:
        return againstClose(q.maxP, q.closeP);
    case 14:
        return againstClose(q.minP, q.closeP);
    case 7:
    case 10:
        return platform::colours::Flat;
    default:
        return platform::colours::Yellow;
    }
}

QVariant DataHqComponent::statisticsCell(int row, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return statisticsText(row, column);
    case Qt::ForegroundRole:
        return statisticsColour(row, column);
    case Qt::TextAlignmentRole:
        return int((column == ZsPrice ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

bool DataHqComponent::eventFilter(QObject* watched, QEvent* event)
{
    // The book's action, on release of the press the table tracked.
    if (watched == myTableView_->viewport() && event->type() == QEvent::MouseButtonRelease)
        singleClick(myTableView_->rowAt(int(static_cast<QMouseEvent*>(event)->position().y())));
    if (watched == myTableView_->viewport() && event->type() == QEvent::MouseButtonPress)
        clickedRow_ = myTableView_->rowAt(int(static_cast<QMouseEvent*>(event)->position().y()));
    return EUBase::eventFilter(watched, event);
}

void DataHqComponent::singleClick(int row)
{
    clickedRow_ = row;
    selectIndex_ = row;
    update();
    if (parentWidget())
        parentWidget()->setFocus();
}

void DataHqComponent::getClick(const MouseDown& event)
{
    menuChoice_ = shownChoice();
    hqMenu_->popup(myTableView_->viewport()->mapToGlobal(event.position.toPoint()));
}

std::optional<DataHqComponent::TradeChoice> DataHqComponent::shownChoice() const
{
    if (!currInfo_)
        return std::nullopt;
    return TradeChoice{currInfo_->gpcode, currInfo_->setcode, levelPriceText(menuRow())};
}

void DataHqComponent::rightMenu(int tag)
{
    // The refresh goes on while the menu is open: an order goes out at the
    // price the customer saw, not at whatever the book shows when the entry is chosen.
    const std::optional<TradeChoice> choice = menuChoice_ ? menuChoice_ : shownChoice();
    menuChoice_.reset();
    if (!eGetData() || !eGetData()->tradeLoginFlag()) {
        platform::runAlert(QStringLiteral("交易系统尚未登录!不能使用此功能"));
        return;
    }
    OperProcessDelegate* main = operProcessDelegate();
    if (!main)
        return;
    if (tag >= 0 && tag <= 3 && choice) {
        const int side = tag % 2;
        main->getTradeProcess(choice->gpcode, choice->setcode, tag < 2 ? kQuickOrder : kOrderEntry, side, -1,
                              choice->price);
    } else if (tag == 4) {
        main->getTradeProcess(QString(), -1, kCancelGrid, kCancellable, -1, QString());
    }
}

void DataHqComponent::checkIsInZXG()
{
    addFlag_ = !(zxgDelegate_ && currInfo_ && zxgDelegate_->stockIsIn(currInfo_->gpcode, currInfo_->setcode));
}

void DataHqComponent::checkIsInZXGAfterDelete(const QString& gpcode, int32_t setcode)
{
    if (currInfo_ && currInfo_->gpcode == gpcode && currInfo_->setcode == setcode)
        checkIsInZXG();
}

void DataHqComponent::addZXGClick()
{
    if (addFlag_ && zxgDelegate_ && currInfo_)
        zxgDelegate_->addStock(currInfo_->gpcode, currInfo_->setcode);
}

// The stock screen: construction, layout, the chart switch, the context menu
// and the keys.
#include "Classes/views/EUZst.h"

#include "Classes/hub/EGetData.h"
#include "Classes/kline/DataFxtComponent.h"
#include "Classes/views/DataHqComponent.h"
#include "Classes/views/DataTickComponent.h"
#include "Classes/views/DataZstComponent.h"
#include "Classes/views/WatchListAdd.h"
#include "Classes/widgets/CrossView.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "platform/ui/Geometry.h"

#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

namespace {

// View codes passed to getHQProcess. kQuoteGrid comes from the back item and Escape; kCompanyData
// goes with the shown code and market.
constexpr int32_t kQuoteGrid = 6004;
constexpr int32_t kCompanyData = 6006;

// Built once on the first call. The order is handed to the minute chart through setHyTitleArray,
// which decides what each index means.
const QStringList& industryNames()
{
    static const QStringList names = {
        QStringLiteral("金融行业"), QStringLiteral("其它类一"), QStringLiteral("钢铁行业"), QStringLiteral("家具行业"),
        QStringLiteral("石油行业"), QStringLiteral("公路桥梁"), QStringLiteral("汽车类"), QStringLiteral("交通运输"),
        QStringLiteral("医疗器械"), QStringLiteral("酒店旅游"), QStringLiteral("房地产"), QStringLiteral("商业百货"),
        QStringLiteral("物资外贸"), QStringLiteral("食品行业"), QStringLiteral("纺织行业"), QStringLiteral("电力行业"),
        QStringLiteral("农林牧渔"), QStringLiteral("传媒娱乐"), QStringLiteral("化工行业"), QStringLiteral("煤炭行业"),
        QStringLiteral("建筑建材"), QStringLiteral("水泥行业"), QStringLiteral("家电行业"), QStringLiteral("电子信息"),
        QStringLiteral("综合行业"), QStringLiteral("机械行业"), QStringLiteral("化纤行业"), QStringLiteral("农药化肥"),
        QStringLiteral("电器行业"), QStringLiteral("摩托车"), QStringLiteral("开发区"), QStringLiteral("自行车"),
        QStringLiteral("船舶制造"), QStringLiteral("生物制药"), QStringLiteral("电子器件"), QStringLiteral("有色金属"),
        QStringLiteral("酿酒行业"), QStringLiteral("造纸行业"), QStringLiteral("环保行业"), QStringLiteral("陶瓷行业"),
        QStringLiteral("服装鞋类"), QStringLiteral("供水供气"), QStringLiteral("发电设备"), QStringLiteral("其它类二"),
        QStringLiteral("纺织机械"), QStringLiteral("印刷包装"), QStringLiteral("塑料制品"), QStringLiteral("玻璃行业"),
        QStringLiteral("飞机制造"), QStringLiteral("其它制造"), QStringLiteral("仪器仪表"), QStringLiteral("非金属品")};
    return names;
}

// Ten titles, fifth ask down to first ask, then first bid to fifth bid, given to hq_ through
// setTitleArray.
const QStringList kBookTitles = {QStringLiteral("卖五:"), QStringLiteral("卖四:"), QStringLiteral("卖三:"),
                                 QStringLiteral("卖二:"), QStringLiteral("卖一:"), QStringLiteral("买一:"),
                                 QStringLiteral("买二:"), QStringLiteral("买三:"), QStringLiteral("买四:"),
                                 QStringLiteral("买五:")};

// Sixteen titles given to hq_ through setZsTitleArray.
const QStringList kIndexTitles = {
    QStringLiteral("A股成交"), QStringLiteral("B股成交"), QStringLiteral("国债成交"), QStringLiteral("基金成交"),
    QStringLiteral("权证成交"), QStringLiteral("最新指数"), QStringLiteral("今日开盘"), QStringLiteral("昨日收盘"),
    QStringLiteral("指数涨跌"), QStringLiteral("指数涨幅"), QStringLiteral("指数振幅"), QStringLiteral("总成交量"),
    QStringLiteral("总成交额"), QStringLiteral("最高指数"), QStringLiteral("最低指数"), QStringLiteral("涨家数")};

} // namespace

// Splits the frame into a chart area on the left and a column kPanelWidth wide on the right: the
// quote panel at its foot, kPanelHeight tall, and ticks above. tick_ is set last, so the setters'
// adopt calls skip layoutParts until all four parts exist. Then the parts are laid out once and
// one chart is shown.
EUZst::EUZst(const QRectF& frame, EGetData* theData, QWidget* parent)
    : StockScreen(frame, theData, parent), viewRect_(frame)
{
    const qreal w = frame.width();
    const qreal h = frame.height();
    // A frame narrower than kPanelWidth gives a chart area 0 wide, not a negative one.
    const QRectF charts(0, 0, std::max<qreal>(0, w - kPanelWidth), h);

    auto* zst = new DataZstComponent(charts, theData, 40, 15, 15, this);
    zst->setHyTitleArray(industryNames());
    setZst(zst);

    auto* fxt = new DataFxtComponent(charts, theData, 20, 17, 30, 15, 15, this);
    setFxt(fxt);

    auto* hq = new DataHqComponent(QRectF(w - kPanelWidth, h - kPanelHeight, kPanelWidth, kPanelHeight), theData, this);
    setHq(hq);

    // Must come after the three setters: adopt uses tick_ being non-null as the sign that
    // layoutParts can reach every part.
    tick_ = new DataTickComponent(QRectF(w - kPanelWidth, 0, kPanelWidth, std::max<qreal>(0, h - kPanelHeight)),
                                  theData, this);
    buildMenu();
    layoutParts();
    showChart();
}

EUZst::~EUZst() = default;

// Reparents only a part that is not already a child. NoContextMenu hands context menus to the
// parent, so the parts show no menus of their own.
void EUZst::adopt(QWidget* part)
{
    if (part->parentWidget() != this)
        part->setParent(this);
    part->setContextMenuPolicy(Qt::NoContextMenu);
    part->show();
    // A part put in place later takes its frame at once.
    if (tick_)
        layoutParts();
}

// Takes ownership of value and deletes a different old part. Passing the current part again only
// re-adopts it. showChart reapplies visibility to the new part.
void EUZst::setZst(DataZstComponent* value)
{
    if (zst_ && zst_ != value)
        delete zst_;
    zst_ = value;
    adopt(zst_);
    zst_->setMineDelegate(this);
    showChart();
}

void EUZst::setFxt(DataFxtComponent* value)
{
    if (fxt_ && fxt_ != value)
        delete fxt_;
    fxt_ = value;
    adopt(fxt_);
    fxt_->setMyDelegate(this);
    showChart();
}

// Titles are set on each call, since a new panel comes without them.
void EUZst::setHq(DataHqComponent* value)
{
    if (hq_ && hq_ != value)
        delete hq_;
    hq_ = value;
    adopt(hq_);
    hq_->setTitleArray(kBookTitles);
    hq_->setZsTitleArray(kIndexTitles);
}

void EUZst::buildMenu()
{
    menu_ = new QMenu(this);
    const auto item = [this](const QString& title, int tag) {
        QAction* action = menu_->addAction(title);
        action->setData(tag);
        connect(action, &QAction::triggered, this, [this, tag] { rightMenu(tag); });
    };
    item(QStringLiteral("返回\t\tESC"), 0);
    item(QStringLiteral("切换\t\tF5"), 1);
    item(QStringLiteral("基本资料"), 2);
    menu_->addSeparator();
    item(QStringLiteral("上一支股票"), 3);
    item(QStringLiteral("下一支股票"), 4);
    menu_->addSeparator();
    item(QStringLiteral("加入自选\tCtrl+Z"), 5);
}

void EUZst::setFrame(const QRectF& frame)
{
    EUBase::setFrame(frame);
    viewRect_ = frame;
    layoutParts();
}

// Needs all four parts non-null. The charts get local frames at 0,0, while the screen's own
// position goes into their offsets.
void EUZst::layoutParts()
{
    const qreal w = viewRect_.width();
    const qreal h = viewRect_.height();
    const QRectF charts(0, 0, std::max<qreal>(0, w - kPanelWidth), h);
    for (EUBase* chart : std::initializer_list<EUBase*>{zst_, fxt_}) {
        chart->setOffset_X(float(viewRect_.x()));
        chart->setOffset_Y(float(viewRect_.y()));
        chart->setFrame(charts);
    }
    hq_->setFrame(QRectF(w - kPanelWidth, h - kPanelHeight, kPanelWidth, kPanelHeight));
    // Too low a screen leaves no room for ticks, never a negative height.
    tick_->setFrame(QRectF(w - kPanelWidth, 0, kPanelWidth, std::max<qreal>(0, h - kPanelHeight)));
    // A grown table is filled now, not at the next refresh.
    askForTicksToFill();
}

// showFlag_ 1 shows the minute chart and 2 the other chart; any other value hides both.
void EUZst::showChart()
{
    if (!zst_ || !fxt_)
        return;
    // The chart not shown is hidden and keeps its data.
    zst_->setVisible(showFlag_ == 1);
    fxt_->setVisible(showFlag_ == 2);
}

// Other values are ignored, so 0 leaves the current chart shown.
void EUZst::setSwitchInfo(int32_t which)
{
    if (which != 1 && which != 2)
        return;
    showFlag_ = which;
    showChart();
}

// Fetches the shown security again after the switch.
void EUZst::showSwitchInfo(int32_t which)
{
    setSwitchInfo(which);
    getHqData(QString(gpcode()), setcode(), true);
}

// A negative argument leaves its setting alone, so (-1, 3) changes only the index.
void EUZst::setFxtInfo(int32_t period, int32_t zbIndex)
{
    if (period >= 0)
        fxt_->setPeriodIndex(period);
    if (zbIndex >= 0)
        fxt_->setZbIndex(zbIndex);
}

// Marks each part as having no data and repaints it, so the previous security's figures disappear
// before new data arrive. The minute chart goes through redrawZst so that zstRedraws_ counts this
// repaint.
void EUZst::clearScreenInInit()
{
    zst_->setDataFlag(false);
    redrawZst();
    fxt_->setDataFlag(false);
    fxt_->setNeedsDisplay();
    hq_->setShowFlag(false);
    hq_->update();
    hq_->reloadTables();
    tick_->setShowFlag(false);
    tick_->reloadTable();
}

void EUZst::redrawFxt() { fxt_->setNeedsDisplay(); }

void EUZst::redrawZst()
{
    ++zstRedraws_;
    zst_->update();
}

// hq_ gets both delegates; the two charts get only the process delegate.
void EUZst::setPartDelegates(OperProcessDelegate* process, OperZXGDelegate* zxg)
{
    hq_->setOperProcessDelegate(process);
    hq_->setOperZXGDelegate(zxg);
    zst_->setOperProcessDelegate(process);
    fxt_->setOperProcessDelegate(process);
}

// Each cross-hair is touched only while it shows. The other chart's cross-hair is hidden only when
// both is true.
void EUZst::hideCrossHairs(bool both)
{
    if (zst_->zstCross()->showFlag()) {
        zst_->zstCross()->setShowFlag(false);
        zst_->zstCross()->refreshShow();
        zst_->dismissDetailComponent();
    }
    if (both && fxt_->fxtCross()->showFlag()) {
        fxt_->fxtCross()->setShowFlag(false);
        fxt_->fxtCross()->refreshShow();
        fxt_->hideFxtDetail();
    }
}

// Asks the main view for the neighbour of the shown code and market. An empty answer leaves the
// screen as it is.
void EUZst::stepSecurity(bool next)
{
    OperProcessDelegate* main = operProcessDelegate();
    if (!main)
        return;
    const std::optional<state::StockInfo> other =
        next ? main->getNextStockInfo(gpcode(), setcode()) : main->getPreStockInfo(gpcode(), setcode());
    if (other)
        getHqData(other->gpcode, other->setcode, true);
}

// The name comes from currInfo_ only when it describes the shown security. Otherwise it comes from
// a name search, and without eGetData it stays empty.
void EUZst::addToWatchList()
{
    if (!operZXGDelegate())
        return;
    // The snapshot names the security only when it is the one shown.
    const bool own = currInfo_ && isShown(*currInfo_);
    const QString name = own ? currInfo_->gpname : eGetData() ? eGetData()->searchStockName(gpcode(), setcode())
                                                              : QString();
    if (addStockToWatchList(*operZXGDelegate(), gpcode(), setcode(), name))
        handleResult(1);
}

void EUZst::handleResult(int response)
{
    if (response == 1)
        hq_->update();
}

// Tags 0 to 5 follow the items built in buildMenu.
void EUZst::rightMenu(int tag)
{
    OperProcessDelegate* main = operProcessDelegate();
    switch (tag) {
    case 0:
        hideCrossHairs(false);
        if (main)
            main->getHQProcess(QString(), -1, kQuoteGrid, -1, -1);
        break;
    case 1:
        hideCrossHairs(false);
        // Toggles 1 and 2; any value other than 1 goes to 1.
        showSwitchInfo(showFlag_ == 1 ? 2 : 1);
        break;
    case 2:
        if (main)
            main->getHQProcess(gpcode(), setcode(), kCompanyData, -1, -1);
        break;
    case 3:
    case 4:
        stepSecurity(tag == 4);
        break;
    case 5:
        addToWatchList();
        break;
    default:
        break;
    }
}

void EUZst::dealKeyBoardEvent(const platform::KeyPress& event)
{
    namespace key = platform::keycode;
    // The key's target depends on the chart shown: the minute chart when showFlag_ is 1, otherwise
    // the other chart.
    const bool minute = showFlag_ == 1;
    switch (event.keyCode) {
    case key::Z:
        if (event.command || event.control)
            addToWatchList();
        break;
    case key::BracketRight:
    case key::F8:
        if (minute)
            stepSecurity(true);
        else
            fxt_->dealKeyBoardEvent(event);
        break;
    case key::BracketLeft:
        if (minute)
            stepSecurity(false);
        else
            fxt_->dealKeyBoardEvent(event);
        break;
    case key::Return:
        hideCrossHairs(true);
        showSwitchInfo(minute ? 2 : 1);
        break;
    case key::Escape:
        // Escape first closes the shown chart's cross-hair and its detail. Only when none shows
        // does it go back to the quote grid.
        if (minute && zst_->zstCross()->showFlag()) {
            hideCrossHairs(false);
        } else if (!minute && fxt_->fxtCross()->showFlag()) {
            fxt_->fxtCross()->setShowFlag(false);
            fxt_->hideFxtDetail();
            fxt_->fxtCross()->refreshShow();
        } else if (operProcessDelegate()) {
            operProcessDelegate()->getHQProcess(QString(), -1, kQuoteGrid, -1, -1);
        }
        break;
    case key::PageUp:
    case key::PageDown:
        // Page keys change the security on either chart.
        stepSecurity(event.keyCode == key::PageDown);
        break;
    case key::Left:
    case key::Right:
    case key::Down:
    case key::Up:
        if (minute)
            zst_->dealKeyBoardEvent(event);
        else
            fxt_->dealKeyBoardEvent(event);
        break;
    default:
        break;
    }
}

// Any press takes the focus for the keys, and only a right press opens the menu, at the press's
// global position.
void EUZst::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    // Right clicks on the charts and their cross-hairs come up here too.
    if (event->button() == Qt::RightButton)
        menu_->popup(event->globalPosition().toPoint());
}

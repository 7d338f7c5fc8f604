/*
 * Lays out the trade panel: the function tree on the left, the body to its right, a strip of
 * buttons with a title, and a lock overlay that covers everything. The function buttons and
 * refresh ask the OperProcessDelegate for trade functions. When the dispatcher opens a function,
 * dealTitleAndButton sets the title and lights the matching button, and dealSelect highlights the
 * tree row. currIndex_ is shared by buttonClick and dealTitleAndButton and decides whether a
 * button press asks again. Close, hide and lock go to the TradeDelegate, which setTradeDelegate
 * also hands to the lock screen. setScreensDelegate must run before the screens can pass keys on.
 */
#include "Classes/tradeui/ETradeMainView.h"

#include "Classes/hub/EGetData.h"
#include "Classes/hub/NSReconnObject.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/tradeui/ETradeBodyView.h"
#include "Classes/tradeui/ETradeFuncListView.h"
#include "Classes/tradeui/LockScreen.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "Classes/widgets/TradeDelegate.h"
#include "platform/AlertService.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Geometry.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

namespace {

constexpr qreal kButtonWidth = 40;
constexpr qreal kButtonHeight = 20;
constexpr qreal kButtonsLeft = 205;
// Buttons are 40 wide on a 44 step, leaving a 4-pixel gap between them.
constexpr qreal kButtonStep = 44;
constexpr qreal kTitleWidth = 80;
constexpr qreal kTitleGap = 4;
// The seven buttons from "买入" to "转账", "刷新" among them.
constexpr qreal kLeftButtonsEnd = kButtonsLeft + kButtonStep * 6 + kButtonWidth;
// "锁定", the leftmost of the three on the right, stands this far from the right edge.
constexpr qreal kRightButtonsFromRight = 142;

// Tags follow the ones given to functionButtons_: 1 to 5 and 7, with the refresh button between
// them having no tag.
struct ButtonFunction {
    int32_t tag;
    int32_t typeID;
    int32_t kind;
};

// The trade function each function button asks for, by tag.
constexpr ButtonFunction kButtonFunctions[] = {
    {1, 6101, 0}, {2, 6101, 1}, {3, 6104, 7}, {4, 6102, 11}, {5, 6102, 6}, {7, 6103, 14},
};

// A row of the title table: which title and which lit button go with a trade ID and kind.
struct Title {
    int32_t typeID;
    int32_t kind;  // -1: any kind
    const char16_t* title;
    int32_t lit;   // the tag of the button turned on, 0 for none
};

// The first row whose ID matches and whose kind is -1 or equal to paraOne wins.
const Title kTitles[] = {
    {6101, 0, u"买入", 1},      {6101, 1, u"卖出", 2},       {6102, 2, u"股东查询", 0},
    {6102, 6, u"资金股份", 5},  {6102, 11, u"当日成交", 4},  {6102, 57, u"历史委托", 0},
    {6102, 58, u"历史成交", 0}, {6102, 59, u"成交汇总", 0},  {6102, 60, u"资金流水", 0},
    {6102, 61, u"配号查询", 0}, {6102, 100, u"新股申购额度", 0}, {6103, 14, u"银证转账", 7},
    {6103, 15, u"转账查询", 0}, {6103, 50, u"银行余额", 0},  {6104, 7, u"撤单", 3},
    {6104, 12, u"当日委托", 0}, {6107, -1, u"修改密码", 0},
};

// Tag 1 is lit in Up, tag 2 in Green, and every other tag in Blue.
QColor litColour(int32_t tag)
{
    if (tag == 1)
        return platform::colours::Up;
    if (tag == 2)
        return platform::colours::Green;
    return platform::colours::Blue;
}

QPushButton* makeButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    // The buttons never take the focus, so the keys stay with the screens.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The lock screen starts hidden; the strip buttons are created after it and would stand above it,
// which is why showlockscreen raises it.
ETradeMainView::ETradeMainView(const QRectF& frame, EGetData* theData, QWidget* parent,
                               const TradeBodyScreenFactory& screens)
    : TradePanelScreen(frame, theData, parent), reconObject_(std::make_unique<NSReconnObject>(theData))
{
    setDrawFlag(false);
    const qreal w = frame.width();
    const qreal h = frame.height();
    funcList_ = new ETradeFuncListView(QRectF(0, 0, kOutlineWidth, h), theData, this);
    bodyView_ = new ETradeBodyView(QRectF(kOutlineWidth, 0, w - kOutlineWidth, h - kStripHeight), theData, screens,
                                   this);
    lockScreen_ = new LockScreen(QRectF(0, 0, w, h), theData, this);
    lockScreen_->hide();

    titleText_ = new QLabel(this);
    QPalette black = titleText_->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    titleText_->setPalette(black);

    const QStringList titles = {QStringLiteral("买入"), QStringLiteral("卖出"), QStringLiteral("撤单"),
                                QStringLiteral("成交"), QStringLiteral("持仓")};
    // The first five buttons get tags 1 to 5 in this order.
    for (qsizetype i = 0; i < titles.size(); ++i)
        functionButtons_.append({makeButton(titles.at(i), this), int32_t(i + 1)});
    // Refresh is not a FunctionButton: it is never checkable or lit, and it has its own handler.
    refreshButton_ = makeButton(QStringLiteral("刷新"), this);
    functionButtons_.append({makeButton(QStringLiteral("转账"), this), 7});
    closeButton_ = makeButton(QStringLiteral("退出"), this);
    minButton_ = makeButton(QStringLiteral("隐藏"), this);
    lockButton_ = makeButton(QStringLiteral("锁定"), this);
    for (const FunctionButton& function : functionButtons_) {
        function.button->setCheckable(true);
        // The lambda holds a copy of the button pointer and its tag.
        connect(function.button, &QPushButton::clicked, this, [this, function] { buttonClick(function); });
    }
    connect(refreshButton_, &QPushButton::clicked, this, [this] { refreshButtonClick(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { closeButtonClick(); });
    connect(minButton_, &QPushButton::clicked, this, [this] { minButtonClick(); });
    connect(lockButton_, &QPushButton::clicked, this, [this] { lockButtonClick(); });
    // All unlit, then placed, once every child exists.
    resetAllButton();
    layoutChildren();
}

ETradeMainView::~ETradeMainView() = default;

QPushButton* ETradeMainView::button(const QString& title) const
{
    // Direct children only, first match by text; nullptr when no button has that title.
    for (QPushButton* candidate : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (candidate->text() == title)
            return candidate;
    return nullptr;
}

// ---- Layout and drawing.

void ETradeMainView::layoutChildren()
{
    const qreal w = width();
    const qreal h = height();
    funcList_->setFrame(QRectF(0, 0, kOutlineWidth, h));
    // The 3-pixel gap left of the body and the 2 above the strip leave room for the lines drawn in
    // drawRect.
    bodyView_->setFrame(QRectF(kOutlineWidth + 3, 0, w - kOutlineWidth - 3, h - kStripHeight - 2));
    lockScreen_->setFrame(QRectF(0, 0, w, h));
    // Centred over the body, but never over the buttons on its left when the panel is narrow.
    const qreal titleX = std::max((w - kOutlineWidth) / 2 + 165, kLeftButtonsEnd + kTitleGap);
    platform::setBottomLeftFrame(titleText_, QRectF(titleX, h - kStripHeight, kTitleWidth, 30));
    const qreal buttonsY = h - 30;
    QList<QPushButton*> left;
    for (const FunctionButton& function : functionButtons_)
        left << function.button;
    // Refresh goes between "持仓" and "转账", giving x = 205 + 44i: "刷新" at 425 and "转账" at 469.
    left.insert(5, refreshButton_);
    for (qsizetype i = 0; i < left.size(); ++i) {
        const qreal x = kButtonsLeft + kButtonStep * qreal(i);
        platform::setBottomLeftFrame(left.at(i), QRectF(x, buttonsY, kButtonWidth, kButtonHeight));
    }
    // The right three sit at w − 54, w − 98 and w − 142, on the same 44 step as the left ones.
    platform::setBottomLeftFrame(closeButton_, QRectF(w - 54, buttonsY, kButtonWidth, kButtonHeight));
    platform::setBottomLeftFrame(minButton_, QRectF(w - 98, buttonsY, kButtonWidth, kButtonHeight));
    platform::setBottomLeftFrame(lockButton_,
                                 QRectF(w - kRightButtonsFromRight, buttonsY, kButtonWidth, kButtonHeight));
}

QSize ETradeMainView::minimumSizeHint() const
{
    // 509 + 4 + 80 + 4 + 142 = 739 wide, the narrowest strip in which the title and the right
    // buttons do not overlap.
    return QSize(int(kLeftButtonsEnd + kTitleGap + kTitleWidth + kTitleGap + kRightButtonsFromRight),
                 int(kStripHeight));
}

void ETradeMainView::resizeEvent(QResizeEvent* event)
{
    TradePanelScreen::resizeEvent(event);
    layoutChildren();
}

void ETradeMainView::drawRect(QPainter& painter, const QRectF& /*dirty*/)
{
    // Without antialiasing the 1-pixel lines stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(platform::colours::LightGrey);
    // Inside the 3-pixel gap between the outline and the body.
    const qreal x = kOutlineWidth + 1;
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    painter.drawLine(QPointF(x, kStripHeight), QPointF(width(), kStripHeight));
}

// ---- Buttons and titles.

void ETradeMainView::setLit(const FunctionButton& function, bool on)
{
    QPalette palette = function.button->palette();
    palette.setColor(QPalette::ButtonText, on ? litColour(function.tag) : QColor(Qt::black));
    function.button->setPalette(palette);
    // Colour and checked state are always set together; a checkable button has already toggled
    // itself on the click, so the state is set outright.
    function.button->setChecked(on);
}

void ETradeMainView::resetAllButton()
{
    for (const FunctionButton& function : functionButtons_)
        setLit(function, false);
}

void ETradeMainView::buttonClick(const FunctionButton& pressed)
{
    // Every button is unlit first, so only the pressed one ends up on.
    resetAllButton();
    const int32_t previous = currIndex_;
    setLit(pressed, true);
    // A second press on the current button only keeps it lit. dealTitleAndButton stores a trade ID
    // (6101 and up) in currIndex_, which never equals a tag, so the first press after the
    // dispatcher opens a function always asks again.
    if (previous == pressed.tag)
        return;
    currIndex_ = pressed.tag;
    for (const ButtonFunction& function : kButtonFunctions)
        if (function.tag == pressed.tag && operProcessDelegate())
            operProcessDelegate()->getTradeProcess(QString(), -1, function.typeID, function.kind, -1, QString());
}

void ETradeMainView::refreshButtonClick()
{
    if (operProcessDelegate())
        operProcessDelegate()->getTradeProcess(QString(), -1, 6105, -1, -1, QString());
}

void ETradeMainView::dealTitleAndButton(int32_t typeID, int32_t paraOne)
{
    // Refresh leaves the title and the lit button as they were.
    if (typeID == 6105)
        return;
    currIndex_ = typeID;
    // Every button is unlit even when no table row matches; the title then keeps its old text.
    resetAllButton();
    for (const Title& title : kTitles) {
        if (title.typeID != typeID || (title.kind != -1 && title.kind != paraOne))
            continue;
        titleText_->setText(QString::fromUtf16(title.title));
        for (const FunctionButton& function : functionButtons_)
            if (function.tag == title.lit)
                setLit(function, true);
        return;
    }
}

void ETradeMainView::closeButtonClick()
{
    const int result = platform::runAlert(QStringLiteral("你确定要退出交易系统吗？"),
                                          {QStringLiteral("确定"), QStringLiteral("取消")});
    // Only a result of 1 passes the close on, and only when a trade delegate is set.
    if (result == 1 && tradeDelegate_)
        tradeDelegate_->closeButtonClick();
}

void ETradeMainView::minButtonClick()
{
    if (tradeDelegate_)
        tradeDelegate_->minButtonClick();
}

void ETradeMainView::lockButtonClick()
{
    if (tradeDelegate_)
        tradeDelegate_->lockButtonClick();
}

// ---- The lock overlay.

void ETradeMainView::showlockscreen()
{
    const state::ClientInfo* client = eGetData()->clientinfos();
    // The overlay appears only when the client info exists and has m_blocking set.
    if (!client || !client->m_blocking)
        return;
    // The tree and body are hidden; the strip buttons stay but lie under the raised overlay.
    funcList_->hide();
    bodyView_->hide();
    lockScreen_->show();
    lockScreen_->raise();
    // Called once the overlay is shown and on top.
    lockScreen_->onviewWillAppear();
}

void ETradeMainView::unlockscreen()
{
    lockScreen_->hide();
    funcList_->show();
    bodyView_->show();
    // Every logout while locked passes here: the next customer gets all the tries.
    lockScreen_->resetTries();
}

// ---- What the dispatcher and the main view ask.

void ETradeMainView::dealSelect(int32_t typeID, int32_t paraOne) { funcList_->dealSelect(typeID, paraOne); }

void ETradeMainView::dealTradeProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne,
                                      int32_t paraTwo, const QString& pareThree)
{
    bodyView_->dealTradeProcess(gpcode, setcode, typeID, pareOne, paraTwo, pareThree);
}

void ETradeMainView::cleandata() { bodyView_->cleandata(); }

int32_t ETradeMainView::bodyCurrFunc() const { return bodyView_->currFunc(); }

int32_t ETradeMainView::orderFormTag() const { return bodyView_->wtView().tag(); }

void ETradeMainView::setTradeDelegate(TradeDelegate* delegate)
{
    tradeDelegate_ = delegate;
    // The lock screen gets the same delegate so its own actions reach it.
    lockScreen_->setTradeDelegate(delegate);
}

void ETradeMainView::setScreensDelegate(OperProcessDelegate* delegate)
{
    // Every screen: the keys that its fields do not use (the menus' function
    // keys) go on to the main view through it.
    for (EUBase* screen : {static_cast<EUBase*>(funcList_), static_cast<EUBase*>(bodyView_),
                           bodyView_->wtView().widget(), bodyView_->wtCancel().widget(),
                           bodyView_->userInfo().widget(), bodyView_->bankView().widget(),
                           bodyView_->passwordView().widget(), static_cast<EUBase*>(lockScreen_)})
        screen->setOperProcessDelegate(delegate);
}

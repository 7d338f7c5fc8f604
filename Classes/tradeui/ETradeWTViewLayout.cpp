// The order form's controls, places, side and kind texts, input rules, keys,
// steppers and the five-level table.
#include "Classes/tradeui/ETradeWTView.h"

#include "Classes/hub/EGetData.h"
#include "Classes/hub/showBodyDelegate.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/tradeui/TradeScreenSupport.h"
#include "Classes/widgets/CustonTextField.h"
#include "Classes/widgets/customTextFieldFormatter.h"
#include "Classes/widgets/iTableColumnHeaderCell.h"
#include "platform/ShownText.h"
#include "platform/ui/Colours.h"
#include "platform/ui/FittedItemDelegate.h"
#include "platform/ui/FittedLabel.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Stepper.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace {

// This is the first name in both markets' price-type lists, so showComboText selects it once the
// list is filled; before that it shows as the placeholder.
const QString kLimitOrder = QStringLiteral("限价委托");
// Each row is 22 plus 2, giving a 24-pixel row; ten book levels therefore fill 240 pixels, which
// is the table's height in initControls.
constexpr qreal kBookRowHeight = 22;
constexpr qreal kRowSpacing = 2;

void setTextColour(QWidget* control, const QColor& colour)
{
    // The style sheet is replaced as a whole, so any earlier style on the control is lost.
    control->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

// A non-editable combo shows the text even when no item matches it.
void showComboText(QComboBox* combo, const QString& text)
{
    // Signals are blocked while the index changes. An index of -1 clears the selection so that the
    // placeholder shows, and the placeholder holds the text only when no item matches it.
    const QSignalBlocker quiet(combo);
    const int index = combo->findText(text);
    combo->setPlaceholderText(index < 0 ? text : QString());
    combo->setCurrentIndex(index);
}

void setItems(QComboBox* combo, const QStringList& items)
{
    // Whatever was shown before the refill (the selected item's text, or the placeholder when
    // nothing is selected) is selected again by text after the new items are added. For example, a
    // combo showing the limit-order text keeps it when refilled with the Shanghai list, because
    // index 0 there has the same name.
    const QString shown = combo->currentIndex() >= 0 ? combo->currentText() : combo->placeholderText();
    {
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItems(items);
    }
    showComboText(combo, shown);
}

} // namespace

const QList<ETradeWTView::PriceType>& ETradeWTView::priceTypes(int32_t setcode)
{
    // The combo index is a position in the list, not the code: index 1 sends code 1 on Shenzhen
    // but code 4 on Shanghai. Any setcode other than 0 or 1 gets the empty list.
    static const QList<PriceType> shenzhen = {{"限价委托", 0},     {"对方最优价格", 1}, {"本方最优价格", 2},
                                              {"即时成交剩余撤销", 3}, {"五档即成剩撤", 4}, {"全额成交或撤销", 5}};
    static const QList<PriceType> shanghai = {{"限价委托", 0}, {"五档即成剩撤", 4}, {"五档即成转限价", 6}};
    static const QList<PriceType> none;
    return setcode == 0 ? shenzhen : setcode == 1 ? shanghai : none;
}

ETradeWTView::ETradeWTView(const QRectF& frame, EGetData* theData, int32_t showType, QWidget* parent)
    : EUBase(frame, theData, parent), showType_(showType), viewRect_(frame), leftBlankWidth_(showType > 0 ? 2 : 5)
{
    TradeScreenSupport::registerWithTradeRouter(*this);
    setDrawFlag(false);
    initControls();
}

// ---- Controls.

void ETradeWTView::place(QWidget* control, const QRectF& frame)
{
    // Frames go through setBottomLeftFrame, and the y values in this file are written as the
    // creation height H minus an offset, so a larger offset places a control lower.
    platform::setBottomLeftFrame(control, frame);
    control->show();
}

QLabel* ETradeWTView::makeLabel(float size, const QRectF& frame, const QString& text)
{
    auto* label = new QLabel(text, this);
    // The places are in points of one pixel each: so is the text, or "股东代码:" outgrows its 70.
    label->setFont(platform::arial(size));
    setTextColour(label, Qt::black);
    place(label, frame);
    return label;
}

CustonTextField* ETradeWTView::makeField(int32_t tag, const QRectF& frame, int32_t maxLength, bool dot)
{
    auto* field = new CustonTextField(this);
    // The tag is what getEnter switches on: 4 is the code field, 3 the price field and 5 the
    // quantity field.
    field->setTag(tag);
    field->setFocusDelegate(this);
    auto* formatter = new customTextFieldFormatter(field);
    formatter->setMaxLength(maxLength);
    formatter->setShowDot(dot);
    field->setValidator(formatter);
    field->setStyleSheet(QStringLiteral("background: white; color: black;"));
    place(field, frame);
    return field;
}

void ETradeWTView::initControls()
{
    const qreal H = viewRect_.height();
    static const char* const titles[] = {"股东代码:", "证券代码:", "报价方式:", "买入价格:",
                                         "可用资金:", "最大可买:", "买入数量:"};
    // Row i sits at H - 26(i + 1) - 5. With H 240, row 0 is at 209 and row 6 at 47, each row 26
    // below the one before.
    for (int i = 0; i < 7; ++i)
        titleLabels_[size_t(i)] = makeLabel(14, QRectF(leftBlankWidth_, H - 26 * (i + 1) - 5, 70, 26),
                                            QString::fromUtf8(titles[i]));

    gddmCombobox_ = new QComboBox(this);
    place(gddmCombobox_, QRectF(70, H - 31, 140, 26));
    // QComboBox::activated fires only on a user's choice, not on setCurrentIndex, so showComboText
    // and setItems never call accountChosen.
    connect(gddmCombobox_, &QComboBox::activated, this, [this](int index) { accountChosen(index); });

    gpcodeText_ = makeField(4, QRectF(70, H - 55, 70, 22), 6, false);
    // textEdited fires only on typing, so codeEdited runs for the customer's input and not for
    // setCodeText or clear.
    connect(gpcodeText_, &QLineEdit::textEdited, this, [this] { codeEdited(); });
    gpnameLabel_ = makeLabel(15, QRectF(140, H - 57, 70, 26));

    bjfsCombobox_ = new QComboBox(this);
    place(bjfsCombobox_, QRectF(70, H - 83, 140, 26));
    showComboText(bjfsCombobox_, kLimitOrder);
    connect(bjfsCombobox_, &QComboBox::activated, this, [this](int index) { priceTypeChosen(index); });

    // The field is created with an empty frame; layoutPriceRow(Created) just below gives it its
    // place.
    gppriceText_ = makeField(3, QRectF(), 9, true);
    connect(gppriceText_, &QLineEdit::textEdited, this, [this] { priceEdited(); });
    // Finishing a price edit asks for the maximum again, since the maximum can depend on the
    // price.
    connect(gppriceText_, &QLineEdit::editingFinished, this, [this] { OnGpMaxBuySell(); });
    priceStepper_ = new Stepper(this);
    priceStepper_->setOnStep([this](bool up) { priceChange(up); });
    priceUnit_ = makeLabel(14, QRectF(210, H - 109, 20, 26), QStringLiteral("元"));
    const QString grey = QStringLiteral("background: %1; color: black;").arg(platform::colours::BarGrey.name());
    xjwtLabel_ = new QLabel(QStringLiteral("市价委托"), this);
    xjwtLabel_->setStyleSheet(grey);
    // The market-order label stays hidden until a price type other than index 0 is chosen.
    xjwtLabel_->hide();
    layoutPriceRow(PriceRow::Created);

    // Figures in fields the customer cannot widen: smaller or rounded, never cut.
    moneynumText_ = new platform::FittedLabel(this);
    moneynumText_->setStyleSheet(grey);
    maxbuysellLabel_ = new platform::FittedLabel(this);
    maxbuysellLabel_->setStyleSheet(grey);
    allnumButton_ = new QPushButton(QStringLiteral("全部"), this);
    allnumButton_->setFocusPolicy(Qt::NoFocus);
    connect(allnumButton_, &QPushButton::clicked, this, [this] { allNumClick(); });
    gpnumdwLabel_ = makeLabel(14, QRectF(210, H - 161, 20, 26), QStringLiteral("股"));
    // At most ten digits: every larger quantity is refused by the range check anyway.
    gpnumText_ = makeField(5, QRectF(70, H - 187, 120, 26), 10, false);
    numStepper_ = new Stepper(this);
    numStepper_->setOnStep([this](bool up) { numChange(up); });
    gpnumdwLabel2_ = makeLabel(14, QRectF(210, H - 187, 20, 26), QStringLiteral("股"));
    doneButton_ = new QPushButton(QStringLiteral("买入下单"), this);
    connect(doneButton_, &QPushButton::clicked, this, [this] { doneButtonClick(); });
    // These places are the buy side's; dealBorS at the end moves the rows for the current side.
    place(moneynumText_, QRectF(70, H - 133, 140, 22));
    place(maxbuysellLabel_, QRectF(70, H - 159, 100, 22));
    place(allnumButton_, QRectF(170, H - 159, 40, 22));
    place(numStepper_, QRectF(190, H - 185, 20, 22));
    place(doneButton_, QRectF(140, H - 211, 70, 22));
    setTabOrder(gpcodeText_, gppriceText_);
    setTabOrder(gppriceText_, gpnumText_);

    pkShowArray_ = new QStandardItemModel(0, 0, this);
    myTableView_ = new QTableView(this);
    myTableView_->setModel(pkShowArray_);
    // The book's columns are fixed: a long price or queue is drawn smaller or rounded, never cut.
    myTableView_->setItemDelegate(new platform::FittedItemDelegate(myTableView_));
    myTableView_->setHorizontalHeader(new iTableColumnHeaderCell(myTableView_));
    myTableView_->horizontalHeader()->hide();
    myTableView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    myTableView_->verticalHeader()->hide();
    myTableView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // 22 plus 2 gives 24-pixel rows, so the fixed 240-pixel table shows all ten levels without
    // scrolling.
    myTableView_->verticalHeader()->setDefaultSectionSize(int(kBookRowHeight + kRowSpacing));
    myTableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    myTableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    myTableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    myTableView_->setFocusPolicy(Qt::NoFocus);
    myTableView_->setFrameShape(QFrame::NoFrame);
    myTableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    myTableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    myTableView_->setStyleSheet(QStringLiteral("QTableView { background: transparent; gridline-color: %1; }")
                                    .arg(platform::colours::LightGrey.name()));
    // The columns are 40, 70 and 70 pixels wide, 180 in all. Their titles are empty because the
    // header is hidden; only the identifier is kept.
    addColumn(QStringLiteral("name"), QString(), 40);
    addColumn(QStringLiteral("price"), QString(), 70);
    addColumn(QStringLiteral("vol"), QString(), 70);
    connect(myTableView_, &QTableView::clicked, this, [this](const QModelIndex& index) { singleClick(index.row()); });
    // The table starts at x 232, to the right of the 230-pixel form, and leaves 2 pixels at the
    // right edge.
    place(myTableView_, QRectF(232, 0, viewRect_.width() - 234, 240));
    // dealBorS runs last because it places and colours controls created above.
    dealBorS();
}

void ETradeWTView::addColumn(const QString& identifier, const QString& title, int width)
{
    const int column = pkShowArray_->columnCount();
    pkShowArray_->setColumnCount(column + 1);
    auto* header = new QStandardItem(title);
    // The identifier goes under Qt::UserRole on the header item. The width is set only after
    // setColumnCount has made the column.
    header->setData(identifier, Qt::UserRole);
    pkShowArray_->setHorizontalHeaderItem(column, header);
    myTableView_->setColumnWidth(column, width);
}

void ETradeWTView::drawRect(QPainter& painter, const QRectF& dirty)
{
    painter.fillRect(dirty, palette().window());
    // The quick-order form (showType 0) paints only its background. The body form also draws a
    // grey frame at x 230 around the book area, converted through toQtRect with the view's height.
    if (showType_ <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(platform::colours::Grey);
    const qreal h = 232;
    painter.drawRect(platform::toQtRect(QRectF(230, 5, width() - 232, h), height()));
}

// ---- Side, kind and price row.

void ETradeWTView::dealBorS()
{
    const qreal H = viewRect_.height();
    const bool buy = isBuy();
    const QColor colour = buy ? platform::colours::Up : platform::colours::Green;
    QLabel* price = titleLabels_[3];
    QLabel* funds = titleLabels_[4];
    QLabel* maximum = titleLabels_[5];
    QLabel* quantity = titleLabels_[6];
    setTextColour(price, colour);
    setTextColour(quantity, colour);
    setTextColour(doneButton_, colour);
    // The rows below the price move up one on the sell side, where the funds row is hidden.
    const qreal maxY = buy ? H - 159 : H - 133;
    const qreal numY = buy ? H - 185 : H - 159;
    funds->setVisible(buy);
    moneynumText_->setVisible(buy);
    if (buy) {
        place(funds, QRectF(leftBlankWidth_, H - 135, 70, 26));
        place(moneynumText_, QRectF(70, H - 133, 140, 22));
    }
    place(maximum, QRectF(leftBlankWidth_, maxY - 2, 70, 26));
    place(maxbuysellLabel_, QRectF(70, maxY, 100, 22));
    place(allnumButton_, QRectF(170, maxY, 40, 22));
    place(gpnumdwLabel_, QRectF(210, maxY - 2, 20, 26));
    place(quantity, QRectF(leftBlankWidth_, numY - 2, 70, 26));
    place(gpnumText_, QRectF(70, numY, 120, 22));
    place(numStepper_, QRectF(190, numY, 20, 22));
    place(gpnumdwLabel2_, QRectF(210, numY - 2, 20, 26));
    // The order button sits at H - 189 on the sell side; on the buy side it sits at H - 215 in the
    // body and H - 213 in the quick-order window.
    const qreal buttonY = !buy ? H - 189 : showType_ > 0 ? H - 215 : H - 213;
    place(doneButton_, QRectF(140, buttonY, 70, 22));
    dealTitleS();
}

ETradeWTView::KindWords ETradeWTView::kindWords() const
{
    // The pledge flags come only with m_bolhg.
    if (isBuy())
        return m_bzyck_ ? KindWords{QStringLiteral("出库"), QStringLiteral("出")}
               : m_bolhg_ ? KindWords{QStringLiteral("融资"), QStringLiteral("融")}
                          : KindWords{QStringLiteral("买入"), QStringLiteral("买")};
    // Each side checks its pledge flag before m_bolhg_. A sell form with both m_bzyrk_ and
    // m_bolhg_ set uses the warehousing words; with neither set it uses the plain sell words.
    return m_bzyrk_ ? KindWords{QStringLiteral("入库"), QStringLiteral("入")}
           : m_bolhg_ ? KindWords{QStringLiteral("融券"), QStringLiteral("融")}
                      : KindWords{QStringLiteral("卖出"), QStringLiteral("卖")};
}

void ETradeWTView::dealTitleS()
{
    const KindWords words = kindWords();
    // A plain buy gives "买入价格:", "最大可买:", "买入数量:" and the button "买入下单".
    titleLabels_[3]->setText(words.operation + QStringLiteral("价格:"));
    titleLabels_[5]->setText(QStringLiteral("最大可") + words.maximum + QStringLiteral(":"));
    titleLabels_[6]->setText(words.operation + QStringLiteral("数量:"));
    doneButton_->setText(words.operation + QStringLiteral("下单"));
}

void ETradeWTView::layoutPriceRow(PriceRow row)
{
    const qreal H = viewRect_.height();
    // Market mode hides the price field and its stepper, shows the grey label and empties the
    // unit. The other three rows differ only in placement: Limit makes the field 26 high at H -
    // 109, and Appearing moves it down to H - 102.
    const bool market = row == PriceRow::Market;
    gppriceText_->setVisible(!market);
    priceStepper_->setVisible(!market);
    xjwtLabel_->setVisible(market);
    priceUnit_->setText(market ? QString() : QStringLiteral("元"));
    switch (row) {
    case PriceRow::Created:
        place(gppriceText_, QRectF(70, H - 107, 120, 22));
        place(priceStepper_, QRectF(190, H - 107, 20, 22));
        break;
    case PriceRow::Limit:
        place(gppriceText_, QRectF(70, H - 109, 120, 26));
        place(priceStepper_, QRectF(190, H - 107, 20, 22));
        break;
    case PriceRow::Market:
        place(xjwtLabel_, QRectF(70, H - 107, 140, 22));
        break;
    case PriceRow::Appearing:
        place(gppriceText_, QRectF(70, H - 102, 120, 22));
        place(priceStepper_, QRectF(190, H - 102, 20, 22));
        break;
    }
}

void ETradeWTView::fillPriceTypes()
{
    QStringList names;
    // The names keep priceTypes' order, so a combo index is also a position in that list, which is
    // what m_nsjfsindex_ takes.
    for (const PriceType& type : priceTypes(m_setcode_))
        names << QString::fromUtf8(type.name);
    setItems(bjfsCombobox_, names);
}

void ETradeWTView::fillAccounts()
{
    QStringList descriptions;
    // With no client state the list is empty. Otherwise descriptions follow the order of gddms, so
    // a combo index is also an index into gddms for accountChosen.
    if (const state::ClientInfo* client = eGetData()->clientinfos())
        for (const state::GdmxInfo& account : client->gdinfos.gddms)
            descriptions << account.GetGdDescribe();
    setItems(gddmCombobox_, descriptions);
}

void ETradeWTView::showAccount()
{
    const QString description = m_gdmx_ ? m_gdmx_->GetGdDescribe() : QString();
    // An empty description leaves the combo showing whatever it showed before.
    if (!description.isEmpty())
        showComboText(gddmCombobox_, description);
}

QString ETradeWTView::unitText() const
{
    // Unit 1 and unit 2 get their own words and any other value gets 股; numChange picks its step
    // from the same value.
    switch (m_ngzdw_) {
    case 1:
        return QStringLiteral("手");
    case 2:
        return QStringLiteral("张");
    default:
        return QStringLiteral("股");
    }
}

// ---- Showing and clearing.

void ETradeWTView::setCodeText(const QString& code) { gpcodeText_->setText(code.left(6)); }

// QLineEdit::setText does not emit textEdited, so setting the text here leaves priceTyped_
// unchanged and skips priceEdited's decimal cut.
void ETradeWTView::setPriceText(const QString& price) { gppriceText_->setText(price); }

void ETradeWTView::onviewWillAppear()
{
    // A form shown before a side is chosen is the sell form the panel names.
    if (tag_ < 0)
        tag_ = 1;
    // With accounts present, an index outside the list falls back to 0: for example, index 2 after
    // the list shrinks to two accounts becomes 0. With no accounts, m_gdmx_ keeps its previous
    // value.
    forgetMaximumRequest();
    dealBorS();
    fillAccounts();
    const state::ClientInfo* client = eGetData()->clientinfos();
    const qsizetype count = client ? client->gdinfos.gddms.size() : 0;
    if (count > 0) {
        if (ngdIndex_ < 0 || ngdIndex_ >= count)
            ngdIndex_ = 0;
        m_gdmx_ = client->gdinfos.gddms.at(ngdIndex_);
    }
    takeAccount(m_gdmx_);
    // Each time the form appears it goes back to price type 0 and the limit-order price row,
    // placed at its Appearing position.
    m_nsjfsindex_ = 0;
    m_bsjwtflag_ = false;
    layoutPriceRow(PriceRow::Appearing);
    gpcodeText_->setFocus();
    // A code that is already complete is queried again at once, without waiting for an edit.
    if (gpcodeText_->text().size() == 6)
        QueryGpInfo();
}

void ETradeWTView::cleanscreen()
{
    m_nsjfsindex_ = 0;
    m_bsjwtflag_ = false;
    showComboText(bjfsCombobox_, kLimitOrder);
    layoutPriceRow(PriceRow::Limit);
    // QLineEdit::clear does not emit textEdited, so clearing the code here does not start a query.
    for (QLineEdit* field : {static_cast<QLineEdit*>(gpcodeText_), static_cast<QLineEdit*>(gppriceText_),
                             static_cast<QLineEdit*>(gpnumText_)})
        field->clear();
    for (QLabel* label : {gpnameLabel_, moneynumText_, maxbuysellLabel_})
        label->clear();
    priceTyped_ = false;
    forgetMaximumRequest();
    forgetKind();
    fztjg_ = 0;
    fdtjg_ = 0;
    // The book table is emptied and the limits are set to zero, so nothing from the last security
    // is shown or checked after clearing.
    pkShowArray_->removeRows(0, pkShowArray_->rowCount());
    update();
}

void ETradeWTView::forgetKind()
{
    // Also the unit: an order for the next security must not be counted in the
    // last one's bond units when its security answer never comes.
    m_bolzq_ = false;
    m_bolhg_ = false;
    m_bzyck_ = false;
    m_bzyrk_ = false;
    m_ngzdw_ = 0;
    // Both unit labels and the side titles follow at once, so the form shows the reset kind
    // immediately.
    gpnumdwLabel_->setText(unitText());
    gpnumdwLabel2_->setText(unitText());
    dealTitleS();
}

// ---- Input.

void ETradeWTView::codeEdited()
{
    // Only a complete six-character code starts the chain. Clearing the price and priceTyped_ lets
    // the next book answer fill the empty price field.
    if (gpcodeText_->text().size() != 6)
        return;
    gppriceText_->clear();
    priceTyped_ = false;
    m_brefreshflag_ = false;
    QueryGpInfo();
}

void ETradeWTView::priceEdited()
{
    priceTyped_ = true;
    const QString text = gppriceText_->text();
    // Decimals beyond m_xsflag_ are cut off. With m_xsflag_ 2, "10.123" has its dot at 2 and 6 - 2
    // - 1 = 3 > 2, so it becomes "10.12". setText does not emit textEdited, so this cannot call
    // itself again.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0 && text.size() - dot - 1 > m_xsflag_)
        gppriceText_->setText(text.left(dot + 1 + m_xsflag_));
}

void ETradeWTView::getEnter(int32_t tag)
{
    // Enter moves from code (4) to price (3), then to quantity (5), and from quantity it places
    // the order; any other tag does nothing.
    switch (tag) {
    case 4:
        gppriceText_->setFocus();
        break;
    case 3:
        gpnumText_->setFocus();
        break;
    case 5:
        doneButton_->setFocus();
        doneButtonClick();
        break;
    default:
        break;
    }
}

void ETradeWTView::getEsc(int32_t /*tag*/)
{
    // Esc closes only the quick-order form, and only when it has a delegate; the body form ignores
    // it.
    if (showType_ == 0 && showDelegate_)
        showDelegate_->closeFastWT();
}

void ETradeWTView::priceChange(bool up)
{
    // The tick is 0.01 with two decimals and 0.001 otherwise, and the price never goes below 0.
    // "10.00" stepped down gives "9.99"; an empty field counts as 0, so stepping up gives "0.01".
    const double tick = m_xsflag_ == 2 ? 0.01 : 0.001;
    const double value = std::max(0.0, gppriceText_->text().toDouble() + (up ? tick : -tick));
    gppriceText_->setText(QString::number(value, 'f', m_xsflag_ == 2 ? 2 : 3));
}

void ETradeWTView::numChange(bool up)
{
    // Unit 0 steps by 100, unit 1 by 1 and unit 2 by 10. The clamp keeps any other unit inside the
    // table, so unit 5 steps by 10.
    static constexpr int64_t steps[] = {100, 1, 10};
    const int64_t step = steps[std::clamp(m_ngzdw_, 0, 2)];
    int64_t value = std::max<int64_t>(0, gpnumText_->text().toLongLong() + (up ? step : -step));
    // A positive maximum caps the value. The request bound then applies: 2147483647 in general,
    // and 214748364 for unit 1.
    const int64_t maximum = maximumValue();
    if (maximum > 0 && maximum < value)
        value = maximum;
    // No further than the order request can carry.
    value = std::min(value, kMaxSentQuantity / (m_ngzdw_ == 1 ? 10 : 1));
    gpnumText_->setText(QString::number(value));
}

void ETradeWTView::allNumClick()
{
    const int64_t maximum = maximumValue();
    // A maximum below 1 leaves the quantity as it is.
    if (maximum >= 1)
        gpnumText_->setText(QString::number(maximum));
}

void ETradeWTView::priceTypeChosen(int index)
{
    m_nsjfsindex_ = index;
    // Index 0 is the limit order and any other index is a market order. On Shanghai, index 1 (code
    // 4) hides the price field.
    m_bsjwtflag_ = index > 0;
    layoutPriceRow(m_bsjwtflag_ ? PriceRow::Market : PriceRow::Limit);
}

void ETradeWTView::accountChosen(int index)
{
    const state::ClientInfo* client = eGetData()->clientinfos();
    // With no client state, or an index outside the accounts, the combo is emptied and ngdIndex_
    // keeps its value.
    if (!client || index < 0 || index >= client->gdinfos.gddms.size()) {
        showComboText(gddmCombobox_, QString());
        return;
    }
    ngdIndex_ = index;
    takeAccount(client->gdinfos.gddms.at(index));
}

// ---- The five-level table.

void ETradeWTView::dealPKArray(const ParseRecv& parser)
{
    struct Level {
        const char* name;
        int price;
        int volume;
    };
    // The ten levels run top to bottom from the fifth sell level to the first, then from the first
    // buy level to the fifth; each level names its price field id and its volume field id.
    static const Level levels[] = {{"卖五:", 934, 924}, {"卖四:", 933, 923}, {"卖三:", 932, 922}, {"卖二:", 931, 921},
                                   {"卖一:", 930, 920}, {"买一:", 910, 900}, {"买二:", 911, 901}, {"买三:", 912, 902},
                                   {"买四:", 913, 903}, {"买五:", 914, 904}};
    // The table is rebuilt from scratch on each answer, and every value comes from answer row 0.
    pkShowArray_->removeRows(0, pkShowArray_->rowCount());
    int row = 0;
    for (const Level& level : levels) {
        const QString price = platform::shownText(parser.getFieldData(0, level.price));
        auto* priceItem = new QStandardItem(price);
        const double value = parser.number(0, level.price);
        // A price above the previous close takes the Up colour, below it the Down colour, and
        // equal prices stay black.
        priceItem->setForeground(value > currClose_   ? platform::colours::Up
                                 : value < currClose_ ? platform::colours::Down
                                                      : QColor(Qt::black));
        auto* volumeItem = new QStandardItem(platform::shownText(parser.getFieldData(0, level.volume)));
        // The first five rows (the sell levels) show their volumes in blue and the five buy rows
        // in the Up colour.
        volumeItem->setForeground(row < 5 ? platform::colours::Blue : platform::colours::Up);
        pkShowArray_->appendRow({new QStandardItem(QString::fromUtf8(level.name)), priceItem, volumeItem});
        ++row;
    }
    update();
}

void ETradeWTView::singleClick(int row)
{
    if (row < 0 || row >= pkShowArray_->rowCount())
        return;
    // A click copies the clicked row's price column into the price field. setText does not emit
    // textEdited, so priceTyped_ is not set.
    gppriceText_->setText(pkShowArray_->item(row, 1)->text());
    gppriceText_->setFocus();
}

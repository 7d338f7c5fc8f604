/*
 * Runs the bar under a trade grid: six buttons pass their clicks to the grid delegate, and
 * showType_ chooses which other controls appear. setShowType lays out the kind. The dated kinds
 * (15, 57, 58, 60, 61) show a date range that is reset to the last kRangeDays days, and kind 15
 * adds a bank box in front of it. resetbarView then places either the funds lines (kind 6) or the
 * paging buttons and page text. Date and bank choices are written straight into the hub's
 * saveDate() and inputSave().
 */
#include "Classes/tradeui/ETradeFuncBarView.h"

#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/widgets/DateField.h"
#include "platform/Clock.h"
#include "platform/TextWidthCache.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace {

constexpr int kRangeDays = 7;
constexpr double kPageTextPoints = 18;
constexpr qreal kPageTextGap = 4;
// The date captions' text stands this far into its frame, clear of the
// control that ends where the frame starts (the bank box, the start date).
constexpr int kCaptionInset = 6;

bool isDatedKind(int32_t kind)
{
    // The kinds with a date range; the refresh button reads 查询 for these.
    return kind == 15 || kind == 57 || kind == 58 || kind == 60 || kind == 61;
}

// The kinds whose refresh button reads 刷新. Any other kind that is not dated keeps whatever text
// was set last.
bool isRefreshKind(int32_t kind)
{
    switch (kind) {
    case 2:
    case 6:
    case 7:
    case 10:
    case 11:
    case 12:
    case 59:
    case 100:
        return true;
    default:
        return false;
    }
}

int32_t yyyymmdd(const QDate& date)
{
    // Packs a date as the eight-digit number year*10000 + month*100 + day, which sorts in date
    // order.
    return date.year() * 10000 + date.month() * 100 + date.day();
}

QString fundsText(int currency, const state::st_zjgfinfo& funds)
{
    // Indexed by currency 0..2, the same index as the funds arrays. The second format shows three
    // decimals, and layoutFundsLines only passes 0 to 2.
    static const char* const formats[] = {
        "人民币: 余额:%.2f  可用:%.2f  可取:%.2f  股票市值:%.2f  资产:%.2f  盈亏:%.2f",
        "美  元 : 余额:%.3f  可用:%.3f  可取:%.3f  股票市值:%.3f  资产:%.3f  盈亏:%.3f",
        "港  币 : 余额:%.2f  可用:%.2f  可取:%.2f  股票市值:%.2f  资产:%.2f  盈亏:%.2f",
    };
    const auto c = size_t(currency);
    return QString::asprintf(formats[c], funds.ye[c], funds.keyong[c], funds.kqzj[c], funds.zsz[c], funds.zzc[c],
                             funds.fdyk[c]);
}

QLabel* textField(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    return label;
}

} // namespace

ETradeFuncBarView::ETradeFuncBarView(EGetData* hub, BarViewDelegate* grid, QWidget* parent)
    : EUBase(QRectF(), hub, parent), grid_(grid)
{
    // Tags 1 to 6 follow the titles: 1 to 4 page, 5 refreshes and 6 cancels.
    static const char* const titles[] = {"首页", "下页", "上页", "尾页", "刷新", "撤单"};
    for (int i = 0; i < 6; ++i) {
        auto* button = new QPushButton(QString::fromUtf8(titles[i]), this);
        button->setFocusPolicy(Qt::NoFocus);
        const int32_t tag = i + 1;
        // Page buttons go to the grid's paging; refresh and cancel to its delegate operation.
        connect(button, &QPushButton::clicked, this, [this, tag] {
            if (tag >= 5)
                grid_->getButtonClick(tag);
            else
                grid_->buttonClick(tag);
        });
        buttons_[size_t(i)] = button;
    }
    pageInfoLabel_ = textField(this);
    pageInfoLabel_->setFont(platform::arial(13));
    pageInfoLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel*& line : fundsLines_)
        line = textField(this);
    sDateLabel_ = textField(this);
    sDateLabel_->setText(QStringLiteral("起始日期:"));
    eDateLabel_ = textField(this);
    eDateLabel_->setText(QStringLiteral("终止日期:"));
    for (QLabel* caption : {sDateLabel_, eDateLabel_})
        caption->setIndent(kCaptionInset);
    for (QDateEdit** picker : {&sDate_, &eDate_}) {
        *picker = new DateField(this);
        (*picker)->setCalendarPopup(true);
        (*picker)->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    // Each date change is saved at once in yyyymmdd form.
    connect(sDate_, &QDateEdit::dateChanged, this,
            [this](const QDate& date) { eGetData()->saveDate().nStartDate = yyyymmdd(date); });
    connect(eDate_, &QDateEdit::dateChanged, this,
            [this](const QDate& date) { eGetData()->saveDate().nEndDate = yyyymmdd(date); });
    bankComboBox_ = new QComboBox(this);
    bankComboBox_->setEditable(false);
    bankComboBox_->setFocusPolicy(Qt::NoFocus);
    // activated comes only from the user's choice, so the programmatic setCurrentIndex in
    // chooseBank does not loop. A new bank re-queries as the refresh button (tag 5) does.
    connect(bankComboBox_, &QComboBox::activated, this, [this](int row) {
        chooseBank(row);
        grid_->getButtonClick(5);
    });
    // The bar starts with every child hidden until a kind is laid out.
    clearAllView();
}

void ETradeFuncBarView::place(QWidget* control, const QRectF& frame)
{
    platform::setBottomLeftFrame(control, frame);
    control->show();
}

void ETradeFuncBarView::clearAllView()
{
    // Hides every direct child, buttons included. The layout methods show again only what they
    // need.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->hide();
}

void ETradeFuncBarView::setShowType(int32_t kind)
{
    showType_ = kind;
    // The bank box is refilled before layout so that kind 15 shows the current list.
    if (kind == 15)
        fillBanks();
    layoutKindControls();
    if (isDatedKind(kind))
        resetDateRange();
}

void ETradeFuncBarView::layoutKindControls()
{
    clearAllView();
    if (isRefreshKind(showType_))
        refreshButton()->setText(QStringLiteral("刷新"));
    if (!isDatedKind(showType_))
        return;
    refreshButton()->setText(QStringLiteral("查询"));
    const qreal h = height();
    // For kind 15 the bank box takes 0 to 200, the start caption 200 to 270, its picker 270 to
    // 366, the end caption 376 to 446 and its picker 446 to 542. Other dated kinds start at 0.
    const qreal x0 = showType_ == 15 ? 200 : 0;
    if (showType_ == 15)
        place(bankComboBox_, QRectF(0, 0, 200, h));
    place(sDateLabel_, QRectF(x0, 2, 70, h - 8));
    place(sDate_, QRectF(x0 + 70, 2, 96, h - 4));
    place(eDateLabel_, QRectF(x0 + 176, 2, 70, h - 8));
    place(eDate_, QRectF(x0 + 246, 2, 96, h - 4));
}

void ETradeFuncBarView::resetDateRange()
{
    // Today as the clock has it now: a bar built before midnight lets the range end today.
    const QDateTime now = platform::Clock::instance().localNow();
    // Neither picker can pass today. The start is kRangeDays × 24 × 3600 seconds before now. Both
    // values are also written directly, because dateChanged does not fire when a date is set to
    // the value it already has.
    for (QDateEdit* picker : {sDate_, eDate_})
        picker->setMaximumDate(now.date());
    sDate_->setDate(now.addSecs(-kRangeDays * 24 * 3600).date());
    eDate_->setDate(now.date());
    eGetData()->saveDate().nStartDate = yyyymmdd(sDate_->date());
    eGetData()->saveDate().nEndDate = yyyymmdd(eDate_->date());
}

void ETradeFuncBarView::fillBanks()
{
    const state::ClientInfo* client = eGetData()->clientinfos();
    // Without a client state the box is emptied. Its signals are blocked while it is cleared and
    // filled.
    const QList<state::Yhxxmx> banks = client ? client->yhxxs.yhmxs : QList<state::Yhxxmx>();
    const QSignalBlocker quiet(bankComboBox_);
    bankComboBox_->clear();
    for (const state::Yhxxmx& bank : banks)
        bankComboBox_->addItem(bank.pickerText());
    if (banks.isEmpty())
        return;
    // A choice no longer in the list falls back to the first row.
    const qsizetype row = chosenBank_ ? banks.indexOf(*chosenBank_) : -1;
    chooseBank(int(row < 0 ? 0 : row));
}

void ETradeFuncBarView::chooseBank(int row)
{
    const state::ClientInfo* client = eGetData()->clientinfos();
    // An out-of-range row, or no client, keeps the previous choice and the previous
    // inputSave().yhdm.
    if (!client || row < 0 || row >= client->yhxxs.yhmxs.size())
        return;
    chosenBank_ = client->yhxxs.yhmxs[row];
    eGetData()->inputSave().yhdm = chosenBank_->yhdm;
    const QSignalBlocker quiet(bankComboBox_);
    bankComboBox_->setCurrentIndex(row);
}

void ETradeFuncBarView::forgetBank()
{
    // With the choice forgotten, the next fillBanks falls back to the first row.
    chosenBank_.reset();
    const QSignalBlocker quiet(bankComboBox_);
    bankComboBox_->clear();
}

void ETradeFuncBarView::resetbarView()
{
    if (showType_ == 6)
        layoutFundsLines();
    else
        layoutButtons();
}

void ETradeFuncBarView::layoutFundsLines()
{
    const state::ClientInfo* client = eGetData()->clientinfos();
    const state::st_zjgfinfo funds = client ? client->stzjgf : state::st_zjgfinfo();
    const qreal w = width();
    // Lines stack upward from the bottom, one per currency with positive total assets (zzc).
    // Example: with only renminbi and Hong Kong dollars positive, renminbi sits at height −
    // kLineHeight and Hong Kong dollars one line above; the dollar line is hidden.
    qreal y = height() - kLineHeight;
    for (int currency = 0; currency < 3; ++currency) {
        QLabel* line = fundsLines_[size_t(currency)];
        if (funds.zzc[size_t(currency)] <= 0) {
            line->hide();
            continue;
        }
        line->setText(fundsText(currency, funds));
        place(line, QRectF(0, y, w, kLineHeight));
        y -= kLineHeight;
    }
}

void ETradeFuncBarView::layoutButtons()
{
    const qreal h = height();
    // Buttons fill kButtonWidth slots from the right edge leftward. After the last one, x +
    // kButtonWidth is the left edge of the leftmost placed button.
    qreal x = width() - kButtonWidth;
    auto slot = [&](QPushButton* button) {
        place(button, QRectF(x, 2, kButtonWidth, h - 4));
        x -= kButtonWidth;
    };
    slot(refreshButton());
    if (showType_ == 7)
        slot(chedanButton());
    // With two pages only one step button shows: previous on the second page (index 1), next
    // otherwise. With three or more, next and previous are both placed, and the one that cannot
    // move is hidden. With 0, 1 or −1 pages neither shows.
    if (nmaxpage_ == 2) {
        QPushButton* shown = pageIndex_ == 1 ? prePageButton() : nextPageButton();
        (shown == prePageButton() ? nextPageButton() : prePageButton())->hide();
        slot(shown);
    } else if (nmaxpage_ >= 3) {
        slot(nextPageButton());
        slot(prePageButton());
        // A hidden button keeps its slot empty.
        if (pageIndex_ >= nmaxpage_ - 1)
            nextPageButton()->hide();
        else if (pageIndex_ == 0)
            prePageButton()->hide();
    } else {
        nextPageButton()->hide();
        prePageButton()->hide();
    }
    QString text;
    // −1 leaves the text empty. Otherwise, for example, page index 1 of 3 pages with 45 rows reads
    // 2/3页,共45条.
    if (nmaxpage_ == 0)
        text = QStringLiteral("共0条");
    else if (nmaxpage_ != -1)
        text = QStringLiteral("%1/%2页,共%3条").arg(pageIndex_ + 1).arg(nmaxpage_).arg(ntotalline_);
    const qreal textWidth =
        std::ceil(platform::TextWidthCache::instance().width(text, QStringLiteral("Arial"), kPageTextPoints));
    pageInfoLabel_->setText(text);
    // A small gap keeps the text off the button on its right.
    place(pageInfoLabel_, QRectF(x + kButtonWidth - kPageTextGap - textWidth, 2, textWidth, h - 4));
}

// Ignored key presses pass on to the parent widget.
void ETradeFuncBarView::keyPressEvent(QKeyEvent* event) { event->ignore(); }

void ETradeFuncBarView::drawRect(QPainter& painter, const QRectF& dirty)
{
    painter.fillRect(dirty, platform::colours::BarGrey);
}

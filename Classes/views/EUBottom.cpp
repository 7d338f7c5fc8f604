/*
 * Shows four index quotes and the connection state along the window's bottom. getDpData asks for
 * the combined quote of all eight codes in kIndexCodes, and OnReceiveData puts the answer into the
 * hub's codeinfo_data, sets dataFlag_ and repaints. drawRect then reads rows 0, 3, 6 and 7 of it
 * for the four slots. The tip label shows the quote site, a not-connected note or the
 * initialisation countdown; initFlag_ keeps showTips from overwriting the countdown and blocks
 * reconnects by click.
 */
#include "Classes/views/EUBottom.h"

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextStyle.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <array>

namespace {

constexpr float kBottomFontSize = 12;
constexpr qreal kSlotWidth = 200;
const QRectF kTipFrame(820, 0, 300, 20);
constexpr int32_t kMinuteView = 6001;

// row picks the slot's entry in codeinfo_data; gpcode and setcode are what a double click on the
// slot hands to getHQProcess.
struct IndexSlot {
    const char* title;
    int row;  // in codeinfo_data
    const char* gpcode;
    int32_t setcode;
};
// Each slot is kSlotWidth wide from x 200 × i: a 30-wide title, then 170 for the values. The four
// slots fill x 0 to 800, and the tip field starts to their right at 820.
constexpr std::array<IndexSlot, 4> kSlots{{{"上证", 0, "999999", 1},
                                           {"深证", 3, "399001", 0},
                                           {"中小", 6, "399005", 0},
                                           {"创业", 7, "399006", 0}}};

QColor colourAgainstClose(const state::SinHqInfo& row)
{
    if (row.nowP > row.closeP)
        return platform::colours::Up;
    if (row.nowP < row.closeP)
        return platform::colours::Down;
    return Qt::black;
}

} // namespace

EUBottom::EUBottom(const QRectF& frame, EGetData* theData, QWidget* parent) : StatusBarScreen(frame, theData, parent)
{
    tipField_ = new QLabel(this);
    tipField_->setTextFormat(Qt::PlainText);
    QFont font = platform::arial(kBottomFontSize);
    tipField_->setFont(font);
    QPalette palette = tipField_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    tipField_->setPalette(palette);
    tipField_->setAutoFillBackground(false);
    // Clicks on the tip area belong to the bar.
    tipField_->setAttribute(Qt::WA_TransparentForMouseEvents);
    platform::setBottomLeftFrame(tipField_, kTipFrame);
}

// 1120 × 20: the right edge of kTipFrame (820 + 300) and its height.
QSize EUBottom::minimumSizeHint() const { return QSize(int(kTipFrame.right()), int(kTipFrame.height())); }

void EUBottom::getDpData()
{
    sendHqRequest(EGetData::getCombHQReq(QString::fromLatin1(kIndexCodes), kIndexCount), 1);
}

void EUBottom::OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult)
{
    // Function 4603 is taken under any request index, and the parsed rows replace codeinfo_data
    // whole rather than being merged into it.
    routeHqAnswer(FuncID, reqIndex, HqResult, {{4603, HqRoute::kAnyIndex, [this](const state::HqResultData& answer) {
                                                     QList<state::SinHqInfo> rows;
                                                     EGetData::getCombHQAns(rows, answer);
                                                     eGetData()->codeinfo_data() = rows;
                                                     dataFlag_ = true;
                                                     update();
                                                 }}});
}

void EUBottom::drawRect(QPainter& painter, const QRectF& dirty)
{
    painter.fillRect(dirty, platform::colours::StatusBarGrey);
    labels_.clear();
    slots_.clear();
    for (size_t i = 0; i < kSlots.size(); ++i)
        labels_.append({QString::fromUtf8(kSlots[i].title), Qt::black, QRectF(kSlotWidth * qreal(i), 0, 30, 20)});
    const QList<state::SinHqInfo>& rows = eGetData()->codeinfo_data();
    if (dataFlag_) {
        // The loop stops at the first slot whose row the answer lacks. With 5 rows, slots 0 and 1
        // (rows 0 and 3) are drawn, and slot 2 (row 6) ends it.
        for (size_t i = 0; i < kSlots.size() && kSlots[i].row < rows.size(); ++i) {
            const state::SinHqInfo& row = rows.at(kSlots[i].row);
            // Three two-decimal values, three spaces apart, with a percent sign after the last:
            // 3000.5, 12.3 and 0.41 give 3000.50   12.30   0.41%.
            const QString text = QString::asprintf("%.2f   %.2f   %.2f", double(row.nowP), double(row.zad),
                                                   double(row.zaf)) + QLatin1Char('%');
            slots_.append({text, colourAgainstClose(row), QRectF(kSlotWidth * qreal(i) + 30, 0, 170, 20)});
        }
    }
    for (const QList<ViewLabel>* list : {&labels_, &slots_})
        for (const ViewLabel& label : *list)
            drawViewLabel(painter, label.text, label.rect, platform::getAttributes(platform::ArialName, kBottomFontSize, label.colour, 0),
                          height());
}

void EUBottom::showTips()
{
    // While connected, the tip shows the login site's name when there is one and otherwise keeps
    // its text. While not connected, it says so only outside initialisation, so the countdown
    // stays up.
    if (eGetData()->g_pEComm()->connFlag()) {
        connFlag_ = true;
        if (const std::optional<state::TradeSite> site = eGetData()->GetHqLoginSite(true))
            setTips(QStringLiteral("行情主站_") + site->sname);
        return;
    }
    connFlag_ = false;
    if (!initFlag_)
        setTips(QStringLiteral("未连接到行情主站"));
}

void EUBottom::setTips(const QString& text) { tipField_->setText(text); }

void EUBottom::showCountdown()
{
    setTips(QStringLiteral("行情主站正在初始化，请耐心等待%1秒......").arg(theRepeatCount_));
}

void EUBottom::showInitTips()
{
    initFlag_ = true;
    theRepeatCount_ = 300;
    showCountdown();
}

void EUBottom::showRefreshTips() { showCountdown(); }

void EUBottom::showAfterInitTips()
{
    initFlag_ = false;
    setTips(QStringLiteral("正在尝试重新连接....."));
}

void EUBottom::mousePressEvent(QMouseEvent* /*event*/) { clicks_.pressed(false); }

void EUBottom::mouseDoubleClickEvent(QMouseEvent* event) { clicks_.pressed(event->button() == Qt::LeftButton); }

void EUBottom::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int count = clicks_.released();
    // The bar lies at the window's left edge: x in the window is x in the bar.
    const qreal x = event->scenePosition().x();
    EComm* comm = eGetData()->g_pEComm();
    // Tested on every left release, single or double: x between 800 and 1100, no connection by
    // either flag, and no initialisation under way.
    if (x > 800 && x < 1100 && !connFlag_ && !comm->bconnflag() && !initFlag_) {
        setTips(QStringLiteral("正在尝试重新连接......"));
        comm->setNtimeoutnum(1);
        if (operProcessDelegate())
            operProcessDelegate()->startReconnect();
    }
    // Only a double click inside the slots goes on. x 450 gives slot 2, while x 800 gives slot 4,
    // which matches no slot.
    if (count != 2 || x > 800 || x < 0)
        return;
    const auto slot = size_t(x / kSlotWidth);
    if (slot < kSlots.size() && operProcessDelegate())
        operProcessDelegate()->getHQProcess(QString::fromLatin1(kSlots[slot].gpcode), kSlots[slot].setcode,
                                            kMinuteView, 1, -1);
}

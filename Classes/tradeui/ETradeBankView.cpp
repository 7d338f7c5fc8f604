#include "Classes/tradeui/ETradeBankView.h"

#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/tradeui/TradeScreenSupport.h"
#include "Classes/widgets/CustomSecureTextField.h"
#include "Classes/widgets/SecretInputRule.h"
#include "Classes/widgets/customTextFieldFormatter.h"
#include "platform/AlertService.h"
#include "platform/Scheduler.h"
#include "platform/ShownText.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int32_t kTransferIn = 10;
constexpr int32_t kTransferOut = 11;
constexpr int32_t kBankBalance = 13;
constexpr qreal kRowHeight = 25;
constexpr int16_t kBrokerWithBankSerial = 28;

// Field tags and the alert tags that name a field.
enum : int32_t { kConfirmTag = 0, kBankTag = 1, kBankPasswordTag = 2, kFundsPasswordTag = 3, kAmountTag = 4 };
enum : int32_t { kFundsField = 4, kBankPasswordField = 5, kAmountField = 6 };

// The row kept as a value is the same bank account when code, account and
// currency agree; its rules may change with a new bank list.
bool sameAccount(const state::Yhxxmx& a, const state::Yhxxmx& b)
{
    return a.yhdm == b.yhdm && a.yhzh == b.yhzh && a.nbz == b.nbz;
}

bool needsFundsPassword(int32_t flag) { return flag != 0 && flag != 2; }
bool needsBankPassword(int32_t flag) { return flag != 0 && flag != 1; }

int32_t indexOrZero(const QStringList& words, const QString& text)
{
    return int32_t(std::max<qsizetype>(words.indexOf(text), 0));
}

} // namespace

ETradeBankView::ETradeBankView(const QRectF& frame, EGetData* theData, QWidget* parent)
    : EUBase(frame, theData, parent),
      moneyTypeArray_{QStringLiteral("人民币"), QStringLiteral("美元"), QStringLiteral("港币")},
      zzfxArray_{QStringLiteral("银行转证券(转入)"), QStringLiteral("证券转银行(转出)")},
      viewRect_(frame)
{
    // The panel's background shows through: the screen draws nothing itself.
    setDrawFlag(false);
    TradeScreenSupport::registerWithTradeRouter(*this);
    buildControls();
}

// ---- Controls and layout.

QComboBox* ETradeBankView::makeBox(int32_t tag)
{
    auto* box = new QComboBox(this);
    box->setEditable(false);
    box->setProperty("tag", tag);
    connect(box, &QComboBox::activated, this, [this, box](int index) { comboBoxSelectionDidChange(box, index); });
    return box;
}

CustomSecureTextField* ETradeBankView::makeSecretField(int32_t tag)
{
    auto* field = new CustomSecureTextField(this);
    field->setTag(tag);
    field->setFocusDelegate(this);
    field->setValidator(new SecretInputRule(field));
    return field;
}

void ETradeBankView::buildControls()
{
    zzfsLabel_ = TradeScreenSupport::makeCaption(this, QStringLiteral("转账方式:"));
    xzyhLabel_ = TradeScreenSupport::makeCaption(this, QStringLiteral("选择银行:"));
    zjmmLabel_ = TradeScreenSupport::makeCaption(this, QStringLiteral("资金密码:"));
    yhmmLabel_ = TradeScreenSupport::makeCaption(this, QStringLiteral("银行密码:"));
    zzjeLabel_ = TradeScreenSupport::makeCaption(this, QStringLiteral("转账金额:"));
    xzbzLabel_ = TradeScreenSupport::makeCaption(this, QStringLiteral("选择币种:"));
    yhyeLabel_ = TradeScreenSupport::makeCaption(this, QStringLiteral("银行余额:"));

    zzfsComboBox_ = makeBox(1);
    zzfsComboBox_->addItems(zzfxArray_);
    xzyhComboBox_ = makeBox(2);
    xzbzComboBox_ = makeBox(3);
    xzbzComboBox_->addItems(moneyTypeArray_);

    zjmmText_ = makeSecretField(kFundsField);
    yhmmText_ = makeSecretField(kBankPasswordField);
    zzjeText_ = new CustonTextField(this);
    zzjeText_->setTag(kAmountField);
    zzjeText_->setFocusDelegate(this);
    auto* amountFormatter = new customTextFieldFormatter(zzjeText_);
    amountFormatter->setShowDot(true);
    zzjeText_->setValidator(amountFormatter);

    yhyeText_ = new QLineEdit(this);
    yhyeText_->setReadOnly(true);
    yhyeText_->setFocusPolicy(Qt::NoFocus);
    yhyeText_->setFont(platform::arial(15));

    doneButton_ = new QPushButton(QStringLiteral("转账"), this);
    connect(doneButton_, &QPushButton::clicked, this, &ETradeBankView::doneButtonClick);

    // Nothing shows before the first layout.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        placeRow(nullptr, control, std::nullopt);
}

void ETradeBankView::setFrame(const QRectF& frame)
{
    EUBase::setFrame(frame);
    viewRect_ = frame;
}

void ETradeBankView::placeRow(QLabel* caption, QWidget* control, std::optional<qreal> y)
{
    if (caption) {
        platform::setBottomLeftFrame(caption, y ? QRectF(30, *y, 70, kRowHeight) : QRectF());
        caption->setVisible(y.has_value());
    }
    platform::setBottomLeftFrame(control, y ? QRectF(100, *y, 250, kRowHeight) : QRectF());
    control->setVisible(y.has_value());
}

void ETradeBankView::fillBankBox()
{
    const QSignalBlocker quiet(xzyhComboBox_);
    xzyhComboBox_->clear();
    const QList<state::Yhxxmx>* banks = bankList();
    if (!banks)
        return;
    for (const state::Yhxxmx& bank : *banks) {
        xzyhComboBox_->addItem(bank.pickerText());
        if (m_pyhmx_ && sameAccount(bank, *m_pyhmx_))
            xzyhComboBox_->setCurrentIndex(xzyhComboBox_->count() - 1);
    }
}

void ETradeBankView::dealOutLook()
{
    if (tag_ != kTransferIn && tag_ != kTransferOut && tag_ != kBankBalance)
        return;
    const bool transfer = tag_ != kBankBalance;
    const state::Yhxxmx bank = chosenBank().value_or(m_pyhmx_.value_or(state::Yhxxmx{}));
    const int32_t flag = passwordFlag(bank);
    qreal y = viewRect_.height() - 40;
    auto rowIf = [&y](QLabel* caption, QWidget* control, bool shown) {
        placeRow(caption, control, shown ? std::optional<qreal>(y) : std::nullopt);
        if (shown)
            y -= kRowHeight;
    };

    {
        const QSignalBlocker quiet(zzfsComboBox_);
        zzfsComboBox_->setCurrentIndex(tag_ == kTransferOut ? 1 : 0);
    }
    rowIf(zzfsLabel_, zzfsComboBox_, transfer);
    fillBankBox();
    rowIf(xzyhLabel_, xzyhComboBox_, true);
    zjmmText_->clear();
    yhmmText_->clear();
    zzjeText_->clear();
    rowIf(zjmmLabel_, zjmmText_, needsFundsPassword(flag));
    rowIf(yhmmLabel_, yhmmText_, needsBankPassword(flag));
    if (m_bselbz_) {
        const QSignalBlocker quiet(xzbzComboBox_);
        xzbzComboBox_->setCurrentIndex(bank.nbz >= 0 && bank.nbz < 3 ? bank.nbz : 0);
    }
    rowIf(xzbzLabel_, xzbzComboBox_, m_bselbz_);
    const qreal lastRow = y;
    rowIf(zzjeLabel_, zzjeText_, transfer);
    rowIf(yhyeLabel_, yhyeText_, !transfer);

    doneButton_->setText(transfer ? QStringLiteral("转 账") : QStringLiteral("查 询"));
    platform::setBottomLeftFrame(doneButton_, QRectF(280, lastRow - 30, 70, kRowHeight));
    doneButton_->setVisible(true);

    // The Tab chain: the passwords shown, then the amount or the button.
    QList<QWidget*> chain;
    if (needsFundsPassword(flag))
        chain << zjmmText_;
    if (needsBankPassword(flag))
        chain << yhmmText_;
    QWidget* last = transfer ? static_cast<QWidget*>(zzjeText_) : doneButton_;
    chain << last;
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    chain.front()->setFocus();
}

// ---- Boxes and keys.

void ETradeBankView::comboBoxSelectionDidChange(QComboBox* box, int index)
{
    cleanscreen();
    if (box == zzfsComboBox_) {
        tag_ = index == 1 ? kTransferOut : kTransferIn;
        dealOutLook();
    } else if (box == xzyhComboBox_) {
        const QList<state::Yhxxmx>* banks = bankList();
        if (banks && index >= 0 && index < banks->size())
            m_pyhmx_ = banks->at(index);
        dealOutLook();
    }
}

void ETradeBankView::getEnter(int32_t tag)
{
    const int32_t flag = passwordFlag(chosenBank().value_or(m_pyhmx_.value_or(state::Yhxxmx{})));
    const bool transfer = tag_ != kBankBalance;
    auto runButton = [this] {
        doneButton_->setFocus();
        doneButtonClick();
    };
    switch (tag) {
    case kFundsField:
        // On to the bank password whenever its row shows (a negative rule too).
        if (needsBankPassword(flag))
            yhmmText_->setFocus();
        else if (transfer)
            zzjeText_->setFocus();
        else
            runButton();
        break;
    case kBankPasswordField:
        if (transfer)
            zzjeText_->setFocus();
        else
            runButton();
        break;
    case kAmountField:
        runButton();
        break;
    default:
        break;
    }
}

int32_t ETradeBankView::GetBzIndex(const QString& text) const { return indexOrZero(moneyTypeArray_, text); }

int32_t ETradeBankView::GetZzfxIndex(const QString& text) const { return indexOrZero(zzfxArray_, text); }

// ---- The chosen bank.

const QList<state::Yhxxmx>* ETradeBankView::bankList() const
{
    const state::ClientInfo* client = eGetData() ? eGetData()->clientinfos() : nullptr;
    return client ? &client->yhxxs.yhmxs : nullptr;
}

std::optional<state::Yhxxmx> ETradeBankView::chosenBank() const
{
    const QList<state::Yhxxmx>* banks = bankList();
    if (!banks || !m_pyhmx_)
        return std::nullopt;
    for (const state::Yhxxmx& bank : *banks)
        if (sameAccount(bank, *m_pyhmx_))
            return bank;
    return std::nullopt;
}

int32_t ETradeBankView::passwordFlag(const state::Yhxxmx& bank) const
{
    switch (tag_) {
    case kTransferIn:
        return bank.nzrmmflag;
    case kTransferOut:
        return bank.nzcmmflag;
    default:
        return bank.nyemmflag;
    }
}

int32_t ETradeBankView::currencyIndex(const state::Yhxxmx& bank) const
{
    return m_bselbz_ ? GetBzIndex(xzbzComboBox_->currentText()) : bank.nbz;
}

void ETradeBankView::onviewWillAppear()
{
    if (!chosenBank()) {
        const QList<state::Yhxxmx>* banks = bankList();
        m_pyhmx_ = banks && !banks->isEmpty() ? std::optional(banks->front()) : std::nullopt;
    }
    if (!m_pyhmx_) {
        platform::runAlert(QStringLiteral("未查到可用银行信息"));
        return;
    }
    dealOutLook();
}

// ---- Checks, confirmation and requests.

void ETradeBankView::doneButtonClick()
{
    if (eGetData())
        eGetData()->jyhasoper();
    if (!m_bbusy_)
        doYzzz();
}

void ETradeBankView::doYzzz()
{
    if (m_bbusy_)
        return;
    const std::optional<state::Yhxxmx> bank = chosenBank();
    if (!bank) {
        alert(QStringLiteral("没有对应的银行信息"), kBankTag);
        return;
    }
    const int32_t flag = passwordFlag(*bank);
    if (needsBankPassword(flag) && yhmmText_->text().isEmpty()) {
        alert(QStringLiteral("请输入银行密码"), kBankPasswordTag);
        return;
    }
    if (needsFundsPassword(flag) && zjmmText_->text().isEmpty()) {
        alert(QStringLiteral("请输入资金密码"), kFundsPasswordTag);
        return;
    }
    platform::Scheduler::instance().singleShot(0, [this] { doYzzz1(); }, this);
}

void ETradeBankView::doYzzz1()
{
    if (tag_ == kBankBalance) {
        askBalance();
        return;
    }
    const QString amount = zzjeText_->text();
    if (amount.isEmpty() || amount.toDouble() == 0) {
        alert(QStringLiteral("请输入转账金额"), kAmountTag);
        return;
    }
    const std::optional<state::Yhxxmx> bank = chosenBank();
    const QString currency = bank ? EGetData::GetBzDesc(bank->GetBzStr()) : QString();
    const QString text = tag_ == kTransferOut
                             ? QStringLiteral("请确认以下信息:\r\r操作类别:   证券转银行(转出)\r银      行:   %1\r"
                                              "转出金额:   %2 %3\r")
                             : QStringLiteral("请确认以下信息:\r\r操作类别:   银行转证券(转入)\r银      行:   %1\r"
                                              "转入金额:   %2 %3\r");
    const int result = platform::runAlert(text.arg(bank ? bank->yhmc : QString(), amount, currency),
                                          {QStringLiteral("确定"), QStringLiteral("取消")}, QStringLiteral("转帐提示"));
    handleResult(result, kConfirmTag);
}

void ETradeBankView::askBalance()
{
    startanimate();
    const std::optional<state::Yhxxmx> bank = chosenBank();
    if (!bank) {
        stopanimate();
        alert(QStringLiteral("没有对应的银行信息"), kBankTag);
        return;
    }
    if (!TradeScreenSupport::unlockedOrAlerted(*eGetData())) {
        stopanimate();
        return;
    }
    send([&](EGetData& hub, uint64_t session) {
        return hub.sendTradeBankData(kBalance, int16_t(tradeindex()), session, zjmmText_->text(), 0, bank->yhdm,
                                     yhmmText_->text(), QString(), bank->yhzh, currencyIndex(*bank));
    });
}

void ETradeBankView::doYzzz2()
{
    const std::optional<state::Yhxxmx> bank = chosenBank();
    if (!bank) {
        alert(QStringLiteral("没有对应的银行信息"), kBankTag);
        stopanimate();
        return;
    }
    if (!TradeScreenSupport::unlockedOrAlerted(*eGetData())) {
        stopanimate();
        return;
    }
    startanimate();
    send([&](EGetData& hub, uint64_t session) {
        return hub.sendTradeBankData(kTransfer, int16_t(tradeindex()), session, zjmmText_->text(),
                                     tag_ == kTransferOut ? 1 : 0, bank->yhdm, yhmmText_->text(), zzjeText_->text(),
                                     bank->yhzh, currencyIndex(*bank));
    });
}

void ETradeBankView::QueryYhye()
{
    const std::optional<state::Yhxxmx> bank = chosenBank();
    if (!bank) {
        endPoll();
        return;
    }
    startanimate();
    const bool sent = send([&](EGetData& hub, uint64_t session) {
        return hub.sendTradeBankData2(kBalancePoll, int16_t(tradeindex()), session, zjmmText_->text(), 0, bank->yhdm,
                                      yhmmText_->text(), QString(), bank->yhzh, currencyIndex(*bank), 1, stryhlsh_);
    });
    if (!sent)
        stryhlsh_.clear();
}

bool ETradeBankView::send(const std::function<bool(EGetData& hub, uint64_t session)>& builder)
{
    EGetData* hub = eGetData();
    const bool sent = hub && builder(*hub, hub->inputSave().sessionID);
    if (!TradeScreenSupport::sentOrAlerted(sent))
        stopanimate();
    return sent;
}

// ---- Alerts and focus.

void ETradeBankView::alert(const QString& text, int32_t tag) { handleResult(platform::runAlert(text), tag); }

void ETradeBankView::handleResult(int result, int32_t tag)
{
    if (result != 1) {
        stopanimate();
        return;
    }
    if (tag == kConfirmTag)
        doYzzz2();
    else
        platform::Scheduler::instance().singleShot(TradeScreenSupport::kFocusDelayMs, [this, tag] { dealErrorFocus(tag); }, this);
}

void ETradeBankView::dealErrorFocus(int32_t tag)
{
    switch (tag) {
    case kBankTag:
        xzyhComboBox_->setFocus();
        break;
    case kBankPasswordTag:
        yhmmText_->setFocus();
        break;
    case kFundsPasswordTag:
        zjmmText_->setFocus();
        break;
    case kAmountTag:
        zzjeText_->setFocus();
        break;
    default:
        break;
    }
}

// ---- Busy state.

void ETradeBankView::startanimate()
{
    m_bbusy_ = true;
    for (QWidget* control : std::initializer_list<QWidget*>{doneButton_, zjmmText_, yhmmText_, zzjeText_,
                                                            zzfsComboBox_, xzyhComboBox_, xzbzComboBox_})
        control->setEnabled(false);
}

void ETradeBankView::stopanimate()
{
    for (QWidget* control : std::initializer_list<QWidget*>{doneButton_, zjmmText_, yhmmText_, zzjeText_,
                                                            zzfsComboBox_, xzyhComboBox_, xzbzComboBox_})
        control->setEnabled(true);
    m_bbusy_ = false;
}

void ETradeBankView::clearPasswords()
{
    zjmmText_->clear();
    yhmmText_->clear();
}

void ETradeBankView::cleanscreen()
{
    clearPasswords();
    yhyeText_->clear();
    zzjeText_->clear();
}

void ETradeBankView::endPoll()
{
    clearPasswords();
    stopanimate();
    stryhlsh_.clear();
}

// ---- Answers.

bool ETradeBankView::OnReceiveData(int32_t reqIndex, ParseRecv& parser)
{
    if (eGetData())
        TradeScreenSupport::adoptSession(*eGetData(), parser);
    switch (reqIndex) {
    case kTransfer:
        onTransferAnswer(parser);
        break;
    case kBalance:
        onBalanceAnswer(parser);
        break;
    case kBalancePoll:
        onPollAnswer(parser);
        break;
    default:
        break;
    }
    return true;
}

void ETradeBankView::onTransferAnswer(const ParseRecv& parser)
{
    if (TradeScreenSupport::endedByConnection(parser)) {
        // The bank may have moved the money: the transfer query tells.
        alert(QStringLiteral("转帐请求未完成,原因:\r%1\r\r请在转帐查询中查看转帐结果!").arg(parser.psErrorData),
              kBankTag);
    } else if (parser.bsucflag) {
        clearPasswords();
        zzjeText_->clear();
        const QString serial = parser.getFieldData(0, 1106);
        const state::ClientInfo* client = eGetData() ? eGetData()->clientinfos() : nullptr;
        QString message = parser.getFieldData(0, 149);
        if (!serial.isEmpty())
            message = client && client->m_nQsbs == kBrokerWithBankSerial
                          ? QStringLiteral("银行流水号%1,请在转帐查询中查看转帐结果").arg(serial)
                          : QStringLiteral("转帐请求已提交,请在转帐查询中查看转帐结果!流水号:%1").arg(serial);
        alert(message, kBankTag);
        cleanscreen();
    } else if (parser.btipflag) {
        const QString reason = parser.psErrorData.isEmpty() ? QStringLiteral("转账失败") : parser.psErrorData;
        alert(QStringLiteral("转帐请求失败,证券系统返回的原因:\r%1").arg(reason), kBankTag);
    }
    stopanimate();
}

void ETradeBankView::onBalanceAnswer(const ParseRecv& parser)
{
    if (parser.bsucflag && !TradeScreenSupport::endedByConnection(parser)) {
        clearPasswords();
        yhyeText_->setText(platform::shownText(parser.getFieldData(0, 1109)));
        QString message = parser.getFieldData(0, 149);
        message.replace(QLatin1String("\\r\\n"), QLatin1String("\r"));
        if (!message.isEmpty())
            alert(message, kBankTag);
    } else if (parser.btipflag || TradeScreenSupport::endedByConnection(parser)) {
        yhyeText_->setText(parser.psErrorData.isEmpty() ? QStringLiteral("查询失败")
                                                        : platform::shownText(parser.psErrorData));
    }
    stopanimate();
}

void ETradeBankView::onPollAnswer(const ParseRecv& parser)
{
    if (parser.bsucflag && parser.getFieldData(0, 113) != QLatin1String("1")) {
        yhyeText_->setText(platform::shownText(parser.getFieldData(0, 1109)));
        endPoll();
        return;
    }
    if (nyhyecount_-- > 1) {
        platform::Scheduler::instance().singleShot(kPollDelayMs, [this] { QueryYhye(); }, this);
        return;
    }
    endPoll();
    alert(QStringLiteral("银行余额查询超时"), kBankTag);
}

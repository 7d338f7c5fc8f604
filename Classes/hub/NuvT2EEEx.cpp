#include "Classes/hub/NuvT2EEEx.h"

#include "Classes/hub/EGetData.h"
#include "Classes/hub/SSLDelegate.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/trade/ParseRecv.h"
#include "platform/AlertService.h"
#include "platform/Scheduler.h"
#include "platform/Wipe.h"

#include <QRegularExpression>

namespace {

constexpr int16_t kTouchIndex = 98;
constexpr int16_t kShakeIndex = 99;
const QString kExchangeSign = QStringLiteral("I");

} // namespace

NuvT2EEEx::NuvT2EEEx(EGetData* hub, QObject* parent)
    : QObject(parent), m_t2ee_(std::make_unique<NuvT2EE>()), eGetData_(hub)
{
    if (ETradeComm* connection = hub ? hub->tradeComm() : nullptr)
        windindex_ = connection->areceiver().SetWinobjs(this);
}

NuvT2EEEx::~NuvT2EEEx() = default;

void NuvT2EEEx::StartSSLShake()
{
    ++run_;
    step_ = Step::Waiting98;
    if (!eGetData_)
        return;
    eGetData_->ResetDesKey();
    if (!eGetData_->sendTradeQueryData(kTouchIndex, int16_t(windindex_), 0))
        failDropped();
}

void NuvT2EEEx::failDropped()
{
    const uint32_t run = run_;
    platform::Scheduler::instance().singleShot(
        0,
        [this, run] {
            if (run == run_ && step_ != Step::Idle)
                fail(QStringLiteral("-100"));
        },
        this);
}

bool NuvT2EEEx::OnReceiveData(int32_t reqIndex, ParseRecv& parser)
{
    if (!parser.IsTimeOut() && eGetData_)
        eGetData_->SetSessionID(parser.sessionID);
    // Answers for another request, or for a step this exchange is not at
    // (a late one after a time-out ended it), change nothing.
    const bool awaited =
        (reqIndex == kTouchIndex && step_ == Step::Waiting98) || (reqIndex == kShakeIndex && step_ == Step::Waiting99);
    if (!awaited)
        return true;
    if (parser.psErrorSign != kExchangeSign) {
        fail(parser.psErrorNum);
        return true;
    }
    if (reqIndex == kTouchIndex)
        onServerKey(parser.psErrorData);
    else
        onSessionKey(parser.psErrorData);
    return true;
}

void NuvT2EEEx::onServerKey(const QString& text)
{
    // "type=<bits>&pkey=<server key text>", the size one to four digits.
    static const QRegularExpression form(QStringLiteral("^type=([0-9]{1,4})&pkey=(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        fail();
        return;
    }
    const QString clientKey = m_t2ee_->GetSecrityKey(match.captured(1).toInt(), match.captured(2).toLatin1());
    if (clientKey.isEmpty()) {
        fail();
        return;
    }
    step_ = Step::Waiting99;
    if (!eGetData_->sendTradeWTData(kShakeIndex, int16_t(windindex_), 0, clientKey))
        failDropped();
}

void NuvT2EEEx::onSessionKey(const QString& text)
{
    static const QString marker = QStringLiteral("Key=");
    const qsizetype at = text.indexOf(marker);
    QByteArray key = at < 0 ? QByteArray() : m_t2ee_->GetDeskey(text.mid(at + marker.size()).toLatin1());
    if (key.isEmpty()) {
        fail();
        return;
    }
    eGetData_->SetDesKey(QByteArrayView(key));
    platform::wipe(key);
    step_ = Step::Idle;
    if (mydelegate_)
        mydelegate_->StartLogin(true);
}

void NuvT2EEEx::fail(const QString& errorNumber)
{
    step_ = Step::Idle;
    NuvT2EE::wipeKeys();
    const bool reloginsOwn = m_breloginflag_ && (errorNumber == u"-100" || errorNumber == u"-101");
    if (!reloginsOwn) {
        const QPointer<NuvT2EEEx> self(this);
        platform::runAlert(QStringLiteral("连接交易中心超时或网络已断开"), {QStringLiteral("确定")},
                           QStringLiteral("提示"));
        if (!self)
            return;
    }
    if (mydelegate_)
        mydelegate_->StartLogin(false);
}

/*
 * Runs the one market-data connection. AsyncSendData frames a request and either queues it behind
 * the one in flight or starts a connect, and writeFirst writes the queue's head. The feed's
 * callbacks (awaits, handleAnswer) match answers by receiver and request index before handing them
 * to areceiver_. A one-second check times out the job, remembers its indexes for a late answer
 * and, on a later turn, reports a failure and may open a reconnect alert. brecvingflag_,
 * bconnflag_ and connFlag_ are read on every path, and m_nobjIndex/m_nreqIndex name the current
 * job.
 */
#include "Classes/hq/EComm.h"

#include "Classes/net/DottedIPv4.h"
#include "Classes/net/SystemMenuDelegate.h"
#include "Classes/net/getdataDelegate.h"
#include "platform/AlertService.h"
#include "platform/Clock.h"
#include "platform/Logging.h"

#include <QtEndian>
#include <algorithm>
#include <utility>

namespace {

const QString kTipTitle = QStringLiteral("提示");
const QString kOk = QStringLiteral("确定");

// Appends value as two little-endian bytes; 0x1234 becomes 0x34 then 0x12.
void putU16(QByteArray& bytes, uint16_t value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

} // namespace

// The feed reaches back into this object: awaits decides whether an answer is wanted, handleAnswer
// takes it, and holdBytes pauses or resumes reading on link_. link_'s callbacks drive the connect,
// tunnel, refusal and disconnect handling.
EComm::EComm(QObject* parent)
    : QObject(parent),
      recvdata({.awaited = [this](const HqAnswerAssembler::Head& head) { return awaits(head); },
                .answer = [this](const HqAnswerAssembler::Answer& answer, bool good) { handleAnswer(answer, good); },
                .holdBytes = [this](bool hold) { hold ? link_.holdReading() : link_.resumeReading(); }}),
      link_(SocketLink::Close::AfterPendingWrites, lcHq,
            {.connected = [this] { onConnected(); },
             .tunnelTarget = [this] { return tunnelTarget(); },
             .tunnelUp = [this] { sendnextreq(); },
             .tunnelRefused = [this] { refuseTunnel(); },
             .bytes = [this](const QByteArray& bytes) { recvdata.take(bytes); },
             .disconnected = [this] { onDisconnected(); }},
            kReadLimit)
{
    sendqueue.reserve(100);
    m_sendtime = nowSeconds();
    // Time-out accounting goes on while an alert is open.
    timeoutCheck_ = platform::Scheduler::instance().repeatingThroughAlerts(1000, [this] { checkTimeOut(); }, this);
}

EComm::~EComm() { platform::Scheduler::instance().cancel(timeoutCheck_); }

// menuObject_ is a QPointer, so the delegate is returned only while its QObject lives.
SystemMenuDelegate* EComm::menuDelegate() const { return menuObject_ ? menuDelegate_ : nullptr; }

void EComm::setMenuDelegate(SystemMenuDelegate* delegate)
{
    menuDelegate_ = delegate;
    // A delegate that is not a QObject leaves menuObject_ null, so menuDelegate() returns null for
    // it.
    menuObject_ = dynamic_cast<QObject*>(delegate);
}

// Integer division drops the milliseconds: 12 345 ms gives 12.
int64_t EComm::nowSeconds() const { return platform::Clock::instance().monotonicMs() / 1000; }

bool EComm::viaProxy() const { return mygetDataDelegate_ && mygetDataDelegate_->IsHttpProxyWork(); }

// Byte 0 is 0, then objIndex and reqIndex as little-endian 16-bit values, then byte 1, then the
// body size twice. Example: objIndex 3, reqIndex 7 and a 20-byte body give 00 03 00 07 00 01 14 00
// 14 00, followed by the body.
QByteArray EComm::frame(const QByteArray& body, int16_t objIndex, int16_t reqIndex)
{
    QByteArray bytes;
    bytes.reserve(kRequestHeaderLength + body.size());
    bytes.append('\0');
    putU16(bytes, uint16_t(objIndex));
    putU16(bytes, uint16_t(reqIndex));
    bytes.append('\1');
    putU16(bytes, uint16_t(body.size()));
    putU16(bytes, uint16_t(body.size()));
    bytes.append(body);
    return bytes;
}

// awaits, handleAnswer, checkTimeOut and refuseTunnel all read these two indexes as the current
// job.
void EComm::recordJob(const state::AsyncSendData& item)
{
    m_nobjIndex = item.nobjIndex;
    m_nreqIndex = item.nreqIndex;
}

bool EComm::AsyncSendData(const QByteArray& data, int16_t length, int16_t objIndex, int16_t reqIndex)
{
    // The header never announces more than the body holds.
    const QByteArray body = data.left(std::max<int16_t>(length, 0));
    // Example: length -5 sends an empty body; length 50 with 30 bytes of data sends 30 and
    // announces 30.
    state::AsyncSendData item(objIndex, reqIndex, frame(body, objIndex, reqIndex));

    // Example: with A in flight and B waiting, a new C leaves the queue as A, C.
    if (brecvingflag_ || !sendqueue.isEmpty()) {
        // The newest waiting request wins; it goes out after the one in flight.
        trimToInFlight();
        if (!brecvingflag_)
            recordJob(item);  // it is now the request the pending connect or tunnel is for
        sendqueue.append(item);
        return true;
    }

    // A pending connect serves this request too; a connection of the other
    // kind (direct or through the proxy) is replaced.
    errorFlag_ = false;
    const bool proxy = viaProxy();
    // A connect is needed when none is pending and there is either no connection or one of the
    // other kind.
    const bool needConnect = !bconnflag_ && (!connFlag_ || link_.viaProxy() != proxy);
    if (!proxy) {
        // Even when the connect cannot start, the request is written and counts as in flight, so
        // the time-out check reports its failure.
        if (needConnect && connectToServer() == -1)
            errorFlag_ = true;
        sendqueue.append(item);
        writeFirst();
        return !errorFlag_;
    }

    // Recorded before the connect, so the tunnel's refusal and the time-out name this request.
    recordJob(item);
    if (needConnect) {
        const int32_t rc = connectToServer();
        // An empty proxy address fails at once: the request is not queued, and its receiver gets a
        // failure.
        if (rc == -2) {
            errorFlag_ = true;
            platform::runAlert(QStringLiteral("请设置代理服务器地址!"), {kOk}, kTipTitle);
            deliverFailure(objIndex, reqIndex);
            return false;
        }
        if (rc == -1)
            errorFlag_ = true;
    }
    sendqueue.append(item);
    // Until the tunnel is up the request waits; the tunnelUp callback calls sendnextreq.
    if (link_.tunnelUp())
        writeFirst();
    return !errorFlag_;
}

// Marks the first queued item as in flight and writes it (buffered by the
// socket while it connects; nothing goes out without a socket).
void EComm::writeFirst()
{
    state::AsyncSendData& first = sendqueue.first();
    first.bsended = true;
    // The time-out counts from this write.
    m_sendtime = nowSeconds();
    brecvingflag_ = true;
    // awaits lets the request just written take one answer under other indexes.
    spareAnswer_ = true;
    recordJob(first);
    link_.write(first.senddata);
}

bool EComm::sendnextreq()
{
    if (sendqueue.isEmpty())
        return true;
    // Recording the head first means a connect that times out reports this request.
    if (!connFlag_) {
        recordJob(sendqueue.first());
        connectToServer();
        return false;
    }
    // Nothing is written while the head is already out or a proxy tunnel is not yet up.
    if (sendqueue.first().bsended || (link_.viaProxy() && !link_.tunnelUp()))
        return true;
    writeFirst();
    return true;
}

void EComm::trimToInFlight()
{
    // Example: A(sent), B, C with a request in flight leaves A; B, C with nothing in flight leaves
    // an empty queue.
    const bool keepFirst = brecvingflag_ && !sendqueue.isEmpty() && sendqueue.first().bsended;
    sendqueue.resize(keepFirst ? 1 : 0);
}

int32_t EComm::connectToServer()
{
    // A pending connect is left alone and nothing changes.
    if (bconnflag_)
        return -1;
    // The old socket and any half answer go before the new link opens.
    dropSocket();
    bconnflag_ = true;
    // The time-out also covers the connect itself.
    m_sendtime = nowSeconds();

    const bool proxy = viaProxy();
    QString host;
    int port = 0;
    if (proxy) {
        host = mygetDataDelegate_->getHttpProxyAddress();
        if (host.isEmpty()) {
            bconnflag_ = false;
            return -2;
        }
        // toInt gives 0 for a port that is not a number, which the range check below rejects.
        port = mygetDataDelegate_->getHttpProxyPort().trimmed().toInt();
    } else {
        const std::optional<state::TradeSite> site =
            mygetDataDelegate_ ? mygetDataDelegate_->GetHqLoginSite(true) : std::nullopt;
        if (!site)
            return -1;  // the connect stays pending: the time-out reports it
        host = site->ip;
        port = site->nport;
    }
    // bconnflag_ stays set here, so checkTimeOut later reports the failed connect.
    if (!isDottedIPv4(host) || port < 1 || port > 65535) {
        qCWarning(lcHq) << "market connection: address cannot be reached:" << host << port;
        connFlag_ = false;
        return -1;
    }

    // No answer to a request of the last link comes on this one.
    lateAnswers_.clear();
    // No request has been written on the fresh link yet.
    spareAnswer_ = false;
    link_.open(QHostAddress(host), quint16(port), proxy);
    return proxy ? -3 : 1;
}

void EComm::dropSocket()
{
    // The rest of a half-received answer will not come on the next link.
    recvdata.dropHalfAnswer();
    link_.close();
}

void EComm::closeServer() { dropSocket(); }

void EComm::clearAllRequest()
{
    sendqueue.clear();
    connFlag_ = false;
}

// Passes reqIndex and 0 where a good answer passes its function ID and request index, with an
// empty result.
void EComm::deliverFailure(int16_t objIndex, int16_t reqIndex)
{
    areceiver_.OnReceive(objIndex, reqIndex, 0, state::HqResultData{});
}

void EComm::checkTimeOut()
{
    // There is nothing to time: no request in flight, no connect pending and no tunnel pending.
    if (!brecvingflag_ && !bconnflag_ && !link_.tunnelPending())
        return;
    const bool networkOk = !mygetDataDelegate_ || mygetDataDelegate_->IsNetWorkOk();
    const int64_t now = nowSeconds();
    // Example: written at second 100, a check at 108 waits (8 ≤ njobtimeout), and at 109 it times
    // out. A network reported down times out at once.
    if (now - m_sendtime <= njobtimeout && networkOk)
        return;

    // The job's own request leaves the queue; a newer one waiting behind a
    // request in flight stays.
    if (!sendqueue.isEmpty() && (!brecvingflag_ || sendqueue.first().bsended))
        sendqueue.removeFirst();
    // Taken before the flags are reset below.
    const int16_t objIndex = m_nobjIndex;
    const int16_t reqIndex = m_nreqIndex;
    // A request that went out may still be answered late; its receiver takes that answer.
    if (brecvingflag_) {
        // At most kLateAnswersAwaited (8) are kept; the ninth time-out forgets the oldest.
        if (lateAnswers_.size() == kLateAnswersAwaited)
            lateAnswers_.removeFirst();
        lateAnswers_.append({uint16_t(objIndex), uint16_t(reqIndex)});
    }
    brecvingflag_ = false;
    bconnflag_ = false;
    m_sendtime = now;
    // A proxy link whose tunnel never came up is dropped, so the next request connects anew.
    if (link_.viaProxy() && !link_.tunnelUp()) {
        dropSocket();
        connFlag_ = false;
    }
    recvdata.dropHalfAnswer();
    // Handled on a later turn, so that this check never runs inside an alert
    // the handling opens.
    platform::Scheduler::instance().singleShotThroughAlerts(
        0, [this, objIndex, reqIndex] { onRecvTimeOut(objIndex, reqIndex); }, this);
}

void EComm::onRecvTimeOut(int16_t objIndex, int16_t reqIndex)
{
    deliverFailure(objIndex, reqIndex);
    // While one of the connection's alerts is open, only the failure is reported and the queue
    // goes on.
    if (!balertflag_) {
        clearAllRequest();
        ++ntimeoutnum_;
        const QTime server = mygetDataDelegate_ ? mygetDataDelegate_->getServerTime().time()
                                                : platform::Clock::instance().localNow().time();
        // Example: 08:45 gives 525, inside serverInitialising's 511..539.
        const int minuteOfDay = server.hour() * 60 + server.minute();
        const bool networkOk = !mygetDataDelegate_ || mygetDataDelegate_->IsNetWorkOk();
        // The first time-out in a row only refreshes; alerts come from the second one on.
        if (ntimeoutnum_ == 1) {
            if (SystemMenuDelegate* menu = menuDelegate())
                menu->afterReconnRefresh();
        } else if (!networkOk) {
            balertflag_ = true;
            handleResult(platform::runAlert(QStringLiteral("未检测到可用网络,请检查网络设置"), {kOk}, kTipTitle));
        } else if (serverInitialising(minuteOfDay)) {
            // initFlag_ makes the initialisation tips show once.
            if (!initFlag_) {
                initFlag_ = true;
                if (SystemMenuDelegate* menu = menuDelegate())
                    menu->showInitConnTips();
            }
        } else if (mygetDataDelegate_ && !mygetDataDelegate_->IsHttpProxyWork()) {
            if (const std::optional<state::TradeSite> next = mygetDataDelegate_->getNextHqLoginSite()) {
                balertflag_ = true;
                const QString text = QStringLiteral("连接行情服务器失败,是否连接下一个行情服务器:%1(%2:%3)?")
                                         .arg(next->sname, next->ip)
                                         .arg(next->nport);
                handleResultEx(platform::runAlert(text, {QStringLiteral("是"), QStringLiteral("否")},
                                                  QStringLiteral("连接确认")));
            }
        }
    }
    // After clearAllRequest the queue is empty and this does nothing. With an alert already open,
    // the queue kept its requests and the next one goes out.
    if (!brecvingflag_)
        sendnextreq();
}

void EComm::handleResult(int result)
{
    // Any other result leaves balertflag_ set.
    if (result != 1)
        return;
    balertflag_ = false;
    if (SystemMenuDelegate* menu = menuDelegate())
        menu->afterReconnRefresh();
}

void EComm::handleResultEx(int result)
{
    // 1 also switches to the next market site, 0 only refreshes, and any other result leaves
    // balertflag_ set.
    if (result != 1 && result != 0)
        return;
    balertflag_ = false;
    if (result == 1 && mygetDataDelegate_)
        mygetDataDelegate_->dealChangeNextHqSite();
    if (SystemMenuDelegate* menu = menuDelegate())
        menu->afterReconnRefresh();
}

void EComm::onConnected()
{
    connFlag_ = true;
    bconnflag_ = false;
    // Through a proxy the tunnel's set-up follows, a job of its own timed from the connect.
    if (link_.viaProxy())
        return;
    if (SystemMenuDelegate* menu = menuDelegate())
        menu->showConnTips();
    // A request written while connecting is already in flight; otherwise the queue's head goes
    // out.
    if (!brecvingflag_)
        sendnextreq();
}

std::optional<SocketLink::TunnelTarget> EComm::tunnelTarget() const
{
    const std::optional<state::TradeSite> site =
        mygetDataDelegate_ ? mygetDataDelegate_->GetHqLoginSite(true) : std::nullopt;
    if (!site)
        return std::nullopt;
    // A missing site gives no target; otherwise the site's address is paired with the proxy's
    // credentials.
    return SocketLink::TunnelTarget{site->ip, site->nport, mygetDataDelegate_->getHttpProxyUsername(),
                                    mygetDataDelegate_->getHttpProxyPassword()};
}

void EComm::onDisconnected()
{
    connFlag_ = false;
    dropSocket();
    // Waiting requests are dropped, and a request in flight stays for its time-out or answer.
    trimToInFlight();
    // The connection tips follow kConnTipsDelayMs (3000 ms) later.
    connTips_.arm(kConnTipsDelayMs, [this] {
        if (SystemMenuDelegate* menu = menuDelegate())
            menu->showConnTips();
    }, this);
}

void EComm::refuseTunnel()
{
    qCWarning(lcHq) << "market connection: the proxy refused the tunnel";
    const int16_t objIndex = m_nobjIndex;
    const int16_t reqIndex = m_nreqIndex;
    // With nothing in flight, the head is the request the tunnel was set up for.
    if (!sendqueue.isEmpty() && !brecvingflag_)
        sendqueue.removeFirst();
    dropSocket();
    connFlag_ = false;
    bconnflag_ = false;
    platform::runAlert(QStringLiteral("连接代理服务器失败!"), {kOk}, kTipTitle);
    deliverFailure(objIndex, reqIndex);
}

// The request in flight waits for its answer, and a request that timed out
// on this link for its late one. A server may answer a request under other
// indexes, which the receiver they name takes, so the request written last
// also takes one answer under other indexes. Any other answer is one nobody
// asked for.
bool EComm::awaits(const HqAnswerAssembler::Head& head)
{
    const std::pair<uint16_t, uint16_t> indexes{head.objIndex, head.reqIndex};
    // The current job's own answer.
    if (brecvingflag_ && indexes == std::pair{uint16_t(m_nobjIndex), uint16_t(m_nreqIndex)})
        return true;
    // Otherwise the answer is taken if it matches a timed-out request, each of which is taken
    // once, or the one spare answer, which std::exchange uses up. Example: with spareAnswer_ set,
    // (9, 9) is taken and the next unmatched answer is dropped.
    return lateAnswers_.removeOne(indexes) || std::exchange(spareAnswer_, false);
}

void EComm::handleAnswer(const HqAnswerAssembler::Answer& answer, bool good)
{
    const uint16_t objIndex = answer.objIndex;
    const uint16_t reqIndex = answer.reqIndex;
    const uint16_t funcId = answer.funcId;
    state::HqResultData result;
    // A bad frame keeps the default result and is only logged.
    if (!good) {
        qCWarning(lcHq) << "market answer" << funcId << "for receiver" << objIndex
                        << "does not inflate to its raw length" << answer.rawLength;
    } else {
        // The answer's bytes hold the header followed by the plain body.
        readData = answer.bytes;
        result.resultStat = 1;
        result.receiveLen = int32_t(readData.size());
        result.resultData = readData;
    }

    // Any answer ends a run of consecutive time-outs.
    ntimeoutnum_ = 0;
    // Only an answer with the job's indexes ends it; a late or spare answer leaves the request in
    // flight waiting.
    const bool endsJob = brecvingflag_ && objIndex == uint16_t(m_nobjIndex) && reqIndex == uint16_t(m_nreqIndex);
    if (endsJob) {
        brecvingflag_ = false;
        if (!sendqueue.isEmpty() && sendqueue.first().bsended)
            sendqueue.removeFirst();
    }
    // A good answer passes its function ID and request index; a bad one has the shape of a
    // failure.
    if (good)
        areceiver_.OnReceive(objIndex, funcId, reqIndex, result);
    else
        areceiver_.OnReceive(objIndex, reqIndex, 0, result);
    if (!brecvingflag_)
        sendnextreq();
}

state::HqResultData EComm::sendIt(const QByteArray&, int16_t)
{
    state::HqResultData result;
    // errorFlag_ is set from construction until AsyncSendData clears it, so the first call after a
    // send returns -1 and sets it, and later calls return -2.
    if (errorFlag_) {
        result.resultStat = -2;
        return result;
    }
    qCDebug(lcHq) << "network is bad";
    errorFlag_ = true;
    result.resultStat = -1;
    return result;
}

void EComm::sendData(const QByteArray&, int) {}

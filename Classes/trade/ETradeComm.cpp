/*
 * Drives the trade link: one socket, directly or through an HTTP proxy tunnel, carries framed
 * requests one at a time, and each answer is routed back to the screen that asked. AsyncSendData
 * either writes a request at once or queues it. writeItem marks it in flight through brecvingflag,
 * m_nobjIndex, m_nreqIndex and m_sendtime. Each answer the assembler completes is checked by
 * awaits, parsed by parser_ with bodyKey() and passed to handleAnswer, after which sendnextreq
 * writes the queue's head. A one-second tick times out the request in flight. Reconnect, relogin
 * and logout share flags that decide whether a new request is written, queued, refused with a
 * made-up answer, or triggers a reconnect.
 */
#include "Classes/trade/ETradeComm.h"

#include "Classes/net/DottedIPv4.h"
#include "Classes/net/getdataDelegate.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/trade/TradeComDelegate.h"
#include "Classes/trade/TradeWire.h"
#include "Classes/trade/reconnectDelegate.h"
#include "platform/AlertService.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/MachineInfo.h"

#include <QHostAddress>
#include <algorithm>
#include <utility>

namespace {

// Texts for the alerts and for the answers the link makes up itself.
const QString kTipTitle = QStringLiteral("提示");
const QString kOk = QStringLiteral("确定");
const QString kTimeOutText = QStringLiteral("接收应答超时或网络已断开");
const QString kLoggedOutText = QStringLiteral("已经退出了交易系统");

// Only dotted IPv4 text gives an address; a host name gives nullopt, so connect fails instead of
// resolving it.
std::optional<QHostAddress> dottedIPv4(const QString& text)
{
    return isDottedIPv4(text) ? std::optional<QHostAddress>(QHostAddress(text)) : std::nullopt;
}

} // namespace

// Wires the answer assembler and the socket link to this object's members. holdBytes lets the
// assembler stop and restart reading from the socket.
ETradeComm::ETradeComm(QObject* parent)
    : QObject(parent),
      recvdata({.awaited = [this](const std::optional<AnswerHead>& head) { return awaits(head); },
                .answer = [this](const TradeAnswerAssembler::Answer& answer) { takeAnswer(answer); },
                .bad = [this] { failBadHeader(); },
                .holdBytes = [this](bool hold) { hold ? link_.holdReading() : link_.resumeReading(); }}),
      link_(SocketLink::Close::Abort, lcTrade,
            {.connected = [this] { onConnected(); },
             .tunnelTarget = [this] { return tunnelTarget(); },
             .tunnelUp = [this] { onTunnelUp(); },
             .tunnelRefused = [this] { onTunnelRefused(); },
             .bytes = [this](const QByteArray& bytes) { onSocketRead(bytes); },
             .disconnected = [this] { onSocketDidDisconnect(link_.socket()); }},
            kReadLimit)
{
    sendqueue.reserve(100);
    // The stale check in AsyncSendData measures silence from here until the first answer arrives.
    m_nlastrecvtime = nowSeconds();
    // The first hardware interface's address, or empty text if the machine reports none.
    m_macsstr = getMacAddress();
    // Time-out accounting goes on while an alert is open.
    tick_ = platform::Scheduler::instance().repeatingThroughAlerts(1000, [this] { tick(); }, this);
}

ETradeComm::~ETradeComm()
{
    platform::Scheduler::instance().cancel(tick_);
}

// Whole seconds of a monotonic clock, so wall-clock changes do not shift any time-out.
int64_t ETradeComm::nowSeconds() const { return platform::Clock::instance().monotonicMs() / 1000; }

bool ETradeComm::networkOk() const { return mygetDataDelegate && mygetDataDelegate->IsNetWorkOk(); }

bool ETradeComm::viaProxy() const { return mygetDataDelegate && mygetDataDelegate->IsHttpProxyWork(); }

// The login request, index 1, has its own limit.
int32_t ETradeComm::jobLimit() const { return m_nreqIndex == 1 ? kLoginTimeout : njobtimeout; }

QString ETradeComm::getMacAddress()
{
    const QList<platform::HardwareInterface> interfaces = platform::MachineInfo::instance().hardwareInterfaces();
    return interfaces.isEmpty() ? QString() : platform::plainHardwareText(interfaces.first().address);
}

// Zero or negative values fall back to the default limit.
void ETradeComm::setNjobtimeout(int32_t seconds) { njobtimeout = seconds > 0 ? seconds : kDefaultJobTimeout; }

void ETradeComm::SetBodyKey(QByteArrayView phrase)
{
    phraseKey_.setPhrase(phrase);
    // A new phrase key drops any session key set by SetDesKey.
    sessionKey_.reset();
}

// emplace replaces any earlier session key; the old BodyKey's destructor wipes its schedules.
void ETradeComm::SetDesKey(QByteArrayView phrase) { sessionKey_.emplace(phrase); }

void ETradeComm::ResetDesKey() { sessionKey_.reset(); }

// ---- Connecting.

int ETradeComm::connect(bool showAlerts, bool lastFlag)
{
    // The old link goes first, so a failure below leaves no socket open.
    closeSocket();
    // Bytes an earlier socket left unfinished belong to no answer of this one.
    dropReceiveBuffer();
    if (!networkOk()) {
        if (showAlerts)
            platform::runAlert(QStringLiteral("连接交易主站失败,请检查网络环境!"), {kOk}, kTipTitle);
        return -1;
    }
    const std::optional<state::TradeSite> site = mygetDataDelegate->GetJyLoginSite(lastFlag);
    if (!site) {
        if (showAlerts)
            platform::runAlert(QStringLiteral("没有可用的交易中心,请检查交易中心设置!"), {kOk}, kTipTitle);
        return -1;
    }
    mygetDataDelegate->startInterNetIpLookup();

    std::optional<QHostAddress> address;
    int port = 0;
    // Through a proxy, the socket goes to the proxy. The trade site is only named later, by
    // tunnelTarget.
    const bool throughProxy = viaProxy();
    if (throughProxy) {
        qCDebug(lcTrade) << "http proxy";
        const QString proxy = mygetDataDelegate->getHttpProxyAddress();
        if (proxy.isEmpty())
            return -1;
        address = dottedIPv4(proxy);
        port = mygetDataDelegate->getHttpProxyPort().trimmed().toInt();
        if (!address || port < 1 || port > 65535)
            return -1;
    } else {
        address = dottedIPv4(site->ip);
        port = site->nport;
        if (!address || port < 1 || port > 65535) {
            if (showAlerts)
                platform::runAlert(QStringLiteral("连接交易服务器失败,请检查网络环境!"), {kOk}, kTipTitle);
            return -1;
        }
        m_nlastrecvtime = nowSeconds();
    }

    // Returns 1 once opening has started, not once it is connected; onConnected sets m_bconokflag
    // later. Every failure returns -1.
    link_.open(*address, quint16(port), throughProxy);
    armRead();
    return 1;
}

void ETradeComm::closeSocket()
{
    // Bytes are ignored until armRead is called again. releaseSocket leaves this flag alone, so a
    // disconnect alone does not disarm reading.
    readArmed_ = false;
    releaseSocket();
}

void ETradeComm::releaseSocket()
{
    isHttpProxyConn = false;
    m_bconokflag = false;
    heldRelogin_.clear();
    // No late answer comes on another link.
    lateAnswers_.clear();
    link_.close();
}

void ETradeComm::onConnected()
{
    qCDebug(lcTrade).noquote()
        << QStringLiteral("Host is %1 and port is %2").arg(link_.address().toString()).arg(link_.port());
    m_bconokflag = true;
}

std::optional<SocketLink::TunnelTarget> ETradeComm::tunnelTarget() const
{
    const std::optional<state::TradeSite> site = mygetDataDelegate->GetJyLoginSite(true);
    if (!site)
        return std::nullopt;
    return SocketLink::TunnelTarget{site->ip, site->nport, mygetDataDelegate->getHttpProxyUsername(),
                                    mygetDataDelegate->getHttpProxyPassword()};
}

void ETradeComm::onSocketDidDisconnect(QTcpSocket* socket)
{
    // A disconnect from a socket the link no longer owns is ignored.
    if (!socket || socket != link_.socket())
        return;
    qCDebug(lcTrade) << "onSocketDidDisconnect";
    releaseSocket();
    // An automatic reconnect happens only while logged in and outside a running relogin. It shows
    // no tip.
    if (tradeLoginFlag && !breloginflag) {
        btipreloginflag = false;
        scheduleReconnect();
    }
}

// ---- Sending.

void ETradeComm::deliver(int16_t objIndex, int16_t reqIndex, const ParseRecv& answer)
{
    // During a relogin, the login answer goes to the login window instead of the object that
    // asked.
    const int32_t target = (breloginflag && reqIndex == 1) ? loginwindindex : objIndex;
    areceiver_.OnReceive(target, reqIndex, answer);
}

void ETradeComm::deliverOwn(int16_t objIndex, int16_t reqIndex, const QString& sign, const QString& number,
                            const QString& text, bool tip)
{
    ParseRecv answer;
    answer.bsucflag = false;
    answer.psErrorSign = sign;
    answer.psErrorNum = number;
    answer.psErrorData = text;
    answer.btipflag = tip;
    answer.nreqindex = reqIndex;
    deliver(objIndex, reqIndex, answer);
}

void ETradeComm::scheduleReconnect()
{
    // A zero-delay shot runs the reconnect from the event loop, after the current call has
    // returned.
    platform::Scheduler::instance().singleShot(0, [this] { reconnect(); }, this);
}

// Returns true when the caller will get an answer, real or made up here. Returns false when the
// request is dropped unanswered; index 0 always gets false on refusal.
bool ETradeComm::AsyncSendData(const QByteArray& data, int32_t length, int16_t objIndex, int16_t reqIndex)
{
    const int64_t now = nowSeconds();
    if (!networkOk() || m_blogout) {
        if (reqIndex != 0)
            deliverOwn(objIndex, reqIndex, QStringLiteral("R"), QStringLiteral("-102"),
                       m_blogout ? kLoggedOutText : QStringLiteral("网络已断开,请检查网络环境!"),
                       !breloginflag && !m_blogout);
        return reqIndex != 0;
    }
    if (!tradeLoginFlag && !IsLoginIndex(reqIndex)) {
        if (reqIndex != 0)
            deliverOwn(objIndex, reqIndex, QStringLiteral("R"), QStringLiteral("-103"),
                       QStringLiteral("您还没有登录交易系统,请登录后再操作!"), true);
        return reqIndex != 0;
    }

    // Four reasons hold a request back: a relogin running, the link not confirmed since login, a
    // relogin due, or a stale link. A stale link means two or more time-outs in a row, or no
    // answer for over kStaleSeconds. Requests 98 and 99 are exempt.
    const bool running = breloginflag;
    const bool unconfirmed = tradeLoginFlag && !m_bconokflag;
    const bool due = tradeLoginFlag && !IsLoginIndex(reqIndex) && bneedreloginflag;
    const bool stale = !breloginflag && tradeLoginFlag && !bneedreloginflag
                       && (ntimeoutnum >= 2 || now - m_nlastrecvtime > kStaleSeconds);
    if ((running || unconfirmed || due || stale) && reqIndex != 98 && reqIndex != 99) {
        if (stale) {
            ntimeoutnum = 0;
            m_nlastrecvtime = now;
        }
        // Packs the flags into a status code. For example, con 1, relogin 0, recv 1, login 1, need
        // 0, request 1002, 2 time-outs and 35 seconds give "1_0110_1002_235". The last two numbers
        // run together.
        const QString code = QString::asprintf("%i_%i%i%i%i_%i_%i%li", int(m_bconokflag), int(breloginflag),
                                               int(brecvingflag), int(tradeLoginFlag), int(bneedreloginflag),
                                               int(reqIndex), int(ntimeoutnum), long(now - m_nlastrecvtime));
        // A relogin already running is not started again; the other three reasons start one.
        const bool starts = unconfirmed || due || stale;
        if (starts) {
            btipreloginflag = reqIndex != 0;
            scheduleReconnect();
        }
        if (reqIndex == 0)
            return false;
        QString text;
        if (brecvingflag) {
            // Remaining seconds are the limit minus the time since sending: a 30-second limit sent
            // 12 seconds ago shows 18.
            const int32_t limit =
                (breloginflag && m_nreqIndex == 1 && m_nobjIndex == loginwindindex) ? kLoginTimeout : njobtimeout;
            text = QStringLiteral("正在等待交易服务器登录应答,请稍候重试!\r\r状态码: %1\r%2秒后登录超时")
                       .arg(code)
                       .arg(qlonglong(limit - (now - m_sendtime)));
        } else {
            text = QStringLiteral("正在断线重连,请稍候重试!状态码: ") + code;
        }
        // A tip is shown only when a relogin was already running and this call did not start one.
        deliverOwn(objIndex, reqIndex, QStringLiteral("R"), QStringLiteral("-101"), text, running && !starts);
        return true;
    }

    const bool busy = brecvingflag || tunnelWait_ || !sendqueue.isEmpty();
    // Dropped unanswered: the caller learns it from the result.
    if (busy && (reqIndex == 0 || reqIndex == 98 || reqIndex == 99))
        return false;
    // The length is clamped to the data, so a negative length sends an empty body and an oversized
    // one sends all of it.
    state::AsyncSendData item(objIndex, reqIndex,
                              makeRequestFrame(QByteArrayView(data).first(std::clamp<qsizetype>(length, 0, data.size())),
                                               reqIndex));
    if (busy) {
        // Page requests (index above 999) replace older queued pages. The loop stops at slot 1
        // because slot 0 may already be written or awaiting the tunnel.
        if (reqIndex > 999) {
            for (qsizetype i = sendqueue.size() - 1; i >= 1; --i) {
                const state::AsyncSendData old = sendqueue.at(i);
                if (old.nreqIndex <= 999)
                    continue;
                sendqueue.removeAt(i);
                // A screen's own newer page stands in for its older one.
                if (old.nobjIndex != objIndex)
                    deliverOwn(old.nobjIndex, old.nreqIndex, QStringLiteral("T"), QStringLiteral("-100"),
                               kTimeOutText, false);
            }
        }
        // The new item goes right after the head, so it is written next; an empty queue takes it
        // at 0.
        sendqueue.insert(std::min<qsizetype>(1, sendqueue.size()), item);
        return true;
    }
    sendqueue.append(item);
    // Written at once on a direct link or an open tunnel; otherwise it waits for onTunnelUp.
    if (!viaProxy() || isHttpProxyConn) {
        writeItem(sendqueue.first());
    } else {
        // Waits for the tunnel, timed from now.
        tunnelWait_ = true;
        m_sendtime = now;
        m_nobjIndex = objIndex;
        m_nreqIndex = reqIndex;
    }
    armRead();
    return true;
}

void ETradeComm::writeItem(state::AsyncSendData& item)
{
    item.bsended = true;
    // A request that waited for the tunnel keeps its earlier m_sendtime, so its limit counts from
    // when it was queued.
    if (!tunnelWait_)
        m_sendtime = nowSeconds();
    tunnelWait_ = false;
    brecvingflag = true;
    m_nobjIndex = item.nobjIndex;
    m_nreqIndex = item.nreqIndex;
    link_.write(item.senddata);
}

bool ETradeComm::sendnextreq()
{
    // Always returns true. Nothing is written during a relogin or while the tunnel is not yet up.
    if (!networkOk() || breloginflag)
        return true;
    if (viaProxy() && !isHttpProxyConn)
        return true;
    // Queued work with a relogin due starts the reconnect instead of writing.
    if (tradeLoginFlag && !sendqueue.isEmpty() && bneedreloginflag) {
        btipreloginflag = false;
        scheduleReconnect();
        return true;
    }
    if (!sendqueue.isEmpty()) {
        // A head already written is in flight; the next write waits for its answer.
        if (sendqueue.first().bsended)
            return true;
        writeItem(sendqueue.first());
    }
    armRead();
    return true;
}

// ---- Time-outs.

void ETradeComm::tick()
{
    // An answer being read came in time.
    if ((!brecvingflag && !tunnelWait_) || parser_.busy())
        return;
    // Losing the network times the job out at once, without waiting for the limit.
    if (nowSeconds() - m_sendtime <= jobLimit() && networkOk())
        return;
    timeOutJob();
}

void ETradeComm::timeOutJob()
{
    // Outside a relogin, the queue's head is the request that timed out, so it is dropped.
    if (!breloginflag && !sendqueue.isEmpty())
        sendqueue.removeFirst();
    const int16_t objIndex = m_nobjIndex;
    const int16_t reqIndex = m_nreqIndex;
    // A request that went out may still be answered late; its screen takes that answer.
    if (brecvingflag) {
        // The list is bounded: at kLateAnswersAwaited entries, the oldest is forgotten.
        if (lateAnswers_.size() == kLateAnswersAwaited)
            lateAnswers_.removeFirst();
        lateAnswers_.append({reqIndex, objIndex});
    }
    brecvingflag = false;
    tunnelWait_ = false;
    heldRelogin_.clear();
    // Whatever part of an answer came is no longer awaited.
    dropReceiveBuffer();
    m_sendtime = nowSeconds();
    onRecvTimeOut(objIndex, reqIndex);
}

void ETradeComm::onRecvTimeOut(int16_t objIndex, int16_t reqIndex)
{
    // Counts time-outs in a row; takeAnswer resets the count. Two of them make the next request
    // stale.
    ++ntimeoutnum;
    if (reqIndex != 0)
        deliverOwn(objIndex, reqIndex, QStringLiteral("T"), QStringLiteral("-100"), kTimeOutText, true);
    // A waiting 98 or 99 request at the head is dropped without an answer.
    if (!sendqueue.isEmpty() && (sendqueue.first().nreqIndex == 98 || sendqueue.first().nreqIndex == 99))
        sendqueue.removeFirst();
    if (!brecvingflag && !breloginflag)
        sendnextreq();
}

// ---- Receiving.

void ETradeComm::onSocketRead(const QByteArray& bytes)
{
    // Bytes are dropped after logout and while reading is not armed.
    if (m_blogout || !readArmed_)
        return;
    recvdata.take(bytes);
}

bool ETradeComm::awaits(const std::optional<AnswerHead>& head)
{
    if (m_blogout || !readArmed_)
        return false;
    // A packet too short for a head fails the request in flight.
    if (!head)
        return brecvingflag;
    const auto reqIndex = int16_t(head->reqIndex);
    const auto objIndex = int16_t(head->objIndex);
    if (brecvingflag && ((breloginflag && reqIndex == 1) || (reqIndex == m_nreqIndex && objIndex == m_nobjIndex)))
        return true;
    // removeOne uses up the late entry, so only one late answer per timed-out request is taken.
    return lateAnswers_.removeOne(std::pair{reqIndex, objIndex});
}

void ETradeComm::takeAnswer(const TradeAnswerAssembler::Answer& received)
{
    // Any accepted answer counts as the link being alive.
    ntimeoutnum = 0;
    m_nlastrecvtime = nowSeconds();
    const std::optional<AnswerHead> head = readAnswerHead(received.packet);
    const int16_t reqIndex = head ? int16_t(head->reqIndex) : m_nreqIndex;
    const int16_t objIndex = head ? int16_t(head->objIndex) : m_nobjIndex;
    // No further answer is taken until the parse callback resumes answers, so answers are handled
    // one at a time.
    recvdata.pauseAnswers();
    parser_.start(received, reqIndex, bodyKey(), [this, reqIndex, objIndex](const ParseRecv& answer) {
        const bool wasInFlight = brecvingflag;
        handleAnswer(reqIndex, objIndex, answer);
        // The next queued request goes out only if this answer ended the one in flight; a late
        // answer does not.
        if (wasInFlight && !brecvingflag)
            sendnextreq();
        recvdata.resumeAnswers();
    });
}

void ETradeComm::dropReceiveBuffer()
{
    // The parser is cancelled before the assembler is cleared, so no half-parsed answer is
    // delivered afterwards.
    parser_.cancel();
    recvdata.clear();
}

void ETradeComm::failBadHeader()
{
    qCWarning(lcTrade) << "trade answer: unusable header; the link is dropped";
    dropReceiveBuffer();
    // The request in flight gets a generic error answer. The bad header is then handled as a
    // disconnect, which may start a reconnect.
    if (brecvingflag) {
        brecvingflag = false;
        if (!sendqueue.isEmpty() && sendqueue.first().bsended)
            sendqueue.removeFirst();
        ParseRecv answer;
        answer.nreqindex = m_nreqIndex;
        answer.generror();
        deliver(m_nobjIndex, m_nreqIndex, answer);
    }
    onSocketDidDisconnect(link_.socket());
}

void ETradeComm::handleAnswer(int16_t reqIndex, int16_t objIndex, const ParseRecv& answer)
{
    // Same matching rule as awaits; a late answer leaves the request in flight untouched.
    const bool matches =
        brecvingflag && ((breloginflag && reqIndex == 1) || (reqIndex == m_nreqIndex && objIndex == m_nobjIndex));
    if (matches) {
        brecvingflag = false;
        if (!sendqueue.isEmpty() && sendqueue.first().bsended)
            sendqueue.removeFirst();
    }

    const bool sessionInvalid = !answer.bsucflag && answer.psErrorNum == u"423"
                                && answer.psErrorData.startsWith(QStringLiteral("SESSION无效"));
    if (sessionInvalid) {
        dropReceiveBuffer();
        // Reading stays off until the next armRead.
        readArmed_ = false;
        if (reqIndex != 0)
            deliverOwn(objIndex, reqIndex, QStringLiteral("F"), QStringLiteral("423"), QStringLiteral("SESSION无效"),
                       reqIndex == 1 && !breloginflag);
        // A first login has no session to restore; a relogin's answer is the
        // controller's to handle.
        if (tradeLoginFlag && !breloginflag)
            scheduleReconnect();
        return;
    }
    // Answers to index 0 only carry the session ID to the delegate; no screen receives them.
    if (reqIndex == 0) {
        if (myDelegate)
            myDelegate->SetCHBSessionID(answer.sessionID);
        return;
    }
    deliver(objIndex, reqIndex, answer);
}

void ETradeComm::onTunnelUp()
{
    isHttpProxyConn = true;
    // A relogin frame held for the tunnel goes out before any queued request.
    if (!heldRelogin_.isEmpty())
        link_.write(std::exchange(heldRelogin_, {}));
    sendnextreq();
}

void ETradeComm::onTunnelRefused()
{
    if (breloginflag) {
        // During a relogin the walk decides what follows: a refused tunnel
        // ends the relogin as a time-out would.
        dropReceiveBuffer();
        closeSocket();
        if (brecvingflag)
            timeOutJob();
        return;
    }
    // Every waiting request is told; nothing is left to write.
    failQueue(QStringLiteral("T"), QStringLiteral("-100"), kTimeOutText, false);
    brecvingflag = false;
    tunnelWait_ = false;
    dropReceiveBuffer();
    closeSocket();
    platform::runAlert(QStringLiteral("连接代理服务器失败!"), {kOk}, kTipTitle);
}

void ETradeComm::failQueue(const QString& sign, const QString& number, const QString& text, bool tip)
{
    // The queue is emptied before any answer is delivered. Answers go newest first, skipping 0, 98
    // and 99.
    const QList<state::AsyncSendData> items = sendqueue;
    sendqueue.clear();
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const state::AsyncSendData& item = items.at(i);
        if (item.nreqIndex != 0 && item.nreqIndex != 98 && item.nreqIndex != 99)
            deliverOwn(item.nobjIndex, item.nreqIndex, sign, number, text, tip);
    }
}

// ---- Reconnect and logout.

void ETradeComm::reconnect() { reconnectNow(); }

// Returns true if a relogin is running or the reconnect walk started, and false if the relogin was
// left due.
bool ETradeComm::reconnectNow()
{
    if (breloginflag)
        return true;
    breloginflag = true;
    if (brecvingflag || tunnelWait_) {
        brecvingflag = false;
        tunnelWait_ = false;
        m_sendtime = nowSeconds();
        failQueue(QStringLiteral("T"), QStringLiteral("-100"), kTimeOutText, false);
    }
    dropReceiveBuffer();
    // A locked screen or a refused walk leaves the relogin due.
    if ((mygetDataDelegate && mygetDataDelegate->IsJyLocking()) || !myreconDelegate
        || !myreconDelegate->AsyncReconnect()) {
        relogin3();
        return false;
    }
    return true;
}

// Marks a relogin due, so the next request or sendnextreq starts a reconnect.
void ETradeComm::relogin3()
{
    if (myreconDelegate)
        myreconDelegate->stopreconnect();
    bneedreloginflag = true;
    breloginflag = false;
}

void ETradeComm::relogin2()
{
    if (tradeLoginFlag)
        relogin();
    else
        relogin3();
}

bool ETradeComm::relogin()
{
    QByteArray packet;
    if (mygetDataDelegate)
        mygetDataDelegate->genReloginData(packet);
    m_sendtime = nowSeconds();
    brecvingflag = true;
    // The relogin is tracked as login request 1 for the login window, so jobLimit applies
    // kLoginTimeout and awaits matches its answer.
    m_nobjIndex = int16_t(loginwindindex);
    m_nreqIndex = 1;
    // Without a packet nothing goes out and the time-out answers the controller.
    if (!packet.isEmpty() && link_.hasSocket()) {
        // Through a proxy the frame waits for the tunnel; the limit counts from now.
        if (viaProxy() && !isHttpProxyConn)
            heldRelogin_ = makeRequestFrame(packet, 1);
        else
            link_.write(makeRequestFrame(packet, 1));
    }
    armRead();
    return true;
}

// At a successful relogin: every request still waiting gets its answer, so no
// screen stays busy for a request that will never be written.
void ETradeComm::clearAllRequest()
{
    failQueue(QStringLiteral("T"), QStringLiteral("-100"), kTimeOutText, false);
}

int ETradeComm::getHttpFlag(QByteArrayView text)
{
    // Length of an HTTP header with its blank line, or 0 if none: "HTTP/1.1 200 OK\r\n\r\n" gives
    // 15 + 4 = 19.
    const qsizetype end = text.indexOf("\r\n\r\n");
    return end < 0 ? 0 : int(end + 4);
}

void ETradeComm::logout()
{
    // While m_blogout is set, AsyncSendData refuses each request with the logged-out text and
    // incoming bytes are ignored.
    m_blogout = true;
    tradeLoginFlag = false;
    sessionID = 0;
    breloginflag = false;
    brecvingflag = false;
    tunnelWait_ = false;
    heldRelogin_.clear();
    bneedreloginflag = false;
    btipreloginflag = false;
    // Each queued request that expects an answer is told the link is logged out, with no tip.
    failQueue(QStringLiteral("R"), QStringLiteral("-102"), kLoggedOutText, false);
    dropReceiveBuffer();
    ntimeoutnum = 0;
    m_nlastrecvtime = nowSeconds();
}

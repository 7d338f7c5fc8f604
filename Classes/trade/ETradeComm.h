#pragma once

#include "Classes/net/AsyncRecver.h"
#include "Classes/net/SocketLink.h"
#include "Classes/state/RequestRecords.h"
#include "Classes/trade/BodyKey.h"
#include "Classes/trade/TradeAnswerAssembler.h"
#include "Classes/trade/TradeAnswerFeed.h"
#include "Classes/trade/TradeAnswerParser.h"
#include "Classes/trade/TradeConnection.h"
#include "platform/Scheduler.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

class ParseRecv;
class QTcpSocket;
class TradeComDelegate;
class getdataDelegate;
class reconnectDelegate;

// The one connection to the broker's trade server, direct or through an HTTP
// proxy tunnel. Frames every request as an HTTP/1.1 POST, keeps one request in
// flight (the newest waiting one goes next; a waiting page request gives way
// to a newer one), refuses requests with answers of its own while offline, not
// logged in or restoring the session, times out jobs on a 1-s tick, reassembles
// answers and routes them to the object that asked. Every span is whole
// seconds of the clock's monotonic time. Main thread only.
class ETradeComm : public QObject, public TradeConnection {
public:
    static constexpr int kLoginTimeout = 6;
    static constexpr int kDefaultJobTimeout = 25;
    static constexpr int kStaleSeconds = 89;
    // Received bytes the socket keeps while answers wait for their turn.
    static constexpr qint64 kReadLimit = 256 * 1024;
    // Timed-out requests whose late answers are still taken.
    static constexpr qsizetype kLateAnswersAwaited = 8;

    // init: router, queue, flags, the hardware address and the 1-s tick.
    explicit ETradeComm(QObject* parent = nullptr);
    ~ETradeComm() override;

    // 1 when a connection attempt started, -1 when none did.
    int connect(bool showAlerts, bool lastFlag);
    void clearAllRequest();
    void reconnect() override;
    bool reconnectNow();
    void relogin3();
    void relogin2();
    bool relogin();
    static int getHttpFlag(QByteArrayView text);
    void logout() override;
    static bool IsLoginIndex(int reqIndex) { return reqIndex == 1 || reqIndex == 98 || reqIndex == 99; }
    bool AsyncSendData(const QByteArray& data, int32_t length, int16_t objIndex, int16_t reqIndex) override;
    bool sendnextreq();
    void onRecvTimeOut(int16_t objIndex, int16_t reqIndex);
    // "en0"'s hardware address as 12 upper-case hexadecimal digits, or "".
    static QString getMacAddress();

    // TradeConnection.
    void setNjobtimeout(int32_t seconds) override;
    void SetBodyKey(QByteArrayView phrase) override;
    void SetDesKey(QByteArrayView phrase) override;
    void ResetDesKey() override;
    const BodyKey& bodyKey() const override { return sessionKey_ ? *sessionKey_ : phraseKey_; }
    void SetSessionID(uint64_t id) override { sessionID = id; }
    void setMyDelegate(TradeComDelegate* delegate) override { myDelegate = delegate; }
    void setMygetDataDelegate(getdataDelegate* hub) override { mygetDataDelegate = hub; }
    QString getMacsstr() const override { return m_macsstr; }
    int32_t getLoginwindindex() const override { return loginwindindex; }

    AsyncRecver& areceiver() { return areceiver_; }
    qsizetype queuedCount() const { return sendqueue.size(); }
    bool hasSocket() const { return link_.hasSocket(); }
    // Received bytes not yet handed over: the answer being assembled and those behind it.
    qsizetype bufferedAnswerBytes() const { return recvdata.buffered(); }
    // Received bytes, as the socket hands them over (through the tunnel, once it is up).
    void onSocketRead(const QByteArray& bytes);
    // Ends the attempt's socket as a lost connection would.
    void onSocketDidDisconnect(QTcpSocket* socket);

    // Properties, plain reads and writes.
    TradeComDelegate* myDelegate = nullptr;
    getdataDelegate* mygetDataDelegate = nullptr;
    reconnectDelegate* myreconDelegate = nullptr;
    bool tradeLoginFlag = false;
    int32_t loginwindindex = 0;
    uint64_t sessionID = 0;
    bool breloginflag = false;
    bool brecvingflag = false;
    int32_t njobtimeout = kDefaultJobTimeout;
    bool bneedreloginflag = false;
    bool btipreloginflag = false;
    bool m_blogout = false;
    QString m_macsstr;
    bool m_bconokflag = false;
    bool isHttpProxyConn = false;
    int32_t ntimeoutnum = 0;
    int64_t m_sendtime = 0;        // monotonic seconds
    int64_t m_nlastrecvtime = 0;   // monotonic seconds

private:
    int64_t nowSeconds() const;
    bool networkOk() const;
    bool viaProxy() const;
    int32_t jobLimit() const;
    void writeItem(state::AsyncSendData& item);
    void armRead() { readArmed_ = true; }
    void deliver(int16_t objIndex, int16_t reqIndex, const ParseRecv& answer);
    void deliverOwn(int16_t objIndex, int16_t reqIndex, const QString& sign, const QString& number,
                    const QString& text, bool tip);
    void scheduleReconnect();
    void dropReceiveBuffer();
    // Ends the attempt's socket and its tunnel; reading stays armed.
    void releaseSocket();
    void closeSocket();
    void tick();
    void onConnected();
    std::optional<SocketLink::TunnelTarget> tunnelTarget() const;
    void onTunnelUp();
    void onTunnelRefused();
    // Ends the job in flight as its time-out would.
    void timeOutJob();
    // A sent request waits for the answer: the one in flight, or one timed out on this link.
    bool awaits(const std::optional<AnswerHead>& head);
    // An awaited answer came: it is read away from this thread, and handled
    // here once read, before the next is taken.
    void takeAnswer(const TradeAnswerAssembler::Answer& received);
    void handleAnswer(int16_t reqIndex, int16_t objIndex, const ParseRecv& answer);
    void failBadHeader();
    // Answers and empties the whole queue.
    void failQueue(const QString& sign, const QString& number, const QString& text, bool tip);

    AsyncRecver areceiver_;
    QList<state::AsyncSendData> sendqueue;  // the first item is in flight or next to go
    TradeAnswerFeed recvdata;               // bytes of the answers being assembled, handed over one per turn
    TradeAnswerParser parser_;
    // (reqIndex, objIndex) of requests written on this link that timed out
    // unanswered, oldest first.
    QList<std::pair<int16_t, int16_t>> lateAnswers_;
    int16_t m_nobjIndex = 0;
    int16_t m_nreqIndex = 0;
    bool readArmed_ = false;       // received bytes are taken
    bool tunnelWait_ = false;      // the first item waits for the proxy tunnel, timed from m_sendtime
    QByteArray heldRelogin_;       // the relogin frame, waiting for the proxy tunnel
    BodyKey phraseKey_;                  // folded from the configured pass phrase
    std::optional<BodyKey> sessionKey_;  // set by SetDesKey, until ResetDesKey
    platform::TimerId tick_ = 0;
    // Last, so that it and its socket go first.
    SocketLink link_;
};

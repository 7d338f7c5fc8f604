#pragma once

#include "Classes/hq/HqAnswerFeed.h"
#include "Classes/net/AsyncRecver.h"
#include "Classes/net/SocketLink.h"
#include "Classes/state/RequestRecords.h"
#include "platform/Scheduler.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <optional>

class SystemMenuDelegate;
class getdataDelegate;

// The one connection to a market-data server. Frames each request with the
// 10-byte request header, keeps one request in flight (a newer request
// replaces the ones still waiting), assembles answers from the 16-byte answer
// header and the body (inflated when compressed) and hands every answer a
// sent request waits for, or a failure answer of its own, to its router, one
// per turn of the event loop; other answers are dropped uninflated. A
// 1-second check times out jobs; the connection goes to the market site
// directly or through an HTTP CONNECT tunnel. Main thread only.
class EComm : public QObject {
public:
    static constexpr int kRequestHeaderLength = 10;
    static constexpr int kConnTipsDelayMs = 3000;
    // Received bytes the socket keeps while answers wait for their turn.
    static constexpr qint64 kReadLimit = 256 * 1024;
    // Timed-out requests whose late answers are still taken.
    static constexpr qsizetype kLateAnswersAwaited = 8;
    // Whether a server minute of the day lies in the market servers'
    // preparation of the day (08:31 to 08:59).
    static constexpr bool serverInitialising(int minuteOfDay) { return minuteOfDay >= 511 && minuteOfDay <= 539; }

    explicit EComm(QObject* parent = nullptr);
    ~EComm() override;

    AsyncRecver& areceiver() { return areceiver_; }

    // Queues or writes one request body. False only when this request was to
    // be written at once and its connect could not start.
    bool AsyncSendData(const QByteArray& data, int16_t length, int16_t objIndex, int16_t reqIndex);
    // Writes the first queued request unless it is already out; false when it
    // began a connect instead.
    bool sendnextreq();
    // 1 direct connect started, -3 connect to the proxy started, -2 the proxy
    // address is empty, -1 a connect is pending or cannot start.
    int32_t connectToServer();
    void closeServer();
    // Empties the queue and marks the connection down, so the next request
    // connects anew.
    void clearAllRequest();

    // Main-thread half of a time-out of the job of (objIndex, reqIndex).
    void onRecvTimeOut(int16_t objIndex, int16_t reqIndex);
    // Results of the no-network alert and of the next-site prompt.
    void handleResult(int result);
    void handleResultEx(int result);

    // The old blocking path: there is no plain socket, so it fails at once.
    state::HqResultData sendIt(const QByteArray& data, int16_t length);
    void sendData(const QByteArray& data, int length);
    void dealTheData() {}
    const QByteArray& getAnsData() const { return readData; }

    getdataDelegate* mygetDataDelegate() const { return mygetDataDelegate_; }
    void setMygetDataDelegate(getdataDelegate* hub) { mygetDataDelegate_ = hub; }
    // The delegate must be a QObject; it is held weakly.
    SystemMenuDelegate* menuDelegate() const;
    void setMenuDelegate(SystemMenuDelegate* delegate);

    bool errorFlag() const { return errorFlag_; }
    void setErrorFlag(bool on) { errorFlag_ = on; }
    bool bconnflag() const { return bconnflag_; }
    void setBconnflag(bool on) { bconnflag_ = on; }
    bool connFlag() const { return connFlag_; }
    void setConnFlag(bool on) { connFlag_ = on; }
    bool initFlag() const { return initFlag_; }
    void setInitFlag(bool on) { initFlag_ = on; }
    int32_t ntimeoutnum() const { return ntimeoutnum_; }
    void setNtimeoutnum(int32_t n) { ntimeoutnum_ = n; }
    bool isHttpProxyConn() const { return link_.tunnelUp(); }
    bool brecvingflag() const { return brecvingflag_; }
    bool hasSocket() const { return link_.hasSocket(); }
    qsizetype queuedCount() const { return sendqueue.size(); }

    // A request: the 10-byte header for the receiver and request index, then the body.
    static QByteArray frame(const QByteArray& body, int16_t objIndex, int16_t reqIndex);

private:

    bool viaProxy() const;
    int64_t nowSeconds() const;
    void recordJob(const state::AsyncSendData& item);
    void writeFirst();
    void trimToInFlight();
    void dropSocket();
    void deliverFailure(int16_t objIndex, int16_t reqIndex);

    void checkTimeOut();
    void onConnected();
    void onDisconnected();
    std::optional<SocketLink::TunnelTarget> tunnelTarget() const;
    void refuseTunnel();
    // Whether a sent request waits for the answer with this header.
    bool awaits(const HqAnswerAssembler::Head& head);
    void handleAnswer(const HqAnswerAssembler::Answer& answer, bool good);

    AsyncRecver areceiver_;
    QList<state::AsyncSendData> sendqueue;  // the first item is in flight or next to go
    bool brecvingflag_ = false;   // a written request awaits its answer
    bool connFlag_ = false;       // the TCP connection is up
    bool initFlag_ = false;       // the server-initialisation countdown was started
    bool bconnflag_ = false;      // a connect is pending
    bool balertflag_ = false;     // one of the connection's alerts is open
    bool errorFlag_ = true;
    int64_t m_sendtime = 0;       // whole seconds of monotonic time: last job start or time-out
    int16_t m_nobjIndex = 0;      // receiver and request index of the current job
    int16_t m_nreqIndex = 0;
    int32_t njobtimeout = 8;
    int32_t ntimeoutnum_ = 0;     // consecutive time-outs
    HqAnswerFeed recvdata;        // received answers, handed over one per turn
    // (receiver, request index) of requests written on this link that timed
    // out unanswered, oldest first.
    QList<std::pair<uint16_t, uint16_t>> lateAnswers_;
    bool spareAnswer_ = false;    // the request written last may still be answered under other indexes
    QByteArray readData;          // the last complete answer
    getdataDelegate* mygetDataDelegate_ = nullptr;
    SystemMenuDelegate* menuDelegate_ = nullptr;
    QPointer<QObject> menuObject_;
    platform::TimerId timeoutCheck_ = 0;
    platform::DelayedCall connTips_;
    // Last, so that it and its socket go first.
    SocketLink link_;
};

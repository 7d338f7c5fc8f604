#pragma once

#include "tools/sim/HqAnswers.h"
#include "tools/sim/HqFaultRule.h"
#include "tools/sim/HqMarket.h"
#include "tools/sim/MarketClock.h"
#include "tools/sim/RecentRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <deque>
#include <map>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace platform {
class Clock;
class Scheduler;
}

namespace sim {

// One request as the server received it.
struct HqRequestRecord {
    int connection = 0;
    QDateTime serverTime;
    uint8_t flags = 0;
    uint16_t receiver = 0;
    uint16_t requestIndex = 0;
    uint8_t byte5 = 0;
    uint16_t length1 = 0, length2 = 0;
    uint16_t function = 0;
    QByteArray body;
    bool malformed = false;
};

// A simulated market-data server on QtNetwork: the server side of the
// market protocol, with scripted faults and an optional HTTP CONNECT front.
class HqSimServer : public QObject {
    Q_OBJECT
public:
    enum class Compression { Auto, Always, Never };
    struct Version {
        int16_t major = 0, minor = 0;
        int8_t quitFlag = 0;
    };
    struct Options {
        uint64_t seed = 1;
        Compression compression = Compression::Auto;
        int dayFlag = 0;
        Version version;
    };
    static constexpr int kProxyPieceGapMs = 10;
    static constexpr int kCompressFrom = 1024;

    HqSimServer(platform::Clock& clock, platform::Scheduler& scheduler, Options options, QObject* parent = nullptr);
    ~HqSimServer() override;

    // False, with a logged reason, when the port cannot be bound.
    bool listen(quint16 port, const QHostAddress& address = QHostAddress::LocalHost);
    quint16 port() const;

    QDateTime serverTime() const;
    // Time then runs on with the clock.
    void setServerTime(const QDateTime& time);
    void setDayFlag(int flag);
    void setVersion(int16_t major, int16_t minor, int8_t quitFlag);
    void padCodeLists(int sz, int sh) { market_->padCodeLists(sz, sh); }
    void announceCounts(int sz, int sh);
    HqMarket& market() { return *market_; }
    HqAnswers& answers() { return *answers_; }

    void addFault(const HqFaultRule& rule);
    void clearFaults() { rules_.clear(); }
    // Writes every held answer of each connection, in order, in one write.
    void releaseHeld();
    void setProxyFront(bool on, const QString& expectedUser = {}, const QString& expectedPassword = {},
                       const QByteArray& reply = "HTTP/1.1 200 Connection established\r\n\r\n",
                       const QList<QByteArray>& replyPieces = {});

    // The newest requests and CONNECT requests, at most recordLimit() of each.
    QList<HqRequestRecord> requests() const { return requests_.list(); }
    QList<QByteArray> tunnelRequests() const { return tunnels_.list(); }
    qsizetype recordLimit() const { return requests_.limit(); }
    // For tests that need more (or fewer) than the default.
    void setRecordLimit(qsizetype limit);
    int connectionsAccepted() const { return accepted_; }
    void clearRecords();
    // Pumps the event loop until n requests are recorded or boundMs passed.
    bool waitForRequests(int n, int boundMs);

private:
    struct Out {
        QByteArray bytes;
        bool delayed = false, held = false;
        QList<int> pieces;
        int gapMs = 0;
        int pieceIndex = 0, written = 0;
        bool writing = false;
        int disconnectAfter = -1;
    };
    struct Connection {
        int id = 0;
        QPointer<QTcpSocket> socket;
        QByteArray in;
        bool tunnelPending = false;
        bool closing = false;
        std::deque<std::shared_ptr<Out>> out;
    };
    struct Rule {
        HqFaultRule rule;
        int seen = 0, used = 0;
    };

    void onNewConnection();
    void onReadyRead(int id);
    bool handleTunnel(Connection& c);
    // What a request frame asked, as kept for the tests: header is its 10 bytes.
    HqRequestRecord record(int connection, const QByteArray& header, const QByteArray& body) const;
    void handleFrame(Connection& c, const QByteArray& header, const QByteArray& body);
    const HqFaultRule* takeRule(const HqRequestRecord& r, bool atAccept);
    QByteArray frame(uint16_t receiver, uint16_t requestIndex, uint16_t function, const QByteArray& body,
                     const HqFaultRule* rule);
    void enqueue(Connection& c, std::shared_ptr<Out> out);
    void pump(int id);
    void writePiece(int id);
    void close(Connection& c);
    Connection* connection(int id);

    MarketClock clock_;
    platform::Scheduler& scheduler_;
    Options options_;
    std::unique_ptr<HqMarket> market_;
    std::unique_ptr<HqAnswers> answers_;
    QTcpServer* server_ = nullptr;
    std::map<int, std::unique_ptr<Connection>> connections_;
    QList<Rule> rules_;
    RecentRecords<HqRequestRecord> requests_;
    RecentRecords<QByteArray> tunnels_;
    int accepted_ = 0;
    uint32_t answerNumber_ = 0;
    bool proxyFront_ = false;
    QString proxyUser_, proxyPassword_;
    QByteArray proxyReply_;
    QList<QByteArray> proxyPieces_;
};

} // namespace sim

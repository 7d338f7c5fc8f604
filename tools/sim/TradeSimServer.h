#pragma once

#include "tools/sim/RecentRecords.h"
#include "tools/sim/SimBodyCipher.h"
#include "tools/sim/TradeSimAnswer.h"
#include "tools/sim/TradeSimFaults.h"
#include "tools/sim/TradeSimFunctions.h"
#include "tools/sim/TradeSimHandshake.h"
#include "tools/sim/TradeSimRequest.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace sim {

struct TradeSimOptions {
    uint64_t seed = 1;
    QByteArray bodyKey = "Sim#Trade$001";  // the pass phrase shared with the client's broker settings
    TradeSimEncoding encoding = TradeSimEncoding::Default;
    TradeSimFunctionOptions functions;
    TradeSimAccountOptions account;
    QDateTime time; // the market's time at the start; invalid: the clock's own
    int handshakeKeyBits = 1024;   // the server's RSA key for the secure-session exchange
    int handshakeClientBits = 512; // the size of the key the client is to make
    QByteArray handshakePhrase;    // the session phrase; empty: a new one per exchange from the seed
};

// Every answer made, with the flags it went out with.
struct TradeSimAnswerRecord {
    int site = 0;
    int connection = 0;
    QString text;
    uint16_t requestIndex = 0;
    uint16_t receiverIndex = 0;
    uint64_t sessionId = 0;
    bool compressed = false;
    bool enciphered = false;
    QByteArray bytes;  // as written (before any cut of a fault)
};

struct TradeSimProtocolError {
    int site = 0;
    int connection = 0;
    QString reason;
};

// The simulated trade server: one listening port per trade site on
// 127.0.0.1, sharing sessions, functions and faults.
class TradeSimServer : public QObject {
    Q_OBJECT
public:
    enum class SiteMode { Up, Down, BlackHole };

    explicit TradeSimServer(const TradeSimOptions& options = {}, QObject* parent = nullptr);
    ~TradeSimServer() override;

    // One site per port (0 picks a free one). False and *error when a port is taken.
    bool listen(const QList<quint16>& ports, QString* error = nullptr);
    int siteCount() const { return int(sites_.size()); }
    quint16 port(int site) const;
    void setSiteMode(int site, SiteMode mode);

    // The newest requests, answers and protocol errors, at most recordLimit() of each.
    const QList<TradeSimRequest>& requests() const { return requests_.list(); }
    const QList<TradeSimAnswerRecord>& answers() const { return answers_.list(); }
    const QList<TradeSimProtocolError>& protocolErrors() const { return protocolErrors_.list(); }
    // Every request 98 and 99 taken, with what the exchange saw.
    const QList<TradeSimHandshakeRecord>& handshakes() const { return handshakes_.list(); }
    void clearRecords();
    qsizetype recordLimit() const { return requests_.limit(); }
    // For tests that need more (or fewer) than the default.
    void setRecordLimit(qsizetype limit);

    TradeSimFunctions& functions() { return functions_; }
    TradeSimAccount& account() { return functions_.account(); }
    // The cipher of the configured pass phrase, which every connection starts on.
    const SimBodyCipher& cipher() const { return cipher_; }
    TradeSimHandshake& handshake() { return handshake_; }

    void setPrice(const QString& code, double last, double previousClose);
    bool fillOrder(const QString& contract) { return functions_.fillOrder(contract); }
    void invalidateSessions() { functions_.invalidateSessions(); }
    void rotateSession() { functions_.rotateSession(); }

    void addFault(const FaultRule& rule) { faults_.add(rule); }
    void clearFaults() { faults_.clear(); }
    // Writes every held answer of each connection, in order, in one write.
    void releaseHeld();

private:
    struct Outgoing {
        enum State { Waiting, Ready, Held };
        State state = Ready;
        QList<QByteArray> chunks;  // each written on its own scheduler turn
        bool closeAfter = false;
    };
    struct Connection {
        explicit Connection(const SimBodyCipher& start) : cipher(start) {}
        // The body key of this connection: the configured pass phrase, or
        // the session phrase once an exchange ended on it.
        SimBodyCipher cipher;
        TradeSimRequestReader reader{cipher};
        TradeSimHandshake::ConnectionState handshake;
        QTcpSocket* socket = nullptr;
        int site = 0;
        int id = 0;
        QByteArray buffer;
        QList<std::shared_ptr<Outgoing>> queue;
        bool writing = false;
    };
    struct Site {
        quint16 port = 0;
        SiteMode mode = SiteMode::Up;
        QTcpServer* server = nullptr;
        int blackHoleListener = -1;
        int blackHoleFiller = -1;
    };

    bool listenSite(int index, QString* error);
    void closeBlackHole(Site& site);
    void accept(int site);
    void readFrom(int connection);
    void answer(Connection& c, const TradeSimRequest& request);
    // The answer text of a request on a /Session.dll line; the connection
    // moves to a session phrase when one was answered as made.
    QString answerSession(Connection& c, const TradeSimRequest& request, bool madeAnswerGoesOut);
    void flush(int connection);
    void writeChunks(int connection, std::shared_ptr<Outgoing> out, int next);
    void drop(int connection);

    TradeSimOptions options_;
    SimBodyCipher cipher_;
    TradeSimHandshake handshake_;
    TradeSimFunctions functions_;
    TradeSimFaults faults_;
    QList<Site> sites_;
    QHash<int, Connection*> connections_;
    int nextConnection_ = 1;
    RecentRecords<TradeSimRequest> requests_;
    RecentRecords<TradeSimAnswerRecord> answers_;
    RecentRecords<TradeSimProtocolError> protocolErrors_;
    RecentRecords<TradeSimHandshakeRecord> handshakes_;
};

} // namespace sim

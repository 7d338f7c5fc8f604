#pragma once

#include "tools/sim/HqRandom.h"
#include "tools/sim/SimRsaKey.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace sim {

struct TradeSimRequest;

struct TradeSimHandshakeOptions {
    int keyBits = 1024;   // the server's own key (exponent 65537)
    int clientBits = 512; // the size asked of the client's key ("type=")
    QByteArray phrase;    // the session phrase; empty: a new one per exchange from the seed
};

// One request 98 or 99 as the server took it.
struct TradeSimHandshakeRecord {
    int site = 0;
    int connection = 0;
    int requestIndex = 0;
    uint32_t clientBits = 0; // the client's blob of a 99
    QByteArray clientModulus;
    QByteArray clientExponent;
    QByteArray phrase; // the session phrase answered
    QString refusal;   // why the request was refused, or ""
};

// The server side of the secure-session exchange: answer 98 gives the
// server's RSA key and the size of the key the client is to make; request
// 99 brings the client's key enciphered under the server's, and answer 99
// the session phrase enciphered under the client's.
class TradeSimHandshake {
public:
    // Where one connection stands in the exchange.
    struct ConnectionState {
        bool touched = false; // a 98 was answered and no 99 has followed
    };
    struct Outcome {
        QString text;                     // the answer
        std::optional<QByteArray> phrase; // the session phrase, once answer 99 is made
        TradeSimHandshakeRecord record;
    };

    TradeSimHandshake(const TradeSimHandshakeOptions& options, uint64_t seed);

    // Answers a request on one of the /Session.dll lines.
    Outcome answer(const TradeSimRequest& request, ConnectionState& state);

    // Made on first use: most runs never see an exchange.
    const SimRsaKey& serverKey();
    const TradeSimHandshakeOptions& options() const { return options_; }

    static QString refusedText();

private:
    Outcome touch(const TradeSimRequest& request, ConnectionState& state);
    Outcome shake(const TradeSimRequest& request, ConnectionState& state);
    QByteArray nextPhrase();

    TradeSimHandshakeOptions options_;
    std::optional<SimRsaKey> serverKey_;
    HqRandom random_;
};

} // namespace sim

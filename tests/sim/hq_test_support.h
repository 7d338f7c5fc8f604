/*
 * Shared helpers for the market simulator tests. A fixture runs an HqSimServer on a manual clock
 * and scheduler, and ask() calls its answer table directly without any socket. RawClient talks to
 * the listening server instead: requests are wrapped by frameRequest, and replies are taken one at
 * a time by takeAnswer from pending(), which parses the 16-byte answer header and inflates
 * compressed bodies. Quote records are decoded at fixed offsets, the req namespace builds request
 * bodies, and oracle runs a Python script in the test folder.
 */
#pragma once

#include "tests/support/EventLoop.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/SourceFiles.h"
#include "tools/sim/HqSimServer.h"
#include "tools/sim/HqWire.h"

#include <QProcess>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace hqtest {

inline QString testDir() { return testkit::sourcePath(QStringLiteral("tests/sim")); }

// Runs the Python oracle; the test fails when it does not exit with 0.
inline QByteArray oracle(const QStringList& args)
{
    QProcess p;
    // The script is run with python3 from the test source folder, and the test waits up to 20 s
    // for it to finish.
    p.start(QStringLiteral("python3"), QStringList{testDir() + QStringLiteral("/hq_oracle.py")} + args);
    const bool done = p.waitForFinished(20000);
    EXPECT_TRUE(done && p.exitCode() == 0) << p.readAllStandardError().toStdString();
    // The output is trimmed, so a trailing newline from the script is dropped.
    return p.readAllStandardOutput().trimmed();
}

inline QByteArray frameRequest(uint16_t receiver, uint16_t requestIndex, const QByteArray& body)
{
    sim::HqWriter w;
    // The body length is written twice. The robustness test shows that a frame whose two lengths
    // differ is treated as malformed and its connection closed.
    w.u8(0).u16(receiver).u16(requestIndex).u8(1).u16(uint16_t(body.size())).u16(uint16_t(body.size())).raw(body);
    return w.bytes();
}

struct Answer {
    uint32_t number = 0;
    uint8_t flags = 0;
    uint16_t receiver = 0, requestIndex = 0, function = 0, wireLength = 0, rawLength = 0;
    uint8_t byte9 = 0;
    QByteArray wire;   // body bytes as sent
    QByteArray body;   // inflated when compressed
};

// qUncompress expects the uncompressed size as a 4-byte big-endian prefix before the zlib stream,
// so rawLength is prepended with its most significant byte first.
inline QByteArray inflate(const QByteArray& wire, int rawLength)
{
    sim::HqWriter prefix;
    prefix.u8(uint8_t(rawLength >> 24)).u8(uint8_t(rawLength >> 16)).u8(uint8_t(rawLength >> 8)).u8(uint8_t(rawLength));
    return qUncompress(prefix.bytes() + wire);
}

// Splits the first answer off the bytes; nullopt when incomplete.
inline std::optional<Answer> takeAnswer(QByteArray& bytes)
{
    // Incomplete input is left untouched, so a later call can retry once more bytes have arrived.
    if (bytes.size() < 16)
        return std::nullopt;
    const sim::HqReader h(bytes);
    Answer a;
    a.number = h.u32(0);
    a.flags = h.u8(4);
    a.receiver = h.u16(5);
    a.requestIndex = h.u16(7);
    a.byte9 = h.u8(9);
    a.function = h.u16(10);
    a.wireLength = h.u16(12);
    a.rawLength = h.u16(14);
    if (bytes.size() < 16 + a.wireLength)
        return std::nullopt;
    a.wire = bytes.mid(16, a.wireLength);
    // Removing the parsed answer lets the next call start at the following one.
    bytes.remove(0, 16 + a.wireLength);
    // Flag bit 0x10 marks a compressed body; any other body is used as sent.
    a.body = (a.flags & 0x10) ? inflate(a.wire, a.rawLength) : a.wire;
    return a;
}

// One record of a quote list, in the fields the tests read.
struct QuoteRecord {
    int market = 0;
    QByteArray code;
    float closeP = 0, nowP = 0, amount = 0;
    float buyP[5]{}, sellP[5]{};
    int32_t buyV[5]{}, sellV[5]{};
    QByteArray raw;
};

// Each quote record is 157 bytes. Close is at offset 16, last price at 32, amount at 44, bid
// prices at 56, bid volumes at 76, ask prices at 96 and ask volumes at 116, each level 4 bytes
// apart.
inline constexpr int kQuoteRecordSize = 157;

inline QuoteRecord quoteRecord(const QByteArray& body, int at)
{
    const sim::HqReader r(body);
    QuoteRecord q;
    q.market = r.i16(at);
    q.code = r.bytes(at + 2, 6);
    q.closeP = r.get<float>(at + 16);
    q.nowP = r.get<float>(at + 32);
    q.amount = r.get<float>(at + 44);
    for (int k = 0; k < 5; ++k) {
        q.buyP[k] = r.get<float>(at + 56 + 4 * k);
        q.buyV[k] = r.i32(at + 76 + 4 * k);
        q.sellP[k] = r.get<float>(at + 96 + 4 * k);
        q.sellV[k] = r.i32(at + 116 + 4 * k);
    }
    q.raw = body.mid(at, kQuoteRecordSize);
    return q;
}

// The records of a quote list answer whose records start after headerSize bytes.
inline QList<QuoteRecord> quotePage(const QByteArray& body, int headerSize)
{
    QList<QuoteRecord> out;
    // The record count comes from the body's first two bytes. With headerSize 2, for example, the
    // second record starts at 2 + 157 = 159.
    const int n = sim::HqReader(body).i16(0);
    for (int i = 0; i < n; ++i)
        out.append(quoteRecord(body, headerSize + kQuoteRecordSize * i));
    return out;
}

// A bare client socket that keeps every read as it came.
class RawClient {
public:
    explicit RawClient(quint16 port)
    {
        // Each read is kept both as its own chunk and appended to received, so tests can inspect
        // either how the reads arrived or the whole stream.
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            const QByteArray chunk = socket.readAll();
            chunks.append(chunk);
            received += chunk;
        });
        socket.connectToHost(QHostAddress::LocalHost, port);
        // Waits up to 5 s for the connection to be established.
        testkit::waitUntil([this] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    void send(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    bool waitForBytes(qsizetype n, int ms = 5000)
    {
        return testkit::waitUntil([&] { return received.size() >= n; }, ms);
    }
    bool waitClosed(int ms = 5000)
    {
        return testkit::waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, ms);
    }
    // Pumps the loop briefly so that anything in flight arrives.
    void settle(int ms = 150) { testkit::settle(ms); }
    // Polls until a complete answer can be taken from pending, returning nullopt if ms runs out
    // first.
    std::optional<Answer> answer(int ms = 10000)
    {
        std::optional<Answer> a;
        testkit::waitUntil([&] { return bool(a = takeAnswer(pending())); }, ms);
        return a;
    }
    // Only bytes received since the last call are copied into buffer, with consumed tracking how
    // far it got. takeAnswer can then remove parsed answers from buffer while received keeps every
    // byte.
    QByteArray& pending()
    {
        if (consumed < received.size()) {
            buffer += received.mid(consumed);
            consumed = received.size();
        }
        return buffer;
    }

    QTcpSocket socket;
    QList<QByteArray> chunks;
    QByteArray received;

private:
    QByteArray buffer;
    qsizetype consumed = 0;
};

// A server on the manual clock and scheduler, on 2024-03-15 (a Friday) 10:00:30.
class HqServerTest : public ::testing::Test {
protected:
    // Listening on port 0 lets the system choose a free port, which tests read back through
    // port().
    explicit HqServerTest(sim::HqSimServer::Options options = {})
        : clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 30))), scheduler(&clock),
          server(std::make_unique<sim::HqSimServer>(clock, scheduler, options))
    {
        EXPECT_TRUE(server->listen(0));
    }
    // Bypasses the socket and asks the answer table directly, using the function number from the
    // body's first two bytes.
    QByteArray ask(const QByteArray& body) { return server->answers().body(sim::HqReader(body).u16(0), body); }
    // Sets the server time, on the fixture's start day unless another date is given.
    void at(const QTime& time, const QDate& date = QDate(2024, 3, 15)) { server->setServerTime(QDateTime(date, time)); }
    const sim::Security& security(int market, const char* code)
    {
        const sim::Security* s = server->market().find(market, code);
        EXPECT_NE(s, nullptr) << code;
        return *s;
    }

    testkit::ManualClock clock;
    testkit::ManualScheduler scheduler;
    std::unique_ptr<sim::HqSimServer> server;
};

// Request bodies, laid out as the client sends them.
namespace req {
// The function number defaults to 4200, and the 4600 form shares the same layout.
inline QByteArray hostBase(uint16_t function = 4200)
{
    sim::HqWriter w;
    w.u16(function).u8(8).fixed("123456", 11).u32(4000).u32(4000);
    return w.bytes();
}
inline QByteArray codeList(int market, int first, int count)
{
    sim::HqWriter w;
    w.u16(4210).i16(int16_t(market)).i16(int16_t(first)).i16(int16_t(count));
    return w.bytes();
}
inline QByteArray sorted(int domain, int column, int first, int count, int direction)
{
    sim::HqWriter w;
    w.u16(4604).u16(uint16_t(domain)).u16(uint16_t(column)).u16(uint16_t(first)).u16(uint16_t(count)).u16(uint16_t(direction));
    return w.bytes();
}
// codes is a run of 7-byte entries, each a market digit followed by a 6-digit code. A mask
// switches the function to 4618 and is written right after the count.
inline QByteArray quotes(const QByteArray& codes, int count, std::optional<uint32_t> mask = std::nullopt)
{
    sim::HqWriter w;
    w.u16(mask ? 4618 : 4603).u16(uint16_t(count));
    if (mask)
        w.u32(*mask);
    w.raw(codes);
    return w.bytes();
}
// The defaults give period 4, 280 items from skip 0, tick start 0xFFFF with 20 wanted, and adjust
// 0.
inline QByteArray combined(int market, const QByteArray& code, uint32_t flags, int period = 4, int skip = 0, int count = 280,
                           int tickStart = 0xFFFF, int tickWant = 20, uint32_t adjust = 0)
{
    sim::HqWriter w;
    w.u16(4617).u16(uint16_t(market)).raw(code).u16(uint16_t(period)).u16(1).u16(uint16_t(skip)).u16(uint16_t(count));
    w.u32(flags).u16(uint16_t(tickStart)).u16(uint16_t(tickWant)).u32(adjust).u32(0);
    return w.bytes();
}
inline QByteArray security(uint16_t function, int market, const QByteArray& code)
{
    sim::HqWriter w;
    w.u16(function).u16(uint16_t(market)).raw(code);
    return w.bytes();
}
} // namespace req

} // namespace hqtest

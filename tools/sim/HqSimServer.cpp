/*
 * Serves the simulated quote protocol over TCP, answering from an HqMarket through HqAnswers at
 * the time of an injected clock. Each accepted socket becomes a Connection numbered by an accept
 * counter; its bytes are cut into frames of a 10-byte header and a body, each frame is recorded,
 * matched against the added fault rules, and answered with a framed body. Answers wait in a
 * per-connection queue of Out entries that pump drains in order: an entry that is delayed, held or
 * being written in timed pieces stops everything behind it, and one with disconnectAfter ends the
 * connection. With the proxy front on, a connection must first send a tunnel request ending in a
 * blank line, which is checked and answered before any frame is read.
 */
#include "tools/sim/HqSimServer.h"

#include "platform/Clock.h"
#include "platform/RepeatedLogLine.h"
#include "platform/Scheduler.h"
#include "tools/sim/HqSimLogging.h"
#include "tools/sim/HqWire.h"
#include "tools/sim/SecurityData.h"
#include "tools/sim/TradeSimAnswer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

namespace sim {

namespace {

// Request header: flags byte, receiver at 1, request index at 3, a byte at 5, then two 16-bit body
// lengths at 6 and 8 that must agree.
constexpr int kRequestHeader = 10;

// The trade server's zlib stream; empty only when zlib could not start,
// since even an empty body packs to a header and a checksum.
std::optional<QByteArray> zlibCompress(const QByteArray& body)
{
    // A missing result lets frame fall back to sending the body plain.
    QByteArray out = TradeSimAnswer::zlibCompress(body);
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

} // namespace

// Answers read the time through serverTime, so a later setServerTime reaches them as well.
HqSimServer::HqSimServer(platform::Clock& clock, platform::Scheduler& scheduler, Options options, QObject* parent)
    : QObject(parent),
      clock_(&clock),
      scheduler_(scheduler),
      options_(options),
      market_(std::make_unique<HqMarket>(options.seed, SecurityData::loadShipped())),
      answers_(std::make_unique<HqAnswers>(*market_, [this] { return serverTime(); })),
      server_(new QTcpServer(this))
{
    answers_->settings().dayFlag = options.dayFlag;
    setVersion(options.version.major, options.version.minor, options.version.quitFlag);
    connect(server_, &QTcpServer::newConnection, this, &HqSimServer::onNewConnection);
}

HqSimServer::~HqSimServer()
{
    // Aborting a socket emits disconnected at once, and its handler erases
    // from connections_: walk the connections after taking them out.
    std::map<int, std::unique_ptr<Connection>> open;
    open.swap(connections_);
    for (auto& [id, c] : open)
        if (c->socket)
            c->socket->abort();
}

bool HqSimServer::listen(quint16 port, const QHostAddress& address)
{
    if (!server_->listen(address, port)) {
        qCWarning(lcHqSim) << "cannot listen on" << address.toString() << port << ":" << server_->errorString();
        return false;
    }
    return true;
}

quint16 HqSimServer::port() const
{
    return server_->serverPort();
}

QDateTime HqSimServer::serverTime() const { return clock_.now(); }

void HqSimServer::setServerTime(const QDateTime& time) { clock_.setNow(time); }

void HqSimServer::setDayFlag(int flag)
{
    answers_->settings().dayFlag = flag;
}

void HqSimServer::setVersion(int16_t major, int16_t minor, int8_t quitFlag)
{
    answers_->settings().major = major;
    answers_->settings().minor = minor;
    answers_->settings().quitFlag = quitFlag;
}

void HqSimServer::announceCounts(int sz, int sh)
{
    answers_->settings().announcedSz = sz;
    answers_->settings().announcedSh = sh;
}

void HqSimServer::addFault(const HqFaultRule& rule)
{
    // seen counts every request the rule matched, used counts the times it fired; both start at
    // zero.
    rules_.append(Rule{rule, 0, 0});
}

void HqSimServer::setProxyFront(bool on, const QString& expectedUser, const QString& expectedPassword, const QByteArray& reply,
                                const QList<QByteArray>& replyPieces)
{
    proxyFront_ = on;
    proxyUser_ = expectedUser;
    proxyPassword_ = expectedPassword;
    // With pieces, the reply is their concatenation and their sizes later split the write;
    // otherwise the whole reply goes in one write.
    proxyReply_ = replyPieces.isEmpty() ? reply : replyPieces.join();
    proxyPieces_ = replyPieces;
}

void HqSimServer::clearRecords()
{
    // Connection numbers start again from 1 for later accepts, and rules that match a connection
    // number see the new numbering.
    requests_.clear();
    tunnels_.clear();
    accepted_ = 0;
}

void HqSimServer::setRecordLimit(qsizetype limit)
{
    requests_.setLimit(limit);
    tunnels_.setLimit(limit);
}

bool HqSimServer::waitForRequests(int n, int boundMs)
{
    QElapsedTimer timer;
    timer.start();
    // Runs the event loop in slices of up to 10 ms, so sockets and timers advance while waiting.
    while (requests_.list().size() < n && timer.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return requests_.list().size() >= n;
}

HqSimServer::Connection* HqSimServer::connection(int id)
{
    auto it = connections_.find(id);
    return it == connections_.end() ? nullptr : it->second.get();
}

void HqSimServer::onNewConnection()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        const int id = ++accepted_;
        HqRequestRecord probe;
        probe.connection = id;
        probe.serverTime = serverTime();
        // The probe carries only the connection number and time, so only refusing rules without
        // function or request-index conditions can apply here.
        if (takeRule(probe, true)) {
            qCInfo(lcHqSim) << "connection" << id << "refused";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto c = std::make_unique<Connection>();
        c->id = id;
        c->socket = socket;
        c->tunnelPending = proxyFront_;
        // The lambdas capture the number, not the Connection, so a signal arriving after removal
        // finds nothing and returns.
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { onReadyRead(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] {
            auto it = connections_.find(id);
            if (it == connections_.end())
                return;
            if (it->second->socket)
                it->second->socket->deleteLater();
            connections_.erase(it);
        });
        connections_[id] = std::move(c);
    }
}

void HqSimServer::onReadyRead(int id)
{
    Connection* c = connection(id);
    if (!c || !c->socket)
        return;
    c->in += c->socket->readAll();
    // Input is appended before this check so that everything arriving on a closing connection is
    // read and thrown away.
    if (c->closing) {
        c->in.clear();
        return;
    }
    // Frames wait until the tunnel header is complete and accepted; a refused tunnel leaves the
    // connection closing.
    if (c->tunnelPending && !handleTunnel(*c))
        return;
    while (c->in.size() >= kRequestHeader) {
        const HqReader h(c->in);
        const uint16_t length1 = h.u16(6);
        const uint16_t length2 = h.u16(8);
        // A mismatch records the whole buffered input as one malformed request and ends the
        // connection instead of guessing where the frame ends.
        if (length1 != length2) {
            HqRequestRecord r = record(id, c->in.left(kRequestHeader), c->in.mid(kRequestHeader));
            r.malformed = true;
            requests_.append(r);
            // A client may connect and send them again and again.
            static platform::RepeatedLogLine malformed;
            if (const quint64 number = malformed.note())
                qCInfo(lcHqSim) << "malformed frame on connection" << id << "- closing (" << number
                                << "such frames so far)";
            close(*c);
            return;
        }
        // Example: lengths of 20 need 30 buffered bytes before the frame is taken.
        if (c->in.size() < kRequestHeader + length1)
            return;
        const QByteArray header = c->in.left(kRequestHeader);
        const QByteArray body = c->in.mid(kRequestHeader, length1);
        c->in.remove(0, kRequestHeader + length1);
        handleFrame(*c, header, body);
        // handleFrame can close the connection, and a synchronous disconnected signal erases it,
        // so the pointer is looked up again.
        c = connection(id);
        if (!c || c->closing)
            return;
    }
}

bool HqSimServer::handleTunnel(Connection& c)
{
    // Only text up to the first blank line belongs to the tunnel; any bytes after it stay buffered
    // and are read as frames.
    const qsizetype end = c.in.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QByteArray text = c.in.left(end + 4);
    c.in.remove(0, end + 4);
    tunnels_.append(text);
    c.tunnelPending = false;
    if (!proxyUser_.isEmpty()) {
        // The header must match exactly as written, with no space after the colon; each line is
        // compared after trimming, which removes the carriage return.
        const QByteArray expected = "Proxy-Authorization:Basic " + (proxyUser_ + QLatin1Char(':') + proxyPassword_).toUtf8().toBase64();
        bool found = false;
        for (const QByteArray& line : text.split('\n'))
            if (line.trimmed() == expected)
                found = true;
        if (!found) {
            auto out = std::make_shared<Out>();
            out->bytes = "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"sim\"\r\n\r\n";
            // The whole refusal is written and then the connection closes.
            out->disconnectAfter = int(out->bytes.size());
            enqueue(c, out);
            return false;
        }
    }
    auto out = std::make_shared<Out>();
    out->bytes = proxyReply_;
    for (const QByteArray& piece : proxyPieces_)
        out->pieces.append(int(piece.size()));
    // writePiece sends the pieces kProxyPieceGapMs apart.
    out->gapMs = kProxyPieceGapMs;
    enqueue(c, out);
    return true;
}

// Rules are tried in the order added and the first one that matches fires. Rules that refuse
// connections apply only at accept and every other rule only to frames. seen grows on each match
// even when nth passes over it, so nth picks the nth matching request: with nth 3, the first two
// matches raise seen to 1 and 2 and go on, and the third fires. A rule that has fired times times
// is skipped before it is counted.
const HqFaultRule* HqSimServer::takeRule(const HqRequestRecord& r, bool atAccept)
{
    const QTime time = r.serverTime.time();
    for (Rule& entry : rules_) {
        const HqFaultRule& rule = entry.rule;
        const HqFaultMatch& m = rule.match;
        if (rule.has(HqFaultAction::RefuseConnections) != atAccept)
            continue;
        if (atAccept && (m.function || m.requestIndex))
            continue;
        if (rule.times != HqFaultRule::kAlways && entry.used >= rule.times)
            continue;
        if ((m.function && *m.function != r.function) || (m.requestIndex && *m.requestIndex != r.requestIndex)
            || (m.connection && *m.connection != r.connection) || (m.from && time < *m.from) || (m.to && time > *m.to))
            continue;
        ++entry.seen;
        if (m.nth && entry.seen != *m.nth)
            continue;
        ++entry.used;
        return &entry.rule;
    }
    return nullptr;
}

QByteArray HqSimServer::frame(uint16_t receiver, uint16_t requestIndex, uint16_t function, const QByteArray& plain,
                              const HqFaultRule* rule)
{
    // Auto compresses only bodies of at least kCompressFrom bytes.
    bool compressed = options_.compression == Compression::Always
                      || (options_.compression == Compression::Auto && plain.size() >= kCompressFrom);
    int wireDelta = 0;
    int rawDelta = 0;
    bool corrupt = false;
    QByteArray body = plain;
    if (rule) {
        for (const HqFaultAction& a : rule->actions) {
            switch (a.kind) {
            case HqFaultAction::Compress: compressed = true; break;
            case HqFaultAction::CorruptBody: compressed = corrupt = true; break;
            case HqFaultAction::EmptyBody: body.clear(); break;
            case HqFaultAction::WireLengthDelta: wireDelta += a.value; break;
            case HqFaultAction::RawLengthDelta: rawDelta += a.value; break;
            case HqFaultAction::OtherIndexes:
                receiver = a.receiver;
                requestIndex = a.requestIndex;
                break;
            case HqFaultAction::OtherFunction: function = a.function; break;
            default: break;
            }
        }
    }
    // A forced pack is sent even when it is no smaller; any pack larger than HqAnswers::kMaxBody
    // still goes out plain.
    const bool forced = rule && (rule->has(HqFaultAction::Compress) || corrupt);
    QByteArray wire = body;
    if (compressed) {
        const std::optional<QByteArray> packed = zlibCompress(body);
        const bool worth = forced || options_.compression == Compression::Always || (packed && packed->size() < body.size());
        if (packed && worth && packed->size() <= HqAnswers::kMaxBody)
            wire = *packed;
        else
            compressed = false;
    }
    if (corrupt && compressed && !wire.isEmpty())
        wire[0] = '\0';  // no valid zlib header
    HqWriter w;
    // Answer header: answer number, 0x10 when compressed, receiver, request index, a zero byte,
    // function, then the wire length and the unpacked length. The deltas are added before the
    // 16-bit cast, so a wire length of 100 with a delta of -5 sends 95. Extra answers take their
    // own numbers as well.
    w.u32(++answerNumber_).u8(compressed ? 0x10 : 0).u16(receiver).u16(requestIndex).u8(0).u16(function);
    w.u16(uint16_t(int(wire.size()) + wireDelta)).u16(uint16_t(int(body.size()) + rawDelta));
    return w.bytes() + wire;
}

HqRequestRecord HqSimServer::record(int connection, const QByteArray& header, const QByteArray& body) const
{
    const HqReader h(header);
    HqRequestRecord r;
    r.connection = connection;
    r.serverTime = serverTime();
    r.flags = h.u8(0);
    r.receiver = h.u16(1);
    r.requestIndex = h.u16(3);
    r.byte5 = h.u8(5);
    r.length1 = h.u16(6);
    r.length2 = h.u16(8);
    r.function = HqReader(body).u16(0);
    r.body = body;
    return r;
}

void HqSimServer::handleFrame(Connection& c, const QByteArray& header, const QByteArray& body)
{
    // Each frame is recorded before any rule applies, so silenced requests are recorded too.
    const HqRequestRecord r = record(c.id, header, body);
    requests_.append(r);

    const HqFaultRule* rule = takeRule(r, false);
    auto out = std::make_shared<Out>();
    bool silent = false;
    QByteArray extra;
    QByteArray raw;
    bool rawGiven = false;
    if (rule) {
        for (const HqFaultAction& a : rule->actions) {
            switch (a.kind) {
            case HqFaultAction::Silence: silent = true; break;
            case HqFaultAction::Delay: out->delayed = true; break;
            case HqFaultAction::Hold: out->held = true; break;
            case HqFaultAction::Pieces:
                out->pieces = a.sizes;
                out->gapMs = a.value;
                break;
            case HqFaultAction::DisconnectAfter: out->disconnectAfter = std::max(0, a.value); break;
            // Extra answers go ahead of the real one in the same entry and are framed without rule
            // effects.
            case HqFaultAction::ExtraAnswer: extra += frame(a.receiver, a.requestIndex, a.function, a.bytes, nullptr); break;
            case HqFaultAction::RawAnswer:
                raw = a.bytes;
                rawGiven = true;
                break;
            default: break;
            }
        }
    }
    if (silent) {
        qCInfo(lcHqSim) << "request" << r.function << "on connection" << c.id << "left unanswered";
        return;
    }
    // A raw answer replaces the framed answer whole, header included.
    out->bytes = extra + (rawGiven ? raw : frame(r.receiver, r.requestIndex, r.function, answers_->body(r.function, body), rule));
    const int id = c.id;
    enqueue(c, out);  // may close the connection and drop c
    // delayed is only set from a rule's action, so rule is not null here; the delay is the sum of
    // every Delay action.
    if (out->delayed) {
        int delay = 0;
        for (const HqFaultAction& a : rule->actions)
            if (a.kind == HqFaultAction::Delay)
                delay += a.value;
        // The timer holds only a weak reference: if the queue was cleared, for instance by a
        // close, the entry is gone and nothing is pumped.
        std::weak_ptr<Out> weak = out;
        scheduler_.singleShot(delay, [this, id, weak] {
            if (auto o = weak.lock()) {
                o->delayed = false;
                pump(id);
            }
        }, this);
    }
}

void HqSimServer::enqueue(Connection& c, std::shared_ptr<Out> out)
{
    c.out.push_back(std::move(out));
    pump(c.id);
}

void HqSimServer::releaseHeld()
{
    // Ids are gathered first because pumping can close a connection and erase it from connections_
    // during the walk.
    QList<int> ids;
    for (auto& [id, c] : connections_) {
        for (auto& o : c->out)
            o->held = false;
        ids.append(id);
    }
    for (int id : ids)
        pump(id);
}

void HqSimServer::pump(int id)
{
    Connection* c = connection(id);
    if (!c || !c->socket)
        return;
    QByteArray batch;
    // Ready entries are batched into one write; the first delayed, held or already writing entry
    // stops the walk, so answers keep their order.
    while (!c->out.empty()) {
        Out& front = *c->out.front();
        if (front.delayed || front.held || front.writing)
            break;
        if (!front.pieces.isEmpty()) {
            // Earlier answers are flushed first so that they leave ahead of the pieces; writing
            // keeps later pumps from starting the entry again.
            if (!batch.isEmpty()) {
                c->socket->write(batch);
                batch.clear();
            }
            front.writing = true;
            writePiece(id);
            return;
        }
        // The entry is cut after disconnectAfter bytes, and every entry behind it is dropped. With
        // 0, only the answers before it are written.
        if (front.disconnectAfter >= 0) {
            batch += front.bytes.left(front.disconnectAfter);
            c->out.clear();
            if (!batch.isEmpty())
                c->socket->write(batch);
            close(*c);
            return;
        }
        batch += front.bytes;
        c->out.pop_front();
    }
    if (!batch.isEmpty())
        c->socket->write(batch);
}

void HqSimServer::writePiece(int id)
{
    Connection* c = connection(id);
    if (!c || !c->socket || c->out.empty())
        return;
    Out& front = *c->out.front();
    // The next listed piece, or after the list the rest of the bytes: 30 bytes with pieces 10 and
    // 5 go as 10, 5 and then 15.
    const int size = front.pieceIndex < front.pieces.size() ? front.pieces.at(front.pieceIndex) : int(front.bytes.size()) - front.written;
    c->socket->write(front.bytes.mid(front.written, std::max(0, size)));
    // The flush sends each piece to the socket at once instead of letting it wait in the buffer
    // with the next one.
    c->socket->flush();
    front.written += std::max(0, size);
    ++front.pieceIndex;
    // The finished entry leaves the queue and pumping resumes with the entries behind it.
    if (front.written >= front.bytes.size()) {
        c->out.pop_front();
        pump(id);
        return;
    }
    scheduler_.singleShot(front.gapMs, [this, id] { writePiece(id); }, this);
}

void HqSimServer::close(Connection& c)
{
    // closing makes onReadyRead discard input, and disconnectFromHost closes only after the
    // pending writes are sent.
    c.closing = true;
    c.in.clear();
    if (c.socket)
        c.socket->disconnectFromHost();
}

} // namespace sim

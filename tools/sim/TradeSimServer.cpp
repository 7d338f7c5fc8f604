/*
 * Runs the simulated trade server on 127.0.0.1. Each site owns a QTcpServer, and each accepted
 * socket becomes a Connection keyed by a rising id, with its own body cipher, request reader,
 * exchange state and outgoing queue. readFrom feeds socket bytes to the reader, records each
 * request and calls answer. answer applies any fault rule, builds the text from the handshake or
 * the shared functions, encodes a frame and queues it. flush and writeChunks then write the queued
 * answers in request order, and all sites share the handshake, functions, faults and capped
 * records.
 */
#include "tools/sim/TradeSimServer.h"

#include "platform/RepeatedLogLine.h"
#include "platform/Scheduler.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcTradeSim, "qelmar.tradesim", QtInfoMsg)

namespace sim {

TradeSimServer::TradeSimServer(const TradeSimOptions& options, QObject* parent)
    : QObject(parent),
      options_(options),
      cipher_(options.bodyKey),
      handshake_({options.handshakeKeyBits, options.handshakeClientBits, options.handshakePhrase}, options.seed),
      functions_(options.seed, options.account, options.functions, options.time)
{
}

TradeSimServer::~TradeSimServer()
{
    for (Site& site : sites_)
        closeBlackHole(site);
    // drop removes entries from the hash, so the loop runs over a copy of the keys.
    const QList<int> ids = connections_.keys();
    for (int id : ids)
        drop(id);
}

bool TradeSimServer::listen(const QList<quint16>& ports, QString* error)
{
    for (quint16 port : ports) {
        // The site is appended before listening. A failed port therefore stays in sites_ with no
        // server, and the sites already listening keep running.
        sites_.append(Site{port});
        if (!listenSite(int(sites_.size()) - 1, error))
            return false;
    }
    return true;
}

quint16 TradeSimServer::port(int site) const
{
    return site >= 0 && site < sites_.size() ? sites_[site].port : 0;
}

bool TradeSimServer::listenSite(int index, QString* error)
{
    Site& site = sites_[index];
    site.server = new QTcpServer(this);
    if (!site.server->listen(QHostAddress::LocalHost, site.port)) {
        if (error)
            *error = QStringLiteral("site %1: cannot listen on 127.0.0.1:%2: %3")
                         .arg(index)
                         .arg(site.port)
                         .arg(site.server->errorString());
        delete site.server;
        site.server = nullptr;
        return false;
    }
    // With port 0 the system picks a free port. Storing the real one lets port() report it and
    // lets a later return to Up listen on the same port.
    site.port = site.server->serverPort();
    // The lambda captures the index rather than a Site reference, which could dangle once sites_
    // grows and reallocates.
    connect(site.server, &QTcpServer::newConnection, this, [this, index] { accept(index); });
    return true;
}

void TradeSimServer::closeBlackHole(Site& site)
{
    if (site.blackHoleFiller >= 0)
        ::close(site.blackHoleFiller);
    if (site.blackHoleListener >= 0)
        ::close(site.blackHoleListener);
    site.blackHoleFiller = site.blackHoleListener = -1;
}

void TradeSimServer::setSiteMode(int index, SiteMode mode)
{
    // Setting the mode a site already has does nothing, so its connections survive.
    if (index < 0 || index >= sites_.size() || sites_[index].mode == mode)
        return;
    Site& site = sites_[index];
    closeBlackHole(site);
    if (site.server) {
        site.server->close();
        // Deletion is deferred so the object stays valid for any of its signal handling still
        // running.
        site.server->deleteLater();
        site.server = nullptr;
    }
    const QList<int> ids = connections_.keys();
    for (int id : ids)
        if (connections_[id]->site == index)
            drop(id);
    site.mode = mode;
    if (mode == SiteMode::Up) {
        // The stored port is reused. A failure to listen is not reported and leaves the site with
        // no server.
        listenSite(index, nullptr);
    } else if (mode == SiteMode::BlackHole) {
        // A listener with backlog 0 whose one queue place holds a connection
        // of our own that is never accepted: the kernel then drops further
        // handshakes, so a client's connect never completes.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(site.port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        site.blackHoleListener = ::socket(AF_INET, SOCK_STREAM, 0);
        ::setsockopt(site.blackHoleListener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(site.blackHoleListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(site.blackHoleListener, 0) != 0) {
            qCWarning(lcTradeSim) << "site" << index << "cannot be made a black hole";
            // On failure the listener descriptor stays in the Site, and the next closeBlackHole
            // closes it.
            return;
        }
        site.blackHoleFiller = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(site.blackHoleFiller, F_SETFL, O_NONBLOCK);
        ::connect(site.blackHoleFiller, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
}

void TradeSimServer::clearRecords()
{
    requests_.clear();
    answers_.clear();
    protocolErrors_.clear();
    handshakes_.clear();
}

void TradeSimServer::setRecordLimit(qsizetype limit)
{
    requests_.setLimit(limit);
    answers_.setLimit(limit);
    protocolErrors_.setLimit(limit);
    handshakes_.setLimit(limit);
}

void TradeSimServer::setPrice(const QString& code, double last, double previousClose)
{
    account().setPrice(code, last, previousClose);
}

void TradeSimServer::accept(int site)
{
    QTcpServer* server = sites_[site].server;
    while (server && server->hasPendingConnections()) {
        auto* c = new Connection(cipher_);
        c->socket = server->nextPendingConnection();
        c->socket->setParent(this);
        // LowDelayOption turns off Nagle's algorithm, so small answers and split chunks leave
        // without batching delay.
        c->socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        c->site = site;
        // Ids start at 1 and are never reused. The signal lambdas capture the id rather than the
        // pointer, so a signal that arrives after drop finds nothing and returns.
        c->id = nextConnection_++;
        connections_.insert(c->id, c);
        const int id = c->id;
        connect(c->socket, &QTcpSocket::readyRead, this, [this, id] { readFrom(id); });
        connect(c->socket, &QTcpSocket::disconnected, this, [this, id] { drop(id); });
    }
}

void TradeSimServer::drop(int id)
{
    Connection* c = connections_.take(id);
    if (!c)
        return;
    // Disconnecting this object's slots first keeps abort from emitting disconnected back into
    // drop. The socket is deleted later because drop runs inside its disconnected signal.
    c->socket->disconnect(this);
    c->socket->abort();
    c->socket->deleteLater();
    delete c;
}

void TradeSimServer::readFrom(int id)
{
    Connection* c = connections_.value(id);
    if (!c)
        return;
    // One read may carry several requests or part of one. The loop answers each complete request
    // and leaves the remainder in the buffer.
    c->buffer += c->socket->readAll();
    for (;;) {
        TradeSimRequestReader::Result result = c->reader.next(c->buffer);
        if (result.status == TradeSimRequestReader::Status::NeedMore)
            return;
        if (result.status == TradeSimRequestReader::Status::Error) {
            // A client may connect and err again and again.
            static platform::RepeatedLogLine protocolError;
            // The warning is written only when note() returns a nonzero count.
            if (const quint64 number = protocolError.note())
                qCWarning(lcTradeSim) << "site" << c->site << "protocol error:" << result.error << "(" << number
                                      << "so far)";
            protocolErrors_.append({c->site, c->id, result.error});
            c->socket->disconnectFromHost();
            drop(id);
            return;
        }
        result.request.site = c->site;
        result.request.connection = c->id;
        // Body values never reach the log: they hold passwords.
        qCDebug(lcTradeSim) << "site" << c->site << "function" << result.request.function << "indexes"
                            << result.request.requestIndex << result.request.receiverIndex;
        requests_.append(result.request);
        answer(*c, result.request);
        // Answering can end in drop (a disconnect fault closes the socket), which deletes c, so
        // the loop stops rather than touch it.
        if (!connections_.contains(id))
            return;
    }
}

void TradeSimServer::answer(Connection& c, const TradeSimRequest& request)
{
    // At most one fault rule is taken per request, and it has one kind, so the fault branches
    // below never combine.
    const std::optional<FaultAction> fault = faults_.take(request);
    const auto is = [&](FaultAction::Kind kind) { return fault && fault->kind == kind; };
    if (is(FaultAction::InvalidateSessions))
        functions_.invalidateSessions();
    if (is(FaultAction::RotateSession))
        functions_.rotateSession();

    // When the made answer is replaced, withheld or broken, a successful 99 must not move the
    // connection to its new phrase, because the client never receives that phrase intact.
    const bool madeAnswerGoesOut = !is(FaultAction::ErrorAnswer) && !is(FaultAction::Silence)
        && !is(FaultAction::RawAnswer) && !is(FaultAction::BadFrame);
    // A new exchange starts on the configured pass phrase; any other answer
    // goes out under the key its request came in on.
    if (request.sessionPath && request.requestIndex == 98)
        c.cipher = cipher_;
    // The copy is taken before answerSession can change c.cipher. Answer 99 is therefore
    // enciphered under the key its request came in on, while the reader, bound to c.cipher,
    // deciphers the next request with the new phrase.
    const SimBodyCipher cipher = c.cipher;
    const TradeSimFunctions::Answer made = request.sessionPath
        ? TradeSimFunctions::Answer{answerSession(c, request, madeAnswerGoesOut),
                                    functions_.session().live ? functions_.session().current : 0}
        : functions_.handle(request);
    // Session answers carry the current session id while one is live, and 0 otherwise; function
    // answers carry their own.
    TradeSimAnswer::Head head{request.requestIndex, request.receiverIndex, made.sessionId};
    const QString text = is(FaultAction::ErrorAnswer) ? fault->text : made.text;
    if (is(FaultAction::OtherIndexes)) {
        head.requestIndex = fault->requestIndex;
        head.receiverIndex = fault->receiverIndex;
    }
    const TradeSimEncoding encoding = is(FaultAction::Encoding) ? fault->encoding : options_.encoding;
    const TradeSimBadFrame bad = is(FaultAction::BadFrame) ? fault->badFrame : TradeSimBadFrame::None;
    const TradeSimAnswer::Frame frame = TradeSimAnswer::encode(text, head, encoding, cipher, bad);
    const QByteArray bytes = is(FaultAction::RawAnswer) ? fault->bytes : frame.bytes();
    // The compressed and enciphered flags are read from bytes 2 and 3 of the encoded packet.
    answers_.append({c.site, c.id, text, head.requestIndex, head.receiverIndex, head.sessionId,
                     frame.packet.size() > 2 && frame.packet[2] == 1, frame.packet.size() > 3 && frame.packet[3] == 1,
                     bytes});
    // A silenced answer is still recorded above but never queued, so it holds back no later
    // answer.
    if (is(FaultAction::Silence))
        return;

    auto out = std::make_shared<Outgoing>();
    out->chunks = {bytes};
    if (is(FaultAction::Pieces)) {
        out->chunks.clear();
        // Cuts the answer into pieces of fault->amount bytes: 100 bytes with amount 40 become 40,
        // 40 and 20, each written on its own turn.
        for (qsizetype at = 0; at < bytes.size(); at += fault->amount)
            out->chunks.append(bytes.mid(at, fault->amount));
    } else if (is(FaultAction::SplitAtPacket)) {
        out->chunks = {frame.header, frame.packet};
    } else if (is(FaultAction::DisconnectBefore) || is(FaultAction::DisconnectAfter)) {
        // DisconnectBefore sends nothing and DisconnectAfter sends only the first amount bytes;
        // both then close the connection.
        out->chunks = is(FaultAction::DisconnectAfter) ? QList<QByteArray>{bytes.left(fault->amount)} : QList<QByteArray>{};
        out->closeAfter = true;
    } else if (is(FaultAction::ExtraAnswer)) {
        const TradeSimSession& session = functions_.session();
        const TradeSimAnswer::Head extraHead{fault->requestIndex, fault->receiverIndex, session.live ? session.current : 0};
        const QString extraText = fault->text.isEmpty() ? TradeSimAnswer::heartbeat() : fault->text;
        // The extra frame and the real answer go out as one chunk, extra first, both under this
        // request's cipher.
        out->chunks = {TradeSimAnswer::encode(extraText, extraHead, options_.encoding, cipher).bytes() + bytes};
    }
    if (is(FaultAction::Hold))
        out->state = Outgoing::Held;
    // A delayed answer blocks every later answer on the connection until its timer marks it Ready.
    // The timer shares out, so out outlives a drop, after which flush finds no connection.
    if (is(FaultAction::Delay)) {
        out->state = Outgoing::Waiting;
        const int id = c.id;
        platform::Scheduler::instance().singleShot(fault->amount, [this, id, out] {
            out->state = Outgoing::Ready;
            flush(id);
        }, this);
    }
    c.queue.append(out);
    flush(c.id);
}

QString TradeSimServer::answerSession(Connection& c, const TradeSimRequest& request, bool madeAnswerGoesOut)
{
    TradeSimHandshake::Outcome outcome = handshake_.answer(request, c.handshake);
    outcome.record.site = c.site;
    outcome.record.connection = c.id;
    // A client may connect and ask again and again.
    static platform::RepeatedLogLine refused;
    if (!outcome.record.refusal.isEmpty()) {
        if (const quint64 number = refused.note())
            qCInfo(lcTradeSim).noquote() << "site" << c.site << "connection" << c.id
                                         << "key exchange refused:" << outcome.record.refusal << "(" << number
                                         << "so far)";
    }
    // Every 98 and 99 is recorded here, refused or not.
    handshakes_.append(outcome.record);
    if (outcome.phrase && madeAnswerGoesOut)
        c.cipher.setPassPhrase(*outcome.phrase);
    return outcome.text;
}

void TradeSimServer::releaseHeld()
{
    const QList<int> ids = connections_.keys();
    for (int id : ids) {
        // Held answers become Ready everywhere; Waiting ones keep their timers.
        for (const auto& out : connections_[id]->queue)
            if (out->state == Outgoing::Held)
                out->state = Outgoing::Ready;
        flush(id);
    }
}

void TradeSimServer::flush(int id)
{
    Connection* c = connections_.value(id);
    // While a multi-chunk or closing answer is being written, writing stays true and later answers
    // wait until writeChunks calls flush again.
    if (!c || c->writing)
        return;
    // Answers leave in request order: consecutive plain ones share one write.
    QByteArray together;
    // The loop joins consecutive Ready single-chunk answers and stops at the first answer that is
    // not Ready. For a queue A, B (one chunk each), C (three chunks), D: A+B go out together, C's
    // chunks go out one per turn, and then writeChunks calls flush again for D.
    while (!c->queue.isEmpty() && c->queue.first()->state == Outgoing::Ready) {
        std::shared_ptr<Outgoing> out = c->queue.first();
        if (out->chunks.size() == 1 && !out->closeAfter) {
            together += out->chunks.first();
            c->queue.removeFirst();
            continue;
        }
        // The answers joined so far are written before the chunked one, which keeps the order.
        if (!together.isEmpty())
            c->socket->write(together);
        c->queue.removeFirst();
        c->writing = true;
        writeChunks(id, out, 0);
        return;
    }
    if (!together.isEmpty())
        c->socket->write(together);
}

void TradeSimServer::writeChunks(int id, std::shared_ptr<Outgoing> out, int next)
{
    Connection* c = connections_.value(id);
    if (!c)
        return;
    if (next < out->chunks.size()) {
        c->socket->write(out->chunks[next]);
        c->socket->flush();
        // Later chunks are scheduled with zero delay, so each one leaves in its own write on a
        // later event-loop turn.
        if (next + 1 < out->chunks.size()) {
            platform::Scheduler::instance().singleShot(0, [this, id, out, next] { writeChunks(id, out, next + 1); }, this);
            return;
        }
    }
    // An empty chunk list, as for DisconnectBefore, comes straight here. After the close, writing
    // stays true, so nothing more is written on this connection.
    if (out->closeAfter) {
        c->socket->disconnectFromHost();
        return;
    }
    c->writing = false;
    flush(id);
}

} // namespace sim

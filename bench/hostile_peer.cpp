/*
 * Gives the hostile-server benchmarks a one-client loopback TCP server, a blocking send and a zlib
 * helper, a hub aimed at a local port, and a watch on main-thread lateness and memory.
 * LoopbackServer binds a port the kernel picks, and its thread accepts one client and hands that
 * socket to serve. The destructor sets stop_ and shuts down the listening socket and any accepted
 * one before joining, so a blocked accept or serve returns.
 */
#include "bench/hostile_peer.h"

#include "bench/resident_memory.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace benchsupport {

namespace {

constexpr int kTimerMs = 10;

} // namespace

LoopbackServer::LoopbackServer(std::function<void(int peer)> serve)
{
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address has port 0, so bind takes a free port and getsockname reads it back; if
    // any of the three calls fails, port_ stays 0.
    socklen_t length = sizeof address;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(listen_, 1) == 0
        && ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, serve = std::move(serve)] {
        peer_ = ::accept(listen_, nullptr, nullptr);
        if (peer_ >= 0)
            serve(peer_);
    });
}

LoopbackServer::~LoopbackServer()
{
    stop_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    if (peer_ >= 0)
        ::shutdown(peer_, SHUT_RDWR);
    thread_.join();
    ::close(listen_);
    if (peer_ >= 0)
        ::close(peer_);
}

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        // MSG_NOSIGNAL makes a closed peer give an error rather than raise SIGPIPE; a partial send
        // continues from the new offset at.
        const ssize_t n = ::send(fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        at += n;
    }
    return true;
}

QByteArray zlibCompressed(const QByteArray& plain, int level)
{
    // compressBound sizes the worst case, compress2 overwrites size with the real length, and
    // truncate drops the unused tail.
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()),
              uLong(plain.size()), level);
    out.truncate(qsizetype(size));
    return out;
}

void LoopbackHub::pointAt(quint16 port)
{
    site = state::TradeSite{};
    site->ip = QStringLiteral("127.0.0.1");
    site->nport = port;
}

MainThreadWatch watchMainThread(int ms)
{
    MainThreadWatch watch;
    // Without the reset only what passes the process's earlier peak shows.
    const double peakFrom = resetPeakResident() ? residentMiB() : peakResidentMiB();
    const double rssBefore = residentMiB();
    double rssMost = rssBefore;
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 expected = kTimerMs;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    // Lateness is measured against when each tick was due: the first is due at 10 ms, so a tick at
    // 13 ms records 3 and makes the next one due at 23 ms.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        watch.worstLateMs = std::max(watch.worstLateMs, now - expected);
        expected = now + kTimerMs;
        rssMost = std::max(rssMost, residentMiB());
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    clock.start();
    tick.start(kTimerMs);
    loop.exec();
    watch.rssGrowthMiB = rssMost - rssBefore;
    watch.peakGrowthMiB = peakResidentMiB() - peakFrom;
    return watch;
}

} // namespace benchsupport

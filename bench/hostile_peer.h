#pragma once

#include "Classes/net/getdataDelegate.h"

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

// What the hostile-server benchmarks share: the server's side of a loopback
// socket, a hub that points both connections at it, and the watch on the
// client's main thread.
namespace benchsupport {

// A server on its own thread for one client on 127.0.0.1: serve gets the
// client's socket once it connects. Going away shuts both sockets down, which
// ends a serve blocked on them, and waits for it.
class LoopbackServer {
public:
    explicit LoopbackServer(std::function<void(int peer)> serve);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    quint16 port() const { return port_; }
    // serve's loops end when this says so.
    bool stopping() const { return stop_; }

private:
    int listen_ = -1;
    std::atomic<int> peer_{-1};
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Writes all of bytes, blocking; false once the peer is gone.
bool writeAll(int fd, const QByteArray& bytes);
// A zlib stream of plain at a zlib level.
QByteArray zlibCompressed(const QByteArray& plain, int level);

// A data hub whose market and trade sites are both site.
class LoopbackHub : public getdataDelegate {
public:
    std::optional<state::TradeSite> GetHqLoginSite(bool) override { return site; }
    std::optional<state::TradeSite> getNextHqLoginSite() override { return std::nullopt; }
    void dealChangeNextHqSite() override {}
    bool IsHttpProxyWork() override { return false; }
    QString getHttpProxyAddress() override { return {}; }
    QString getHttpProxyPort() override { return {}; }
    QString getHttpProxyUsername() override { return {}; }
    QString getHttpProxyPassword() override { return {}; }
    bool IsNetWorkOk() override { return true; }
    QDateTime getServerTime() override { return {}; }
    std::optional<state::TradeSite> GetJyLoginSite(bool) override { return site; }
    // 127.0.0.1 at port.
    void pointAt(quint16 port);
    std::optional<state::TradeSite> site;
};

struct MainThreadWatch {
    qint64 worstLateMs = 0;   // of a 10-ms timer
    double rssGrowthMiB = 0;  // the highest resident size the timer saw, over the one at the start
    // The kernel's peak resident size (VmHWM), over the resident size at the
    // start: what the timer's samples miss between two ticks shows here.
    double peakGrowthMiB = 0;
};
// Runs the main thread's event loop for ms milliseconds under the watch.
MainThreadWatch watchMainThread(int ms);

} // namespace benchsupport

#pragma once

#include "Classes/state/TradeSite.h"
#include "platform/Scheduler.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// What one probe is given: copies only, so that it can run on any thread.
struct SiteProbeTarget {
    QString ip;
    int port = 0;
    QByteArray frame;   // the framed request of a market probe; empty for a connect alone
};

// What one probe found, in seconds: ntime the connect (-1.0 not connected),
// stime the request to the end of its answer (-1.0 not measured,
// SiteRace::kNotSent when the request could not be written).
struct SiteProbeResult {
    double ntime = -1.0;
    double stime = -1.0;
};

// Starts one probe; report may be called from any thread, at most once.
using SiteProbe = std::function<void(const SiteProbeTarget& target, std::function<void(SiteProbeResult)> report)>;

// One kind of fastest-site race. It starts a probe per site, collects the
// reports on the main thread and decides when every probe has reported or the
// deadline passes, whichever comes first. Reports of an earlier race are
// ignored. Main thread only.
class SiteRace {
public:
    enum class Kind { Market, Trade };
    static constexpr int kDeadlineMs = 6000;
    static constexpr double kBestLimit = 10000.0;
    static constexpr double kNotSent = 9999999999.0;
    static constexpr int kConnectMs = 6000;
    static constexpr int kWriteMs = 10000;
    static constexpr int kReadMs = 10000;
    static constexpr int kReadBuffer = 10240;

    // The sites as raced and one result per site (defaults for a probe that
    // did not report in time).
    using Decision = std::function<void(const QList<state::TradeSite>& sites, const QList<SiteProbeResult>& results)>;

    explicit SiteRace(Kind kind);
    ~SiteRace();
    SiteRace(const SiteRace&) = delete;
    SiteRace& operator=(const SiteRace&) = delete;

    Kind kind() const { return kind_; }
    bool running() const { return running_; }
    void setProbe(SiteProbe probe) { probe_ = std::move(probe); }

    // Starts a race over the sites unless one runs (then false). frame goes
    // to every probe. With no sites the race decides on the next loop turn.
    bool start(const QList<state::TradeSite>& sites, const QByteArray& frame, Decision decide);

    // The site to make current: the quickest qualifying one, the first of
    // equals; current when none qualifies.
    static int32_t chooseBest(Kind kind, const QList<state::TradeSite>& sites, int32_t current);

    // The real probe: a TCP connect, and for a market probe the request and
    // its answer, on a thread of its own.
    static void tcpProbe(const SiteProbeTarget& target, std::function<void(SiteProbeResult)> report);
    // The same, blocking the calling thread.
    static SiteProbeResult measure(const SiteProbeTarget& target);

private:
    struct Mailbox {
        SiteRace* race = nullptr;
    };
    void onReport(uint64_t number, int index, SiteProbeResult result);
    void decide();

    Kind kind_;
    SiteProbe probe_;
    bool running_ = false;
    uint64_t number_ = 0;
    QList<state::TradeSite> sites_;
    QList<SiteProbeResult> results_;
    QList<bool> reported_;
    int outstanding_ = 0;
    Decision decide_;
    platform::DelayedCall deadline_;
    std::shared_ptr<Mailbox> mailbox_;
};

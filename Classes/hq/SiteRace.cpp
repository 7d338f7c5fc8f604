/*
 * Races one probe per site and reports once with all the results. start hands every site to probe_
 * (by default a detached thread that runs measure). Each report is posted to the main thread as a
 * queued call on the application object, and onReport records it. decide runs once, after the last
 * report or when the deadline fires, whichever comes first, and passes the sites and results to
 * the caller's decision. The race number and a shared Mailbox whose pointer the destructor clears
 * let reports from a finished race, or for a destroyed SiteRace, be dropped.
 */
#include "Classes/hq/SiteRace.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QtEndian>
#include <thread>
#include <utility>

// Probes hold only weak pointers to the mailbox, so they can never reach a SiteRace directly.
SiteRace::SiteRace(Kind kind) : kind_(kind), probe_(&SiteRace::tcpProbe), mailbox_(std::make_shared<Mailbox>())
{
    mailbox_->race = this;
}

// Reports still queued then find a null race and do nothing.
SiteRace::~SiteRace() { mailbox_->race = nullptr; }

bool SiteRace::start(const QList<state::TradeSite>& sites, const QByteArray& frame, Decision decide)
{
    if (running_)
        return false;
    running_ = true;
    // Each race gets a new number, and onReport drops any report that carries an older one.
    ++number_;
    sites_ = sites;
    results_ = QList<SiteProbeResult>(sites.size());
    reported_ = QList<bool>(sites.size(), false);
    outstanding_ = int(sites.size());
    decide_ = std::move(decide);
    // With no sites, outstanding_ is 0 and no report will ever call decide, so the zero deadline
    // does it.
    deadline_.arm(sites.isEmpty() ? 0 : kDeadlineMs, [this] { this->decide(); });

    const std::weak_ptr<Mailbox> weak = mailbox_;
    const uint64_t number = number_;
    for (int i = 0; i < sites.size(); ++i) {
        // A probe reports from its own thread: the result travels to the main
        // thread, where a race that is gone or finished ignores it.
        auto report = [weak, number, i](SiteProbeResult result) {
            QCoreApplication* app = QCoreApplication::instance();
            // Without an application object the report is lost, and that site keeps its default
            // result.
            if (!app)
                return;
            QMetaObject::invokeMethod(
                app,
                [weak, number, i, result] {
                    if (const std::shared_ptr<Mailbox> box = weak.lock(); box && box->race)
                        box->race->onReport(number, i, result);
                },
                Qt::QueuedConnection);
        };
        probe_(SiteProbeTarget{sites.at(i).ip, sites.at(i).nport, frame}, std::move(report));
    }
    return true;
}

void SiteRace::onReport(uint64_t number, int index, SiteProbeResult result)
{
    // A second report for the same index is ignored, so outstanding_ counts each site once and
    // decide is reached once.
    if (!running_ || number != number_ || index < 0 || index >= reported_.size() || reported_.at(index))
        return;
    reported_[index] = true;
    results_[index] = result;
    if (--outstanding_ == 0)
        decide();
}

void SiteRace::decide()
{
    if (!running_)
        return;
    // running_ is cleared and the lists are moved into locals first, so a start made from within
    // the decision is accepted and gets fresh members.
    running_ = false;
    deadline_.cancel();
    // The decision may start the next race.
    const QList<state::TradeSite> sites = std::exchange(sites_, {});
    const QList<SiteProbeResult> results = std::exchange(results_, {});
    const Decision decision = std::exchange(decide_, {});
    if (decision)
        decision(sites, results);
}

int32_t SiteRace::chooseBest(Kind kind, const QList<state::TradeSite>& sites, int32_t current)
{
    int32_t best = current;
    double limit = kBestLimit;
    for (int32_t i = 0; i < sites.size(); ++i) {
        const state::TradeSite& site = sites.at(i);
        const double time = kind == Kind::Market ? site.stime : site.ntime;
        // For Market both times must be measured and stime is compared; for Trade only ntime
        // counts. The strict < keeps the first of equal times, and kBestLimit shuts out kNotSent.
        // Example, Market, stimes 0.3, 0.3: best is 0.
        const bool measured = kind == Kind::Market ? site.ntime >= 0.0 && site.stime >= 0.0 : site.ntime >= 0.0;
        if (site.bfindbest && measured && time < limit) {
            best = i;
            limit = time;
        }
    }
    return best;
}

void SiteRace::tcpProbe(const SiteProbeTarget& target, std::function<void(SiteProbeResult)> report)
{
    // The detached thread owns copies of target and report, so it does not depend on the caller.
    std::thread([target, report = std::move(report)] { report(measure(target)); }).detach();
}

SiteProbeResult SiteRace::measure(const SiteProbeTarget& target)
{
    SiteProbeResult result;
    QHostAddress address;
    // Sites are dotted IPv4 texts; nothing is looked up.
    if (!address.setAddress(target.ip) || address.protocol() != QAbstractSocket::IPv4Protocol || target.port < 1 ||
        target.port > 65535)
        return result;

    const platform::Clock& clock = platform::Clock::instance();
    QTcpSocket socket;
    const int64_t connectStart = clock.monotonicMs();
    socket.connectToHost(address, quint16(target.port));
    if (!socket.waitForConnected(kConnectMs))
        return result;
    result.ntime = double(clock.monotonicMs() - connectStart) / 1000.0;
    // With an empty frame only the connect is timed, and stime stays -1.
    if (target.frame.isEmpty())
        return result;

    const int64_t t0 = clock.monotonicMs();
    socket.write(target.frame);
    // All the writes share one kWriteMs budget counted from t0.
    while (socket.bytesToWrite() > 0) {
        const int64_t left = kWriteMs - (clock.monotonicMs() - t0);
        if (left <= 0 || !socket.waitForBytesWritten(int(left))) {
            result.stime = kNotSent;
            return result;
        }
    }

    // The answer's content is not used: only how long it takes to arrive.
    const int64_t readStart = clock.monotonicMs();
    QByteArray answer;
    // Reading ends on timeout, on an empty read, on a full kReadBuffer piece, or once the answer
    // holds 16 bytes plus the little-endian length at bytes 12–13. Example: a length of 100 stops
    // at 116 bytes.
    for (;;) {
        const int64_t left = kReadMs - (clock.monotonicMs() - readStart);
        if (left <= 0 || !socket.waitForReadyRead(int(left)))
            break;
        const QByteArray piece = socket.read(kReadBuffer);
        if (piece.isEmpty())
            break;
        answer.append(piece);
        if (piece.size() == kReadBuffer)
            break;
        if (answer.size() >= 14 &&
            answer.size() >= 16 + qFromLittleEndian<uint16_t>(answer.constData() + 12))
            break;
    }
    // stime runs from before the write, so it covers sending and receiving. A read that timed out
    // still sets it.
    result.stime = double(clock.monotonicMs() - t0) / 1000.0;
    return result;
}

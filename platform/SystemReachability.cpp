#include "platform/SystemReachability.h"

#include "platform/Logging.h"

#include <QNetworkInformation>

namespace platform {

namespace {

QNetworkInformation* information()
{
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        qCDebug(lcPlatform) << "no network information backend; reachability reports 1";
        return nullptr;
    }
    return QNetworkInformation::instance();
}

} // namespace

SystemReachability::~SystemReachability() { stop(); }

int SystemReachability::currentStatus()
{
    QNetworkInformation* info = information();
    if (!info)
        return 1;
    return info->reachability() == QNetworkInformation::Reachability::Disconnected ? 0 : 1;
}

void SystemReachability::start(const QString& host)
{
    stop();
    qCDebug(lcPlatform) << "watching reachability of" << host;
    running_ = true;
    reported_ = -1;
    if (QNetworkInformation* info = information()) {
        watch_ = connect(info, &QNetworkInformation::reachabilityChanged, this,
                         [this] { report(currentStatus()); });
    }
    // The first report comes from the loop, never inside start().
    first_ = Scheduler::instance().singleShot(0, [this] {
        first_ = 0;
        report(currentStatus());
    }, this);
}

void SystemReachability::stop()
{
    running_ = false;
    disconnect(watch_);
    if (first_) {
        Scheduler::instance().cancel(first_);
        first_ = 0;
    }
}

void SystemReachability::report(int status)
{
    if (!running_ || status == reported_)
        return;
    reported_ = status;
    emit statusChanged(status);
}

} // namespace platform

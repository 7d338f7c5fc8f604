/*
 * Starts HTTP or HTTPS GETs on a QNetworkAccessManager that bypasses proxies and skips the cache
 * both ways, and reports each outcome once through its Done callback. Each fetch shares a small
 * state between the reply's readyRead and finished handlers and a Scheduler time-out. Whichever
 * ends first cancels the timer, detaches and aborts the reply, schedules its deletion and calls
 * done. The size check runs both as data arrives and at the end.
 */
#include "platform/PageFetcher.h"

#include "platform/Scheduler.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace platform {

PageFetcher::PageFetcher(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this))
{
    network_->setProxy(QNetworkProxy::NoProxy);
}

PageFetcher::~PageFetcher() = default;

void PageFetcher::fetch(const QUrl& url, int timeoutMs, qint64 maxBytes, Done done)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        done(Result{});
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply* reply = network_->get(request);

    // Shared between the reply's signals and the time-out; the first to end
    // the fetch reports it.
    struct State {
        Done done;
        TimerId timer = 0;
        bool ended = false;
    };
    auto state = std::make_shared<State>();
    state->done = std::move(done);
    QPointer<QNetworkReply> guard(reply);
    // The ended flag makes end run its body once. guard skips the reply teardown if the reply has
    // already been destroyed.
    auto end = [state, guard](Result result) {
        if (state->ended)
            return;
        state->ended = true;
        Scheduler::instance().cancel(state->timer);
        if (guard) {
            // Disconnecting first keeps the finished signal that abort raises from reaching the
            // handlers below.
            guard->disconnect();
            guard->abort();
            guard->deleteLater();
        }
        state->done(result);
    };
    state->timer = Scheduler::instance().singleShot(timeoutMs, [end] { end(Result{}); }, reply);
    auto tooLarge = [reply, maxBytes] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        // A page is too large when the buffered bytes or the announced Content-Length exceed
        // maxBytes, so an oversized page can fail on its first readyRead.
        return reply->bytesAvailable() > maxBytes || (announced.isValid() && announced.toLongLong() > maxBytes);
    };
    connect(reply, &QNetworkReply::readyRead, reply, [end, tooLarge] {
        if (tooLarge())
            end(Result{});
    });
    connect(reply, &QNetworkReply::finished, reply, [end, reply, tooLarge] {
        if (reply->error() != QNetworkReply::NoError || tooLarge()) {
            end(Result{});
            return;
        }
        // Success needs no network error and a body within the cap. readAll takes everything still
        // buffered.
        end(Result{true, reply->readAll()});
    });
}

} // namespace platform

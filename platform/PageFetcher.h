#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace platform {

// Fetches web pages without blocking the main thread: only "http" and
// "https" URLs, never from a local cache, with a time-out on the Scheduler
// and a cap on the page's size. Main thread only.
class PageFetcher : public QObject {
public:
    struct Result {
        bool ok = false;
        QByteArray body;     // the whole page when ok
    };
    using Done = std::function<void(const Result&)>;

    explicit PageFetcher(QObject* parent = nullptr);
    ~PageFetcher() override;

    // done runs once on the main thread: with the page, or as a failure when
    // the URL is not http(s) (at once, before fetch returns), the fetch fails,
    // timeoutMs pass first or the page grows above maxBytes. Fetches still
    // running when the fetcher goes are dropped without a call.
    void fetch(const QUrl& url, int timeoutMs, qint64 maxBytes, Done done);

private:
    QNetworkAccessManager* network_ = nullptr;
};

} // namespace platform

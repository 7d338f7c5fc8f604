#pragma once

#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <mutex>
#include <optional>

namespace platform {

// Keeps a file holding the latest bytes handed to it, written on a thread of
// its own so that the caller never waits on the disk. Each write replaces the
// file whole (a reader, or a kill at any moment, finds the previous bytes or
// the new ones, never a part); bytes handed over while a write is under way
// wait, and newer ones replace those still waiting, so that the newest is
// always the next written. A failed write is logged in the category given
// when writes start failing, and again only after one has succeeded. What
// still waits is written before the writer goes.
class LatestFileWriter {
public:
    // Writes the whole file; false with the reason in *error.
    using Save = std::function<bool(const QString& path, const QByteArray& bytes, QString* error)>;
    using Category = const QLoggingCategory& (*)();

    LatestFileWriter(QString path, Category category, Save save = &writeFileAtomically);
    ~LatestFileWriter();
    LatestFileWriter(const LatestFileWriter&) = delete;
    LatestFileWriter& operator=(const LatestFileWriter&) = delete;

    const QString& path() const { return path_; }
    // Any thread; returns at once.
    void write(QByteArray bytes);
    // Waits until every write handed over so far has been made or has failed.
    void waitUntilWritten();

private:
    // On the worker: writes the waiting bytes until none wait.
    void writeWaiting();

    const QString path_;
    const Category category_;
    const Save save_;
    std::mutex mutex_;
    std::optional<QByteArray> waiting_; // under mutex_
    bool writing_ = false;              // under mutex_: the worker has been started and not yet found nothing
    bool failing_ = false;              // the worker's alone
    QThreadPool worker_;
};

} // namespace platform

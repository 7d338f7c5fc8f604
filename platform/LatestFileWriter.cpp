/*
 * Hands bytes to a one-thread pool. write stores the newest bytes under the mutex and starts the
 * worker only when none is running. The worker empties waiting_ until it finds nothing there, and
 * it clears writing_ under the same lock as that check, so bytes arriving just then start a new
 * run instead of being left unwritten.
 */
#include "platform/LatestFileWriter.h"

#include <QFileInfo>
#include <utility>

namespace platform {

LatestFileWriter::LatestFileWriter(QString path, Category category, Save save)
    : path_(std::move(path)), category_(category), save_(std::move(save))
{
    // One thread, so saves never overlap or run out of order.
    worker_.setMaxThreadCount(1);
}

LatestFileWriter::~LatestFileWriter() { waitUntilWritten(); }

void LatestFileWriter::write(QByteArray bytes)
{
    const std::lock_guard lock(mutex_);
    waiting_ = std::move(bytes);
    if (writing_)
        return;
    writing_ = true;
    worker_.start([this] { writeWaiting(); });
}

void LatestFileWriter::waitUntilWritten() { worker_.waitForDone(); }

void LatestFileWriter::writeWaiting()
{
    while (true) {
        QByteArray bytes;
        {
            const std::lock_guard lock(mutex_);
            if (!waiting_) {
                writing_ = false;
                return;
            }
            bytes = std::move(*waiting_);
            waiting_.reset();
        }
        QString error;
        const bool saved = save_(path_, bytes, &error);
        if (!saved && !failing_)
            qCWarning(category_).noquote() << QFileInfo(path_).fileName() << "not written:" << error;
        failing_ = !saved;
    }
}

} // namespace platform

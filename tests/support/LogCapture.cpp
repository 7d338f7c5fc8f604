/*
 * Collects log messages into the live capture through a process-wide Qt message handler, with one
 * mutex shared by the handler and every reader. The constructor publishes itself as the active
 * capture before it installs the handler, and the destructor puts the previous handler back before
 * clearing the pointer. Every query copies the list under the lock through messages() and then
 * filters that copy in textsWhere.
 */
#include "tests/support/LogCapture.h"

#include <QLoggingCategory>
#include <mutex>

namespace testkit {

namespace {
// One lock for the active capture and its list: the handler runs on whichever
// thread logs.
std::mutex captureMutex;
LogCapture* activeCapture = nullptr;
} // namespace

LogCapture::LogCapture(const QString& filterRules) : changedRules_(!filterRules.isEmpty())
{
    {
        // The capture is published before the handler goes in, so a message logged right after
        // installation already has a list to land in.
        std::lock_guard lock(captureMutex);
        activeCapture = this;
    }
    previousHandler_ = qInstallMessageHandler(&LogCapture::handler);
    if (changedRules_)
        QLoggingCategory::setFilterRules(filterRules);
}

LogCapture::~LogCapture()
{
    // The rules are reset to an empty string, not to whatever rules were set before this capture.
    if (changedRules_)
        QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previousHandler_);
    // The pointer is cleared after the previous handler is back; a message that still reaches
    // handler() afterwards finds no capture and is dropped.
    std::lock_guard lock(captureMutex);
    activeCapture = nullptr;
}

QList<LogCapture::Message> LogCapture::messages() const
{
    std::lock_guard lock(captureMutex);
    return messages_;
}

QStringList LogCapture::textsWhere(const std::function<bool(const Message&)>& keep) const
{
    QStringList out;
    // messages() returns a copy taken under the lock, so keep runs unlocked and can itself log
    // without deadlocking on captureMutex.
    for (const Message& message : messages()) {
        if (keep(message))
            out.append(message.text);
    }
    return out;
}

QStringList LogCapture::texts() const
{
    return textsWhere([](const Message&) { return true; });
}

QStringList LogCapture::texts(const QString& category) const
{
    return textsWhere([&](const Message& message) { return message.category == category; });
}

QStringList LogCapture::texts(const QString& category, QtMsgType type) const
{
    return textsWhere([&](const Message& message) { return message.category == category && message.type == type; });
}

int LogCapture::count(QtMsgType type) const
{
    return int(textsWhere([&](const Message& message) { return message.type == type; }).size());
}

bool LogCapture::anyContains(const QString& text) const
{
    // QStringList::filter matches substrings, case-sensitively by default.
    return !texts().filter(text).isEmpty();
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    std::lock_guard lock(captureMutex);
    // A message without a category is stored with an empty category string.
    if (activeCapture)
        activeCapture->messages_.append({type, QString::fromUtf8(context.category ? context.category : ""), text});
}

} // namespace testkit

#include "LogCapture.h"

#include <QLoggingCategory>

namespace {
LogCapture* active = nullptr;
}

LogCapture::LogCapture(bool enableAllQelmarDebug)
    : changedRules_(enableAllQelmarDebug)
{
    active = this;
    previous_ = qInstallMessageHandler(&LogCapture::handler);
    if (enableAllQelmarDebug)
        QLoggingCategory::setFilterRules(QStringLiteral("qelmar.*=true"));
}

LogCapture::~LogCapture()
{
    if (changedRules_)
        QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous_);
    active = nullptr;
}

int LogCapture::count(QtMsgType type) const
{
    int n = 0;
    for (const Message& message : messages_)
        n += message.type == type ? 1 : 0;
    return n;
}

bool LogCapture::anyContains(const QString& text) const
{
    for (const Message& message : messages_) {
        if (message.text.contains(text) || message.category.contains(text))
            return true;
    }
    return false;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (active)
        active->messages_.append({type, QString::fromUtf8(context.category ? context.category : ""), text});
}

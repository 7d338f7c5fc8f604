#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Captures every log message while it lives; optionally turns on debug output
// of every "qelmar.*" category.
class LogCapture {
public:
    struct Message {
        QtMsgType type;
        QString category;
        QString text;
    };

    explicit LogCapture(bool enableAllQelmarDebug = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QList<Message>& messages() const { return messages_; }
    int count(QtMsgType type) const;
    bool anyContains(const QString& text) const;

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    QList<Message> messages_;
    QtMessageHandler previous_;
    bool changedRules_;
};

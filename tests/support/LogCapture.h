#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace testkit {

// Captures every log message while it lives, from any thread. Filter rules
// given to it (e.g. "qelmar.trade.debug=true") apply until it goes away, then
// the rules are reset.
class LogCapture {
public:
    struct Message {
        QtMsgType type;
        QString category;
        QString text;
    };

    explicit LogCapture(const QString& filterRules = {});
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Message> messages() const;
    QStringList texts() const;
    QStringList texts(const QString& category) const;
    QStringList texts(const QString& category, QtMsgType type) const;
    QStringList warnings(const QString& category) const { return texts(category, QtWarningMsg); }
    int count(QtMsgType type) const;
    bool anyContains(const QString& text) const;

private:
    QStringList textsWhere(const std::function<bool(const Message&)>& keep) const;
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    QList<Message> messages_;
    QtMessageHandler previousHandler_;
    bool changedRules_;
};

} // namespace testkit

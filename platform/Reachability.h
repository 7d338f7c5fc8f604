#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace platform {

// Watches whether one host name can be reached. Reports on the main thread
// shortly after start() and on every change; 1 reachable, 0 not. Reports 1
// when it cannot tell.
class Reachability : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(const QString& host) = 0;
    virtual void stop() = 0;

    // The system's implementation, unless a test installed a factory.
    static Reachability* create(QObject* parent);
    using Factory = std::function<Reachability*(QObject* parent)>;
    static void setFactory(Factory factory);  // empty restores the system's

signals:
    void statusChanged(int status);
};

} // namespace platform

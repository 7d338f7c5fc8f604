#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <QtGlobal>

namespace proxytest {

// A real HTTP proxy: tinyproxy on a free loopback port, allowing only
// loopback clients, with basic authentication "user" / "pass". It is stopped
// by its own process id when this goes away.
class TinyproxyProcess {
public:
    // Starts it and waits until it listens; a failure is reported to the test.
    TinyproxyProcess();
    ~TinyproxyProcess();
    TinyproxyProcess(const TinyproxyProcess&) = delete;
    TinyproxyProcess& operator=(const TinyproxyProcess&) = delete;

    // 0 when it did not start.
    quint16 port() const { return port_; }

private:
    quint16 start();

    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};

} // namespace proxytest

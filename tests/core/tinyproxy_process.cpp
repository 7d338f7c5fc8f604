/*
 * Runs tinyproxy as a child process for the proxy tests. The constructor writes a config into the
 * object's temporary directory, starts the proxy and waits until it accepts connections; the
 * destructor stops it. Every failed step reports to the running test and leaves port() at 0.
 */
#include "tests/core/tinyproxy_process.h"

#include "tests/support/EventLoop.h"
#include "tests/support/LoopbackPort.h"

#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace proxytest {

TinyproxyProcess::TinyproxyProcess()
{
    port_ = start();
}

TinyproxyProcess::~TinyproxyProcess()
{
    // A proxy that never started, or has already exited, needs no stopping.
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    // It is asked to end first and killed only if it is still running after three seconds; then
    // there is another wait for it to end.
    if (!process_.waitForFinished(3000))
        process_.kill();
    process_.waitForFinished(3000);
}

quint16 TinyproxyProcess::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
    if (program.isEmpty()) {
        ADD_FAILURE() << "tinyproxy is not installed (Debian package tinyproxy)";
        return 0;
    }
    const quint16 port = testkit::freeHelperPort();
    if (port == 0) {
        ADD_FAILURE() << "no free loopback port";
        return 0;
    }
    QFile config(dir_.filePath(QStringLiteral("tinyproxy.conf")));
    if (!config.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << config.fileName().toStdString();
        return 0;
    }
    config.write("Port " + QByteArray::number(port)
                 + "\nListen 127.0.0.1\nAllow 127.0.0.1\nBasicAuth user pass\nTimeout 60\n");
    config.close();
    // Merged channels let the failure message at the listen check show tinyproxy's errors along
    // with its normal output.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // -d keeps it in the foreground, so the process we hold is the proxy itself.
    process_.start(program, {QStringLiteral("-d"), QStringLiteral("-c"), config.fileName()});
    if (!process_.waitForStarted(3000)) {
        ADD_FAILURE() << "tinyproxy did not start";
        return 0;
    }
    const bool listening = testkit::waitUntil([&] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(100);
    }, 5000);
    if (!listening) {
        ADD_FAILURE() << "tinyproxy does not listen: " << process_.readAll().toStdString();
        return 0;
    }
    return port;
}

} // namespace proxytest

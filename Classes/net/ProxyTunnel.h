#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The HTTP CONNECT exchange both connections open their proxy tunnel with.
namespace proxytunnel {

// The tunnel request to ip:port; with a user name it carries Basic credentials.
QByteArray request(const QString& ip, int port, const QString& user, const QString& password);

// Whether a reply's status line (without its line end) says the tunnel is up:
// "HTTP/1.x 200", alone or followed by a reason.
bool isUp(QByteArrayView statusLine);

} // namespace proxytunnel

#include "Classes/net/ProxyTunnel.h"

#include <cstring>

namespace proxytunnel {

QByteArray request(const QString& ip, int port, const QString& user, const QString& password)
{
    QByteArray text = QStringLiteral("CONNECT %1:%2 HTTP/1.1\r\n").arg(ip).arg(port).toUtf8();
    text += "User-Agent: Mozilla/4.0\r\n";
    if (!user.isEmpty()) {
        QByteArray credentials = (user + QLatin1Char(':') + password).toUtf8();
        text += "Proxy-Authorization:Basic " + credentials.toBase64() + "\r\n";
        // The proxy password does not outlive the request in clear.
        explicit_bzero(credentials.data(), size_t(credentials.size()));
    }
    text += "\r\n";
    return text;
}

bool isUp(QByteArrayView statusLine)
{
    // "HTTP/1." + digit + " 200" is 12 bytes.
    if (statusLine.size() < 12 || !statusLine.startsWith("HTTP/1.") || statusLine.at(7) < '0'
        || statusLine.at(7) > '9' || statusLine.sliced(8, 4) != " 200")
        return false;
    return statusLine.size() == 12 || statusLine.at(12) == ' ';
}

} // namespace proxytunnel

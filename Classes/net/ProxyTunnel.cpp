#include "Classes/net/ProxyTunnel.h"

#include <cstring>

namespace proxytunnel {

QByteArray request(const QString& ip, int port, const QString& user, const QString& password)
{
    QByteArray text = QStringLiteral("CONNECT %1:%2 HTTP/1.1\r\n").arg(ip).arg(port).toUtf8();
    text += "User-Agent: Mozilla/4.0\r\n";
    if (!user.isEmpty()) {
        // The proxy password does not outlive the request in clear: every
        // buffer that holds it, plain or encoded, is wiped, and none grows
        // (leaving a copy behind) once it does.
        QByteArray secret = password.toUtf8();
        QByteArray credentials = user.toUtf8();
        credentials.reserve(credentials.size() + 1 + secret.size());
        credentials += ':';
        credentials += secret;
        QByteArray encoded = credentials.toBase64();
        static constexpr QByteArrayView kField = "Proxy-Authorization:Basic ";
        text.reserve(text.size() + kField.size() + encoded.size() + 4);
        text += kField;
        text += encoded;
        text += "\r\n";
        for (QByteArray* copy : {&secret, &credentials, &encoded})
            explicit_bzero(copy->data(), size_t(copy->size()));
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

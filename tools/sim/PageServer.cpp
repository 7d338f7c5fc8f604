/*
 * Serves the files of one folder over HTTP/1.0. Each accepted socket is read until its request
 * head is whole, gets exactly one full response, and is then closed. answer parses the request
 * line, records the path and asks fileFor for a file, and fileFor only returns files whose
 * canonical path lies under the canonical root. Refusals are 400, 404, 405 and 431, each with a
 * plain-text body.
 */
#include "tools/sim/PageServer.h"

#include "tools/sim/HqSimLogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace sim {

namespace {

QByteArray contentType(const QString& file)
{
    // The suffix is lowercased, so "index.JSP" is also served as text/html.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("jsp"))
        return "text/html; charset=utf-8";
    if (suffix == QLatin1String("txt"))
        return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

QByteArray response(const QByteArray& status, const QByteArray& type, const QByteArray& body)
{
    // Connection: close agrees with the socket being closed after this single answer.
    return "HTTP/1.0 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

PageServer::PageServer(const QString& root, QObject* parent)
    : QObject(parent), root_(QDir(root).canonicalPath()), server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, &PageServer::onNewConnection);
}

PageServer::~PageServer() = default;

bool PageServer::listen(quint16 port, const QHostAddress& address)
{
    if (!server_->listen(address, port)) {
        qCWarning(lcHqSim) << "pages: cannot listen on" << address.toString() << port << ":" << server_->errorString();
        return false;
    }
    return true;
}

quint16 PageServer::port() const { return server_->serverPort(); }

QString PageServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void PageServer::onNewConnection()
{
    // One newConnection signal can stand for several sockets, so the queue is drained.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        // The socket deletes itself once it disconnects, so the server keeps no list of sockets.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    }
}

void PageServer::onReadyRead(QTcpSocket* socket)
{
    // The head stays in the socket's buffer until it is whole.
    const QByteArray buffered = socket->peek(kMaxHeadBytes + 4);
    // Up to kMaxHeadBytes + 4 bytes are peeked, so a head of exactly kMaxHeadBytes plus its
    // blank-line end still fits. Without that end and with more than the limit buffered, the head
    // can never complete and is answered with 431.
    const qsizetype end = buffered.indexOf("\r\n\r\n");
    if (end < 0) {
        if (buffered.size() > kMaxHeadBytes) {
            socket->write(response("431 Request Header Fields Too Large", "text/plain", {}));
            socket->disconnectFromHost();
        }
        return;
    }
    socket->read(end + 4);
    // Later readyRead signals are dropped, so bytes after the head, such as a second request, are
    // never answered.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    answer(socket, buffered.left(end));
    socket->disconnectFromHost();
}

void PageServer::answer(QTcpSocket* socket, const QByteArray& head)
{
    // The request line; a head of one line has no line end of its own.
    const qsizetype lineEnd = head.indexOf("\r\n");
    // The split is on single spaces: "GET /a HTTP/1.0" gives three words, but a double space adds
    // an empty word and the request gets 400.
    const QList<QByteArray> words = (lineEnd < 0 ? head : head.left(lineEnd)).split(' ');
    if (words.size() != 3 || !words.at(2).startsWith("HTTP/1.")) {
        socket->write(response("400 Bad Request", "text/plain", {}));
        return;
    }
    if (words.at(0) != "GET") {
        socket->write(response("405 Method Not Allowed", "text/plain", {}));
        return;
    }
    const QString path = QUrl::fromEncoded(words.at(1)).path();
    // The path is recorded before the lookup, so requests for missing files are counted too.
    requests_.append(path);
    const QString file = fileFor(path);
    QFile page(file);
    if (file.isEmpty() || !page.open(QIODevice::ReadOnly)) {
        socket->write(response("404 Not Found", "text/plain", "not found"));
        return;
    }
    socket->write(response("200 OK", contentType(file), page.readAll()));
}

QString PageServer::fileFor(const QString& path) const
{
    if (root_.isEmpty() || !path.startsWith(QLatin1Char('/')))
        return {};
    // Resolved and compared whole, so that "..", links and the like cannot leave the folder.
    const QString file = QFileInfo(root_ + path).canonicalFilePath();
    // Appending '/' means a sibling folder whose name merely starts with the root's name does not
    // match, and neither does the root itself. A path that does not exist canonicalizes to empty,
    // and isFile rejects folders.
    if (!file.startsWith(root_ + QLatin1Char('/')) || !QFileInfo(file).isFile())
        return {};
    return file;
}

} // namespace sim

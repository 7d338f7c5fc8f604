#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

namespace sim {

// A loopback HTTP/1.0 server for the web pane's pages: GET only, files of one
// folder, the query string ignored, one request per connection. It keeps the
// path of every GET it answered, found or not.
class PageServer : public QObject {
    Q_OBJECT
public:
    // A request head longer than this is refused (431) and the connection closed.
    static constexpr int kMaxHeadBytes = 16 * 1024;

    explicit PageServer(const QString& root, QObject* parent = nullptr);
    ~PageServer() override;

    // False, with a logged reason, when the port cannot be bound.
    bool listen(quint16 port, const QHostAddress& address = QHostAddress::LocalHost);
    quint16 port() const;
    // "http://127.0.0.1:<port>" + path.
    QString url(const QString& path) const;

    // The paths of the GETs answered, in order, without their query strings.
    const QStringList& requests() const { return requests_; }
    int count(const QString& path) const { return int(requests_.count(path)); }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& head);
    // The file under the root for the path, or an empty text when there is none.
    QString fileFor(const QString& path) const;

    QString root_;
    QTcpServer* server_ = nullptr;
    QStringList requests_;
};

} // namespace sim

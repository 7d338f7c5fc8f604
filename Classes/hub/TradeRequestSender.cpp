#include "Classes/hub/TradeRequestSender.h"

#include "Classes/trade/BodyKey.h"
#include "Classes/trade/TradeConnection.h"
#include "Classes/trade/TradeWire.h"
#include "platform/LatestFileWriter.h"
#include "platform/Logging.h"
#include "platform/Wipe.h"

#include <QStringList>
#include <utility>

namespace {

const QString kMask = QStringLiteral("******");

} // namespace

TradeRequestSender::TradeRequestSender(TradeConnection* connection, platform::LatestFileWriter* requestLog,
                                       std::function<void()> onRequest)
    : connection_(connection), requestLog_(requestLog), onRequest_(std::move(onRequest))
{
}

const BodyKey& TradeRequestSender::key() const
{
    static const BodyKey none;
    return connection_ ? connection_->bodyKey() : none;
}

QString TradeRequestSender::maskLogBody(QStringView body)
{
    // The passwords, the relogin token and the terminal information (user,
    // host, processor, hardware address, disk).
    static const QStringList maskedKeys = {QStringLiteral("F134"),  QStringLiteral("F135"),  QStringLiteral("F136"),
                                           QStringLiteral("F1104"), QStringLiteral("F1211"), QStringLiteral("F1248"),
                                           QStringLiteral("F1292"), QStringLiteral("skey")};
    QStringList pairs;
    for (QStringView pair : body.split(u'&')) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals > 0 && maskedKeys.contains(pair.first(equals)))
            pairs << pair.first(equals + 1).toString() + kMask;
        else
            pairs << pair.toString();
    }
    return pairs.join(QLatin1Char('&'));
}

QByteArray TradeRequestSender::pack(const Route& route, std::optional<tradebodies::RequestBody> body) const
{
    if (!body)
        return {};
    if (route.reqIndex != 0 && onRequest_)
        onRequest_();
    writeLog(body->logText ? *body->logText : body->bytes);
    // The clear body goes with the body when it is destroyed here.
    return makeRequestPacket(route.session, makedword(uint16_t(route.reqIndex), uint16_t(route.objIndex)),
                             body->bytes, key());
}

QByteArray TradeRequestSender::pack(const Route& route, TradeBody body) const
{
    return pack(route, tradebodies::finish(body));
}

bool TradeRequestSender::send(const Route& route, std::optional<tradebodies::RequestBody> body) const
{
    return handOver(route, pack(route, std::move(body)));
}

bool TradeRequestSender::send(const Route& route, TradeBody body) const
{
    return handOver(route, pack(route, std::move(body)));
}

bool TradeRequestSender::handOver(const Route& route, const QByteArray& packet) const
{
    if (packet.isEmpty())
        return false;
    return !connection_ || connection_->AsyncSendData(packet, int32_t(packet.size()), route.objIndex, route.reqIndex);
}

void TradeRequestSender::writeLog(QByteArrayView body) const
{
    QString clear = QString::fromUtf8(body);
    const QString masked = maskLogBody(clear);
    platform::wipe(clear);
    qCDebug(lcTrade).noquote() << masked;
    if (requestLog_)
        requestLog_->write(masked.toUtf8());
}

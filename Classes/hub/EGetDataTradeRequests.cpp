#include "Classes/hub/EGetData.h"

#include "Classes/trade/TradeConnection.h"
#include "Classes/trade/TradeWire.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Logging.h"

#include <QFileInfo>
#include <cstring>

namespace {

using Source = TradeBody::Source;

const QString kMask = QStringLiteral("******");

void wipe(QString& text) { text.fill(QLatin1Char('\0')); }

void wipe(QByteArray& bytes) { explicit_bzero(bytes.data(), size_t(bytes.size())); }

} // namespace

QString EGetData::maskLogBody(QStringView body)
{
    static const QStringList secretKeys = {QStringLiteral("F134"),  QStringLiteral("F135"),  QStringLiteral("F136"),
                                           QStringLiteral("F1104"), QStringLiteral("F1211"), QStringLiteral("F1248"),
                                           QStringLiteral("skey")};
    QStringList pairs;
    for (QStringView pair : body.split(u'&')) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals > 0 && secretKeys.contains(pair.first(equals)))
            pairs << pair.first(equals + 1).toString() + kMask;
        else
            pairs << pair.toString();
    }
    return pairs.join(QLatin1Char('&'));
}

void EGetData::addPreamble(TradeBody& body, int16_t accountType) const
{
    QString password = GetJymmString();
    body.add(u"FUNCTYPE", u"0")
        .add(u"BranchID", inputSave.branchId, Source::Issued)
        .add(u"MAC", g_TradeComm ? g_TradeComm->getMacsstr() : QString())
        .add(u"F120", inputSave.accout)
        .add(u"F134", password)
        .add(u"F125", QString::number(accountType))
        .add(u"F121", clientinfos ? clientinfos->GetZjzh() : QString());
    wipe(password);
}

// FuncID 100 with the terminal information and the second login secret.
void EGetData::addLoginFields(TradeBody& body) const
{
    body.add(u"FuncID", u"100").add(u"F1206", u"39").add(u"F1292", GetMachinInfo());
    if (inputSave.authtype > 0) {
        QString secret = GetauthpassString();
        body.add(u"F1210", QString::number(inputSave.authtype)).add(u"F1211", secret);
        wipe(secret);
    }
}

bool EGetData::sendTradeQueryData(int16_t type, int16_t objIndex, uint64_t session)
{
    struct Simple {
        int16_t type;
        int function;
        const char16_t* field;
    };
    static const Simple table[] = {{0, 0, u"F110"},    {2, 1122, u"F110"}, {3, 908, u"F110"},
                                   {6, 1114, u"F110"}, {17, 2106, u"F110"}, {28, 2118, u"F113"},
                                   {50, 504, u"F110"}, {73, 2200, u"F110"}};
    TradeBody body;
    if (type == 98) {
        // The handshake's first request: the head alone.
    } else if (type == 1) {
        addPreamble(body, inputSave.accoutType);
        body.add(u"F123", inputSave.accout);
        inputSave.nreloginaccoutType = inputSave.accoutType;
        addLoginFields(body);
    } else {
        const Simple* entry = nullptr;
        for (const Simple& row : table)
            if (row.type == type)
                entry = &row;
        if (!entry)
            return false;
        addPreamble(body, inputSave.accoutType);
        body.add(u"FuncID", QString::number(entry->function));
        if (type == 50)
            body.add(entry->field, inputSave.wtfs, Source::Issued);
        else
            body.add(entry->field, u"0");
    }
    return sendTradePacket(type, objIndex, session, body);
}

QByteArray EGetData::packRequestBody(int16_t reqIndex, int16_t objIndex, uint64_t session,
                                    tradebodies::RequestBody& body)
{
    if (reqIndex != 0 && clientinfos)
        clientinfos->jyhasoper();
    writeRequestLog(body.logText ? *body.logText : body.bytes);
    static const BodyKey none;   // without a trade connection
    const BodyKey& key = g_TradeComm ? g_TradeComm->bodyKey() : none;
    QByteArray packet = makeRequestPacket(session, makedword(uint16_t(reqIndex), uint16_t(objIndex)), body.bytes, key);
    // The clear body carries the trade password and maybe further secrets.
    wipe(body.bytes);
    if (body.logText)
        wipe(*body.logText);
    return packet;
}

QByteArray EGetData::packTradeBody(int16_t reqIndex, int16_t objIndex, uint64_t session, const TradeBody& body)
{
    std::optional<QByteArray> bytes = body.bytes();
    if (!bytes)
        return {};
    tradebodies::RequestBody clear{std::move(*bytes), std::nullopt};
    return packRequestBody(reqIndex, objIndex, session, clear);
}

bool EGetData::sendTradePacket(int16_t type, int16_t objIndex, uint64_t session, const TradeBody& body)
{
    return handOver(type, objIndex, packTradeBody(type, objIndex, session, body));
}

bool EGetData::handOver(int16_t type, int16_t objIndex, const QByteArray& packet)
{
    if (packet.isEmpty())
        return false;
    if (g_TradeComm)
        g_TradeComm->AsyncSendData(packet, int32_t(packet.size()), objIndex, type);
    return true;
}

void EGetData::genReloginData(QByteArray& packet)
{
    QString password = GetJymmString();
    QString token = GetReloginSessionString();
    TradeBody body;
    body.add(u"FUNCTYPE", u"0")
        .add(u"BranchID", u"1")
        .add(u"F120", inputSave.accout)
        .add(u"MAC", g_TradeComm ? g_TradeComm->getMacsstr() : QString())
        .add(u"F134", password)
        .add(u"F125", QString::number(inputSave.nreloginaccoutType))
        .add(u"F121", clientinfos ? clientinfos->GetZjzh() : QString())
        .add(u"F123", inputSave.accout);
    addLoginFields(body);
    body.add(u"F1248", token, Source::Issued).add(u"F1214", u"1");
    wipe(password);
    wipe(token);
    const int16_t receiver = int16_t(g_TradeComm ? g_TradeComm->getLoginwindindex() : 0);
    packet.append(packTradeBody(1, receiver, 0, body));
}

void EGetData::writeRequestLog(const QByteArray& body) const
{
    QString clear = QString::fromUtf8(body);
    const QString masked = maskLogBody(clear);
    wipe(clear);
    qCDebug(lcTrade).noquote() << masked;
    if (logpath.isEmpty())
        return;
    QString error;
    if (!platform::makeFolder(QFileInfo(logpath).absolutePath(), &error)
        || !platform::writeFileAtomically(logpath, masked.toUtf8(), &error))
        qCWarning(lcTrade).noquote() << "trade request log not written:" << error;
}

void EGetData::jyhasoper()
{
    if (tradeLoginFlag)
        m_nlastopertime = platform::Clock::instance().epochSeconds();
}

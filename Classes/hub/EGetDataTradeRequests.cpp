#include "Classes/hub/EGetData.h"

#include "Classes/hub/TradeRequestSender.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/trade/TradeConnection.h"
#include "Classes/trade/TradeWire.h"
#include "platform/Clock.h"
#include "platform/LatestFileWriter.h"
#include "platform/Logging.h"
#include "platform/Wipe.h"

namespace {

using Source = TradeBody::Source;

} // namespace

QString EGetData::maskLogBody(QStringView body) { return TradeRequestSender::maskLogBody(body); }

TradeRequestSender EGetData::tradeRequests() const
{
    return TradeRequestSender(g_TradeComm_, requestLog(), [this] {
        if (clientinfos_)
            clientinfos_->jyhasoper();
    });
}

platform::LatestFileWriter* EGetData::requestLog() const
{
    if (logpath_.isEmpty())
        return nullptr;
    // Written off this thread: a save syncs the file, milliseconds on a busy
    // disk, and the order form and the cancel grid wait on every request they
    // send. The log is read after the fact; a crash loses at most the
    // requests of its last moments, the file keeping an earlier one whole,
    // and the sync still leaves a whole file after a power cut.
    if (!requestLog_ || requestLog_->path() != logpath_)
        requestLog_ = std::make_unique<platform::LatestFileWriter>(logpath_, &lcTrade);
    return requestLog_.get();
}

// FuncID 100 with the terminal information and the second login secret.
void EGetData::addLoginFields(TradeBody& body) const
{
    body.add(u"FuncID", u"100").add(u"F1206", u"39").add(u"F1292", GetMachinInfo());
    if (inputSave_.authtype > 0) {
        QString secret = GetauthpassString();
        body.add(u"F1210", QString::number(inputSave_.authtype)).add(u"F1211", secret);
        platform::wipe(secret);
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
        tradebodies::addPreamble(body, accountPreamble(), tradebodies::Form::Full).add(u"F123", inputSave_.accout);
        inputSave_.nreloginaccoutType = inputSave_.accoutType;
        addLoginFields(body);
    } else {
        const Simple* entry = nullptr;
        for (const Simple& row : table)
            if (row.type == type)
                entry = &row;
        if (!entry)
            return false;
        tradebodies::addPreamble(body, accountPreamble(), tradebodies::Form::Full)
            .add(u"FuncID", QString::number(entry->function));
        if (type == 50)
            body.add(entry->field, inputSave_.wtfs, Source::Issued);
        else
            body.add(entry->field, u"0");
    }
    return tradeRequests().send({type, objIndex, session}, std::move(body));
}

bool EGetData::sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& yzm)
{
    if (type != 99)
        return false;
    TradeBody body;
    body.add(u"skey", yzm);
    return tradeRequests().send({type, objIndex, Session}, std::move(body));
}

// The relogin body has its own order and branch id.
void EGetData::genReloginData(QByteArray& packet)
{
    QString password = GetJymmString();
    QString token = GetReloginSessionString();
    TradeBody body;
    body.add(u"FUNCTYPE", u"0")
        .add(u"BranchID", u"1")
        .add(u"F120", inputSave_.accout)
        .add(u"MAC", g_TradeComm_ ? g_TradeComm_->getMacsstr() : QString())
        .add(u"F134", password)
        .add(u"F125", QString::number(inputSave_.nreloginaccoutType))
        .add(u"F121", clientinfos_ ? clientinfos_->GetZjzh() : QString(), Source::Issued)
        .add(u"F123", inputSave_.accout);
    addLoginFields(body);
    body.add(u"F1248", token, Source::Issued).add(u"F1214", u"1");
    platform::wipe(password);
    platform::wipe(token);
    const int16_t receiver = int16_t(g_TradeComm_ ? g_TradeComm_->getLoginwindindex() : 0);
    packet.append(tradeRequests().pack({1, receiver, 0}, std::move(body)));
}

void EGetData::jyhasoper()
{
    if (tradeLoginFlag_)
        m_nlastopertime_ = platform::Clock::instance().epochSeconds();
}

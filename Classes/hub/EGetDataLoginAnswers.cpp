// The hub's readers of the login, shareholder-account and bank-list answers.

#include "Classes/hub/EGetData.h"

#include "Classes/state/ClientInfo.h"
#include "Classes/state/LeadingInt.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/trade/ParseRecv.h"
#include "platform/AlertService.h"

#include <QRegularExpression>

namespace {

// Returns the cell of the given row and field as text.
QString textOf(const ParseRecv& parse, int row, int fieldId)
{
    return parse.getFieldData(row, fieldId);
}

int32_t numberOf(const ParseRecv& parse, int row, int fieldId)
{
    // Reads the cell's leading integer through state::leadingInt.
    return state::leadingInt(parse.getFieldData(row, fieldId));
}

// A flag cell is the low byte of its number.
bool flagOf(const ParseRecv& parse, int row, int fieldId)
{
    // For example, a cell of "256" has a low byte of 0 and so reads as false.
    return uint8_t(numberOf(parse, row, fieldId)) != 0;
}

// The funds account names the per-account cache files.
bool isFundsAccount(const QString& text)
{
    // Accepts one or more ASCII letters or digits and nothing else, so an empty text or "12-34"
    // fails. The pattern is compiled once.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Za-z]+$"));
    return pattern.match(text).hasMatch();
}

// The client's own failure "S", "-104", shown by the login screen's error path.
void turnIntoFailure(ParseRecv& parse, const QString& message)
{
    // Clearing bsucflag makes any caller that checks it see the answer as failed.
    parse.bsucflag = false;
    parse.psErrorSign = QStringLiteral("S");
    parse.psErrorNum = QStringLiteral("-104");
    parse.psErrorData = message;
}

// Brokers whose login answer carries the real branch id.
bool takesBranchFromAnswer(int16_t qsbs)
{
    return qsbs == 53 || qsbs == 76 || qsbs == 22 || qsbs == 27 || qsbs == 18;
}

} // namespace

void EGetData::setTradeLoginFlags(bool loggedIn)
{
    // When tradeComm() finds no ETradeComm, only the hub's own flag changes.
    tradeLoginFlag_ = loggedIn;
    if (ETradeComm* comm = tradeComm())
        comm->tradeLoginFlag = loggedIn;
}

bool EGetData::getKHJYInfo(ParseRecv* parse)
{
    if (!parse)
        return false;
    if (!parse->bsucflag) {
        setTradeLoginFlags(false);
        return false;
    }
    if (!clientinfos_) {
        setTradeLoginFlags(false);
        return false;
    }
    // Only the funds account in row 0, field 120, is checked. The session id and login flag are
    // set only after this check passes.
    if (!isFundsAccount(textOf(*parse, 0, 120))) {
        setTradeLoginFlags(false);
        turnIntoFailure(*parse, QStringLiteral("资金账号格式错误"));
        return false;
    }
    SetSessionID(parse->sessionID);
    setTradeLoginFlags(true);

    state::ClientInfo& client = *clientinfos_;
    client.m_username = textOf(*parse, 0, 122);
    client.m_zjzh = textOf(*parse, 0, 120);
    // For other brokers, inputSave_.branchId and the real branch id keep their earlier values.
    if (takesBranchFromAnswer(client.m_nQsbs)) {
        inputSave_.branchId = textOf(*parse, 0, 1212);
        client.m_NuvRealBranchID = int16_t(numberOf(*parse, 0, 1212));
        inputSave_.nuvbranchid = client.m_NuvRealBranchID;
    }
    inputSave_.wtfs = textOf(*parse, 0, 110);
    client.m_strNuvWtfs = inputSave_.wtfs;
    client.m_nKhqx = int16_t(numberOf(*parse, 0, 220));
    client.m_strKhqxmc = textOf(*parse, 0, 221);
    client.m_bgtbs = flagOf(*parse, 0, 443);
    // This is set unconditionally and cleared again further down when the 580 or 500 flag is on.
    client.m_bgpflag = true;
    client.m_bKfsjjflag = flagOf(*parse, 0, 411);
    // The open-fund flag turns m_blcflag on but never off, and the block below does not clear
    // m_blcflag.
    if (client.m_bKfsjjflag)
        client.m_blcflag = true;
    client.m_bqhflag = flagOf(*parse, 0, 500);
    client.m_bxyjyflag = flagOf(*parse, 0, 281);
    client.m_bggflag = flagOf(*parse, 0, 580);
    QString token = textOf(*parse, 0, 1248);
    EncryptReloginSession(token);
    // After the token is handed over, this local string's characters are overwritten with NULs.
    token.fill(QLatin1Char('\0'));
    // This must follow the reads of fields 411, 281, 500 and 580, because it overrides what they
    // set.
    if (client.m_bggflag || client.m_bqhflag) {
        client.m_bKfsjjflag = false;
        client.m_bgpflag = false;
        client.m_bxyjyflag = false;
    }
    client.m_jjzjzh = textOf(*parse, 0, 121);
    client.m_bGetMaxBuy = flagOf(*parse, 0, 214);
    client.m_nZhlb = int16_t(numberOf(*parse, 0, 125));

    client.m_nRealZjzhNum = 0;
    client.m_realzjzh.clear();
    // Row 0 is the login account and rows 1 onward list further funds accounts. With 3 rows the
    // list holds two entries; with one row it stays empty and the count stays 0.
    if (parse->nrownum >= 2) {
        client.m_realzjzh.reserve(parse->nrownum);
        for (int row = 1; row < parse->nrownum; ++row) {
            client.m_realzjzh.append(textOf(*parse, row, 120));
            ++client.m_nRealZjzhNum;
        }
    }
    if (!client.initcache()) {
        // Checked above, so only a missing cache gets here; no session may
        // run without the customer's own files.
        setTradeLoginFlags(false);
        turnIntoFailure(*parse, QStringLiteral("无法打开账户缓存"));
        return false;
    }
    return true;
}

bool EGetData::getGDCXInfo(const ParseRecv* parse)
{
    if (!parse || !parse->bsucflag || !clientinfos_)
        return false;
    // An answer with no rows succeeds without touching the existing holder list.
    if (parse->nrownum == 0)
        return true;
    state::ClientInfo& client = *clientinfos_;
    // Any other answer replaces the whole list with its rows.
    client.gdinfos.releasegdmxs();
    client.gdinfos.gddms.reserve(parse->nrownum + 1);
    for (int row = 0; row < parse->nrownum; ++row) {
        state::GdmxInfo gd;
        gd.gddm = textOf(*parse, row, 123);
        gd.gdmc = textOf(*parse, row, 124);
        gd.wttype = numberOf(*parse, row, 125);
        gd.zjzh = textOf(*parse, row, 121);
        gd.xwdm = textOf(*parse, row, 173);
        gd.specTrade = numberOf(*parse, row, 116);
        gd.memo = textOf(*parse, row, 1217);
        // A holder counts as a credit holder only for broker 32 and only when its memo reads "信用".
        gd.bxyjygd = client.m_nQsbs == 32 && gd.memo == u"信用";
        client.gdinfos.gddms.append(std::move(gd));
    }
    // With no login info, a default LoginInfo feeds CalcGdInfo.
    const state::LoginInfo login = client.logininfos.value_or(state::LoginInfo{});
    client.gdinfos.CalcGdInfo(login.m_loginWtType, login.m_rawzjzh);
    // This runs after CalcGdInfo, so the defaults come from the rebuilt list.
    setInputSaveInfo();
    return true;
}

void EGetData::setInputSaveInfo()
{
    // The first holder's type and code become the order defaults; an empty list leaves them as
    // they were.
    if (!clientinfos_ || clientinfos_->gdinfos.gddms.isEmpty())
        return;
    const state::GdmxInfo& first = clientinfos_->gdinfos.gddms.first();
    inputSave_.accoutType = int16_t(first.wttype);
    inputSave_.gddm = first.gddm;
}

bool EGetData::getYHXXInfo(const ParseRecv* parse)
{
    if (!parse || !parse->bsucflag || !clientinfos_)
        return false;
    // As with holders, zero rows leaves the old bank list in place.
    if (parse->nrownum == 0)
        return true;
    state::YhxxInfo& banks = clientinfos_->yhxxs;
    banks.releaseyhmxs();
    banks.yhmxs.reserve(parse->nrownum + 1);
    for (int row = 0; row < parse->nrownum; ++row) {
        state::Yhxxmx bank;
        bank.yhdm = textOf(*parse, row, 1101);
        bank.yhmc = textOf(*parse, row, 1102);
        bank.yhzh = textOf(*parse, row, 1103);
        bank.nbz = numberOf(*parse, row, 132);
        bank.nzrmmflag = numberOf(*parse, row, 1120);
        bank.nzcmmflag = numberOf(*parse, row, 1121);
        bank.nyemmflag = numberOf(*parse, row, 1123);
        banks.yhmxs.append(std::move(bank));
    }
    return true;
}

QString EGetData::GetBzStr(int32_t bz)
{
    return state::currencyName(bz);
}

QString EGetData::GetBzDesc(const QString& bz)
{
    // Two currency names map to their unit words, and any other text comes back unchanged.
    if (bz == u"人民币")
        return QStringLiteral("元");
    if (bz == u"港币")
        return QStringLiteral("港元");
    return bz;
}

bool EGetData::getReloginInfo(const ParseRecv* parse)
{
    ETradeComm* comm = tradeComm();
    // Whether a request that expects an answer started the reconnect.
    const auto announce = [comm] {
        if (!comm || !comm->btipreloginflag)
            return false;
        comm->btipreloginflag = false;
        return true;
    };
    if (parse && parse->bsucflag) {
        QString token = textOf(*parse, 0, 1248);
        EncryptReloginSession(token);
        token.fill(QLatin1Char('\0'));
        setTradeLoginFlags(true);
        if (comm) {
            comm->bneedreloginflag = false;
            // A successful relogin clears the need flag and drops every pending request on the
            // connection.
            comm->clearAllRequest();
        }
        if (announce()) {
            SetSessionID(parse->sessionID);
            platform::runAlert(QStringLiteral("交易断线重连成功,请继续操作！"));
        }
        return true;
    }
    if (announce())
        platform::runAlert(QStringLiteral("交易断线重连后登录失败!"));
    if (comm)
        comm->bneedreloginflag = true;
    return false;
}

// The hub's readers of query answers: grid rows, the funds-and-positions
// summaries and the two values the order form takes from the positions.

#include "Classes/hub/EGetData.h"

#include "Classes/hub/QueryRows.h"

#include "Classes/state/ClientInfo.h"
#include "Classes/state/LeadingInt.h"
#include "Classes/state/ZjgfInfoClass.h"
#include "Classes/trade/ParseRecv.h"
#include "platform/AlertService.h"
#include "platform/Logging.h"

#include <algorithm>
#include <optional>

namespace {

using Summary = state::st_zjgfinfo state::ClientInfo::*;

// The raw summary a funds kind starts from, and the one it is shown as.
struct SummaryPair {
    // A pointer to one summary member of ClientInfo.
    Summary raw;
    Summary shown;
};

std::optional<SummaryPair> summaryOfKind(int32_t kind)
{
    // Only kinds 10, 69 and 81 have a summary; any other kind gives nullopt, so no summary is read
    // or stored.
    switch (kind) {
    case 10:
        return SummaryPair{&state::ClientInfo::strawzjgf, &state::ClientInfo::stzjgf};
    case 69:
        return SummaryPair{&state::ClientInfo::strawzjgfjj, &state::ClientInfo::stzjgfjj};
    case 81:
        return SummaryPair{&state::ClientInfo::strawzjgflc, &state::ClientInfo::stzjgflc};
    default:
        return std::nullopt;
    }
}

bool isEmptyCell(const QString& cell)
{
    // A full-width dash counts as empty, just like an empty cell.
    return cell.isEmpty() || cell == u"－";
}

void applyWidths(QList<RecvField>& columns, const QList<int>& widths)
{
    // Only the common prefix gets a width; extra widths or extra columns are ignored.
    const qsizetype n = std::min(columns.size(), widths.size());
    for (qsizetype c = 0; c < n; ++c)
        columns[c].maxwidth = widths[c];
}

// What the rows take from the login, when there is one.
QueryRows::Account queryAccount(const state::ClientInfo* client, int32_t kind)
{
    QueryRows::Account account;
    if (!client)
        return account;
    account.qsid = client->m_nQsbs;
    account.holders = {client->gdinfos.MainGddms(), client->GetZjzh()};
    if (const std::optional<SummaryPair> pair = summaryOfKind(kind))
        account.rawSummary = client->*pair->raw;
    return account;
}

// Hands the rows to the caller and keeps the funds summary in the client state.
QString applyQueryRows(const QueryRows::Result& result, int32_t kind, state::ClientInfo* client,
                       QList<DisplayItems>& listdata, int32_t& rownum, bool& sucflag)
{
    rownum = result.rownum;
    sucflag = result.sucflag;
    // Rows are appended, so listdata is not cleared here.
    listdata.append(result.rows);
    const std::optional<SummaryPair> pair = summaryOfKind(kind);
    // The shown summary is written only when the reader produced one, the kind has a summary and a
    // client exists.
    if (result.summary && pair && client)
        client->*pair->shown = *result.summary;
    return result.position;
}

} // namespace

void EGetData::showQueryFailure(const ParseRecv& parse)
{
    // Once the flag is set, this method shows nothing more while it stays set.
    if (showAlertFlag_)
        return;
    showAlertFlag_ = true;
    handleResult(platform::runAlert(QStringLiteral("错误信息:%1,%2").arg(parse.psErrorNum, parse.psErrorData)));
}

QString EGetData::getCXInfo(ParseRecv* parse, QList<DisplayItems>& listdata, int32_t queryindex, int32_t& rownum,
                            bool& sucflag)
{
    // The outputs are reset first, so a null answer returns empty text with 0 rows and no success.
    rownum = 0;
    sucflag = false;
    if (!parse)
        return QStringLiteral("");
    const QueryRows::Result result = QueryRows::read(*parse, queryindex, queryAccount(clientinfos_.get(), queryindex));
    if (result.showFailure)
        showQueryFailure(*parse);
    applyWidths(parse->sFieldColstr, result.widths);
    return applyQueryRows(result, queryindex, clientinfos_.get(), listdata, rownum, sucflag);
}

QString EGetData::getCXInfo(ParseRecv* parse, ParseRecv* parse2, QList<DisplayItems>& listdata, int32_t queryindex,
                            int32_t& rownum, bool& sucflag)
{
    rownum = 0;
    sucflag = false;
    if (!parse)
        return QStringLiteral("");
    // The second answer gives the column layout. Without it the reader gets no columns and no
    // widths are applied.
    const QList<RecvField> columns = parse2 ? parse2->sFieldColstr : QList<RecvField>();
    const QueryRows::Result result = QueryRows::readFunds(*parse, columns, queryindex, queryAccount(clientinfos_.get(), queryindex));
    if (result.showFailure)
        showQueryFailure(*parse);
    if (parse2)
        applyWidths(parse2->sFieldColstr, result.widths);
    return applyQueryRows(result, queryindex, clientinfos_.get(), listdata, rownum, sucflag);
}

bool EGetData::isOwnPositionRow(const ParseRecv& parse, int row) const
{
    const QString zjzh = parse.getFieldData(row, 121);
    // A row with an empty or dash funds account is treated as the client's own.
    return isEmptyCell(zjzh) || (clientinfos_ && zjzh == clientinfos_->m_zjzh);
}

void EGetData::GetGfcxInfo(const ParseRecv* parse)
{
    if (!parse || !parse->bsucflag || parse->nrownum == 0 || !clientinfos_)
        return;
    state::ClientInfo& client = *clientinfos_;
    // Broker 53 takes its profit from field 327 and adjusts total assets by fields 630 and 632.
    const bool broker53 = client.m_nQsbs == 53;
    state::st_zjgfinfo summary;
    const int rows = QueryRows::rowCount(*parse);
    for (int r = 0; r < rows; ++r) {
        if (!isOwnPositionRow(*parse, r))
            continue;
        const double value = parse->getFieldNumber(r, 205);
        const double profit = parse->getFieldNumber(r, broker53 ? 327 : 204);
        // The currency slot k comes from the row's holder code, through its account type, to a
        // currency.
        const size_t k = size_t(state::ClientInfo::GetBzFromZhlb(
            client.gdinfos.GetZhlbFromGddm(parse->getFieldData(r, 123))));
        summary.fdyk[k] += profit;
        summary.zsz[k] += value;
        // A row with 10 in field 213 subtracts its value from total assets. For example, a value
        // of 1000 gives zzc[k] -= 1000 while zsz[k] += 1000.
        if (state::leadingInt(parse->getFieldData(r, 213)) == 10)
            summary.zzc[k] -= value;
        else
            summary.zzc[k] += value;
        if (broker53) {
            summary.zzc[k] -= parse->getFieldNumber(r, 630);
            summary.zzc[k] += parse->getFieldNumber(r, 632);
        }
    }
    // The new summary replaces the raw one whole, starting from a default st_zjgfinfo.
    client.strawzjgf = summary;
}

bool EGetData::sumShares(const ParseRecv* parse, double& value, double& profit) const
{
    value = 0;
    profit = 0;
    // Both outputs are zeroed before any check, so a false return still leaves 0 in each.
    if (!parse || !parse->bsucflag || parse->nrownum == 0 || !clientinfos_)
        return false;
    const int rows = QueryRows::rowCount(*parse);
    for (int r = 0; r < rows; ++r) {
        if (!isOwnPositionRow(*parse, r))
            continue;
        value += parse->getFieldNumber(r, 205);
        profit += parse->getFieldNumber(r, 204);
    }
    return true;
}

void EGetData::GetFecxInfo2(const ParseRecv* parse)
{
    double value = 0, profit = 0;
    if (!sumShares(parse, value, profit))
        return;
    state::st_zjgfinfo summary;
    // Only the first currency slot is filled; the total assets and market value are both the
    // summed value.
    summary.jjzzc[0] = value;
    summary.jjzsz[0] = value;
    summary.jjfdyk[0] = profit;
    clientinfos_->strawzjgfjj = summary;
}

void EGetData::GetLcFecxInfo2(const ParseRecv* parse)
{
    double value = 0, profit = 0;
    if (!sumShares(parse, value, profit))
        return;
    state::st_zjgfinfo summary;
    summary.lczzc[0] = value;
    summary.lczsz[0] = value;
    summary.lcfdyk[0] = profit;
    clientinfos_->strawzjgflc = summary;
}

QString EGetData::GetKmsl(const ParseRecv* parse, const QString& zqdm, const QString& gddm, const QString& xwdm,
                          const QString& zjzh) const
{
    if (!parse || !parse->bsucflag)
        return QStringLiteral("0");
    // An empty or dash funds-account or seat cell matches any wanted value.
    const auto matches = [](const QString& cell, const QString& wanted) { return isEmptyCell(cell) || cell == wanted; };
    const int rows = QueryRows::rowCount(*parse);
    for (int r = 0; r < rows; ++r) {
        // The first row matching code, holder, account and seat wins. With no match, or an empty
        // amount cell, the result is "0".
        if (parse->getFieldData(r, 140) != zqdm || parse->getFieldData(r, 123) != gddm
            || !matches(parse->getFieldData(r, 121), zjzh) || !matches(parse->getFieldData(r, 173), xwdm))
            continue;
        const QString kmsl = parse->getFieldData(r, 201);
        return isEmptyCell(kmsl) ? QStringLiteral("0") : kmsl;
    }
    return QStringLiteral("0");
}

QString EGetData::GetGfGddm(const ParseRecv* parse, const QString& zqdm) const
{
    if (!parse || !parse->bsucflag)
        return QStringLiteral("");
    const int rows = QueryRows::rowCount(*parse);
    for (int r = 0; r < rows; ++r) {
        // Returns the holder of the first row for the code whose amount in field 201 is above
        // zero.
        if (parse->getFieldData(r, 140) != zqdm || isEmptyCell(parse->getFieldData(r, 201))
            || parse->getFieldNumber(r, 201) <= 0)
            continue;
        return parse->getFieldData(r, 123);
    }
    return QStringLiteral("");
}

bool EGetData::readRawAnswer(QList<DisplayItems>& /*list*/, int32_t /*kind*/) const
{
    // The trade connection hands every answer to its receiver as an answer
    // object and keeps no raw answer bytes, so there is never anything to read.
    return false;
}

bool EGetData::getLXCXInfo(const ParseRecv* parse)
{
    if (!parse)
        return false;
    // The list is cleared even when the answer failed, but a null answer leaves it untouched.
    lxfsArray_.clear();
    if (!parse->bsucflag)
        return false;
    const int rows = QueryRows::rowCount(*parse);
    for (int r = 0; r < rows; ++r) {
        DisplayItems row;
        parse->getItemData(row, r, 28);
        lxfsArray_.append(std::move(row));
    }
    return true;
}

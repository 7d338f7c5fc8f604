// The hub's readers of query answers: grid rows, the funds-and-positions
// summaries and the two values the order form takes from the positions.

#include "Classes/hub/EGetData.h"

#include "Classes/state/ColumnWidths.h"
#include "Classes/state/LeadingInt.h"
#include "Classes/state/ZjgfInfoClass.h"
#include "Classes/trade/ParseRecv.h"
#include "platform/AlertService.h"
#include "platform/Logging.h"

#include <algorithm>
#include <optional>

namespace {

using Summary = state::st_zjgfinfo state::ClientInfo::*;

// The raw summary a funds kind starts from, and the one it is stored as.
struct SummaryPair {
    Summary raw;
    Summary shown;
};

std::optional<SummaryPair> summaryOfKind(int32_t kind)
{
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

bool isSummaryKind(int32_t kind)
{
    return kind == 2 || summaryOfKind(kind).has_value();
}

void widen(RecvField& column, const QString& text)
{
    column.maxwidth = std::max(column.maxwidth, state::gridTextWidth(text));
}

bool isEmptyCell(const QString& cell)
{
    return cell.isEmpty() || cell == u"－";
}

int rowCount(const ParseRecv& parse)
{
    return int(std::min<qsizetype>(parse.nrownum, parse.sData.size()));
}

} // namespace

bool EGetData::readQueryHead(ParseRecv* parse, int32_t& rownum, bool& sucflag, QString& position)
{
    rownum = 0;
    sucflag = false;
    position = QStringLiteral("");
    if (!parse)
        return false;
    if (!parse->bsucflag) {
        rownum = -2;
        if (parse->btipflag && !showAlertFlag) {
            showAlertFlag = true;
            handleResult(platform::runAlert(
                QStringLiteral("错误信息:%1,%2").arg(parse->psErrorNum, parse->psErrorData)));
        }
        return false;
    }
    sucflag = true;
    if (parse->nrownum == 0)
        return false;
    rownum = state::leadingInt(parse->getFieldData(0, 1289));
    position = parse->getFieldData(0, 1286);
    return true;
}

QString EGetData::getCXInfo(ParseRecv* parse, QList<DisplayItems>& listdata, int32_t queryindex, int32_t& rownum,
                            bool& sucflag)
{
    QString position;
    if (!readQueryHead(parse, rownum, sucflag, position))
        return position;

    state::ClientInfo* client = clientinfos.get();
    const std::optional<SummaryPair> pair = summaryOfKind(queryindex);
    state::ZjgfInfoClass zjgf;
    if (pair && client)
        zjgf.stzjgf = client->*pair->raw;

    const int rows = rowCount(*parse);
    for (int r = 0; r < rows; ++r) {
        const QStringList& cells = parse->sData[r];
        DisplayItems row;
        if (isSummaryKind(queryindex)) {
            parse->m_nqsid = client ? client->m_nQsbs : 0;
            parse->getItemData2(row, r, queryindex, client, pair ? &zjgf : nullptr);
            listdata.append(std::move(row));
            continue;
        }
        const qsizetype walked = std::min<qsizetype>(parse->sFieldColstr.size(), cells.size());
        if (queryindex == 27) {
            for (qsizetype c = 0; c < walked; ++c)
                if (parse->sFieldColstr[c].m_bvisible)
                    row.append(cells[c]);
            bool today = false;
            if (walked > 0)
                parse->getItemData1(row, r, queryindex, today);
            if (today)
                listdata.append(std::move(row));
            else
                --rownum;
            continue;
        }
        for (qsizetype c = 0; c < walked; ++c) {
            RecvField& column = parse->sFieldColstr[c];
            qCDebug(lcTrade).noquote()
                << QStringLiteral("%1 %2  %3").arg(column.m_sFieldName, QString::number(column.m_dwFieldId), cells[c]);
            if (!column.m_bvisible)
                continue;
            if (column.m_dwFieldId == 132) {
                const QString name = GetBzStr(state::leadingInt(cells[c]));
                widen(column, name);
                row.append(name);
            } else if (column.m_dwFieldId == 1217) {
                row.append(QString(cells[c]).replace(QStringLiteral("\\s"), QStringLiteral(" "), Qt::CaseInsensitive));
            } else {
                row.append(cells[c]);
            }
        }
        if (walked == 0)
            continue;
        parse->getItemData(row, r, queryindex);
        listdata.append(std::move(row));
    }
    if (pair && client)
        client->*pair->shown = zjgf.stzjgf;
    return position;
}

QString EGetData::getCXInfo(ParseRecv* parse, ParseRecv* parse2, QList<DisplayItems>& listdata, int32_t queryindex,
                            int32_t& rownum, bool& sucflag)
{
    QString position;
    if (!readQueryHead(parse, rownum, sucflag, position) || queryindex != 10)
        return position;

    state::ClientInfo* client = clientinfos.get();
    state::ZjgfInfoClass zjgf;
    if (client)
        zjgf.stzjgf = client->strawzjgf;
    const int rows = rowCount(*parse);
    for (int r = 0; r < rows; ++r) {
        DisplayItems row;
        parse->m_nqsid = client ? client->m_nQsbs : 0;
        parse->getItemData2(row, r, queryindex, client, &zjgf);
        if (parse2) {
            const qsizetype columns = std::min<qsizetype>(parse2->sFieldColstr.size(), row.size());
            for (qsizetype c = 0; c < columns; ++c)
                if (const QString* text = std::get_if<QString>(&row[c]))
                    widen(parse2->sFieldColstr[c], *text);
        }
        listdata.append(std::move(row));
    }
    if (client)
        client->stzjgf = zjgf.stzjgf;
    return position;
}

bool EGetData::isOwnPositionRow(const ParseRecv& parse, int row) const
{
    const QString zjzh = parse.getFieldData(row, 121);
    return isEmptyCell(zjzh) || (clientinfos && zjzh == clientinfos->m_zjzh);
}

void EGetData::GetGfcxInfo(const ParseRecv* parse)
{
    if (!parse || !parse->bsucflag || parse->nrownum == 0 || !clientinfos)
        return;
    state::ClientInfo& client = *clientinfos;
    const bool broker53 = client.m_nQsbs == 53;
    state::st_zjgfinfo summary;
    const int rows = rowCount(*parse);
    for (int r = 0; r < rows; ++r) {
        if (!isOwnPositionRow(*parse, r))
            continue;
        const double value = parse->getFieldNumber(r, 205);
        const double profit = parse->getFieldNumber(r, broker53 ? 327 : 204);
        const size_t k = size_t(state::ClientInfo::GetBzFromZhlb(
            client.gdinfos.GetZhlbFromGddm(parse->getFieldData(r, 123))));
        summary.fdyk[k] += profit;
        summary.zsz[k] += value;
        if (state::leadingInt(parse->getFieldData(r, 213)) == 10)
            summary.zzc[k] -= value;
        else
            summary.zzc[k] += value;
        if (broker53) {
            summary.zzc[k] -= parse->getFieldNumber(r, 630);
            summary.zzc[k] += parse->getFieldNumber(r, 632);
        }
    }
    client.strawzjgf = summary;
}

bool EGetData::sumShares(const ParseRecv* parse, double& value, double& profit) const
{
    value = 0;
    profit = 0;
    if (!parse || !parse->bsucflag || parse->nrownum == 0 || !clientinfos)
        return false;
    const int rows = rowCount(*parse);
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
    summary.jjzzc[0] = value;
    summary.jjzsz[0] = value;
    summary.jjfdyk[0] = profit;
    clientinfos->strawzjgfjj = summary;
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
    clientinfos->strawzjgflc = summary;
}

QString EGetData::GetKmsl(const ParseRecv* parse, const QString& zqdm, const QString& gddm, const QString& xwdm,
                          const QString& zjzh) const
{
    if (!parse || !parse->bsucflag)
        return QStringLiteral("0");
    const auto matches = [](const QString& cell, const QString& wanted) { return isEmptyCell(cell) || cell == wanted; };
    const int rows = rowCount(*parse);
    for (int r = 0; r < rows; ++r) {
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
    const int rows = rowCount(*parse);
    for (int r = 0; r < rows; ++r) {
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
    lxfsArray.clear();
    if (!parse->bsucflag)
        return false;
    const int rows = rowCount(*parse);
    for (int r = 0; r < rows; ++r) {
        DisplayItems row;
        parse->getItemData(row, r, 28);
        lxfsArray.append(std::move(row));
    }
    return true;
}

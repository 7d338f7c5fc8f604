#include "Classes/hub/QueryRows.h"

#include "Classes/state/ColumnWidths.h"
#include "Classes/state/LeadingInt.h"
#include "platform/Logging.h"

#include <algorithm>

namespace {

QList<int> widthsOf(const QList<RecvField>& columns)
{
    QList<int> widths;
    widths.reserve(columns.size());
    for (const RecvField& column : columns)
        widths.append(column.maxwidth);
    return widths;
}

} // namespace

bool QueryRows::readHead(const ParseRecv& parse, Result& result)
{
    if (!parse.bsucflag) {
        result.rownum = -2;
        result.showFailure = parse.btipflag;
        return false;
    }
    result.sucflag = true;
    if (parse.nrownum == 0)
        return false;
    result.rownum = state::leadingInt(parse.getFieldData(0, 1289));
    result.position = parse.getFieldData(0, 1286);
    return true;
}

QueryRows::Result QueryRows::read(const ParseRecv& answer, int32_t kind, const Account& account)
{
    Result result;
    result.widths = widthsOf(answer.sFieldColstr);
    if (!readHead(answer, result))
        return result;

    ParseRecv parse = answer;  // shares the answer's containers
    parse.m_nqsid = account.qsid;
    state::ZjgfInfoClass zjgf{account.rawSummary};
    const bool summaryRows = kind == 2 || hasSummary(kind);
    const int rows = rowCount(parse);
    for (int r = 0; r < rows; ++r) {
        DisplayItems row;
        if (summaryRows) {
            parse.getItemData2(row, r, kind, account.holders, hasSummary(kind) ? &zjgf : nullptr);
            result.rows.append(std::move(row));
            continue;
        }
        const QStringList& cells = parse.sData[r];
        const qsizetype walked = std::min<qsizetype>(parse.sFieldColstr.size(), cells.size());
        if (kind == 27) {
            for (qsizetype c = 0; c < walked; ++c)
                if (parse.sFieldColstr[c].m_bvisible)
                    row.append(cells[c]);
            bool today = false;
            if (walked > 0)
                parse.getItemData1(row, r, kind, today);
            if (today)
                result.rows.append(std::move(row));
            else
                --result.rownum;
            continue;
        }
        for (qsizetype c = 0; c < walked; ++c) {
            const RecvField& column = parse.sFieldColstr[c];
            qCDebug(lcTrade).noquote()
                << QStringLiteral("%1 %2  %3").arg(column.m_sFieldName, QString::number(column.m_dwFieldId), cells[c]);
            if (!column.m_bvisible)
                continue;
            if (column.m_dwFieldId == 132) {
                const QString name = ParseRecv::GetBzStr(state::leadingInt(cells[c]));
                result.widths[c] = state::widerGridWidth(result.widths[c], name);
                row.append(name);
            } else if (column.m_dwFieldId == 1217) {
                row.append(QString(cells[c]).replace(QStringLiteral("\\s"), QStringLiteral(" "), Qt::CaseInsensitive));
            } else {
                row.append(cells[c]);
            }
        }
        if (walked == 0)
            continue;
        parse.getItemData(row, r, kind);
        result.rows.append(std::move(row));
    }
    if (hasSummary(kind))
        result.summary = zjgf.stzjgf;
    return result;
}

QueryRows::Result QueryRows::readFunds(const ParseRecv& answer, const QList<RecvField>& columns, int32_t kind,
                                       const Account& account)
{
    Result result;
    result.widths = widthsOf(columns);
    if (!readHead(answer, result) || kind != 10)
        return result;

    ParseRecv parse = answer;
    parse.m_nqsid = account.qsid;
    state::ZjgfInfoClass zjgf{account.rawSummary};
    const int rows = rowCount(parse);
    for (int r = 0; r < rows; ++r) {
        DisplayItems row;
        parse.getItemData2(row, r, 10, account.holders, &zjgf);
        const qsizetype measured = std::min<qsizetype>(result.widths.size(), row.size());
        for (qsizetype c = 0; c < measured; ++c)
            if (const QString* text = std::get_if<QString>(&row[c]))
                result.widths[c] = state::widerGridWidth(result.widths[c], *text);
        result.rows.append(std::move(row));
    }
    result.summary = zjgf.stzjgf;
    return result;
}

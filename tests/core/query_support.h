#pragma once

#include "Classes/trade/BodyKey.h"
#include "Classes/trade/ParseRecv.h"
#include "platform/TextCodec.h"
#include "tools/sim/TradeSimAnswer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace querytest {

// An answer object read from an answer text, as the connection makes it.
inline ParseRecv answerOf(const QString& text, uint64_t session = 0, uint16_t requestIndex = 1)
{
    sim::TradeSimAnswer::Head head;
    head.requestIndex = requestIndex;
    head.sessionId = session;
    ParseRecv answer;
    answer.nreqindex = requestIndex;
    answer.parseit(sim::TradeSimAnswer::encodeHead(head, false, false) + platform::TextCodec::encodeGb18030(text),
                   BodyKey());
    return answer;
}

using Columns = QList<std::pair<int, QString>>;

// A success text with the given columns and rows.
inline QString tableText(const Columns& columns, const QList<QStringList>& rows)
{
    QList<sim::TradeSimColumn> simColumns;
    for (const auto& [id, title] : columns)
        simColumns.append({id, title, false});
    return sim::TradeSimAnswer::table(simColumns, rows);
}

} // namespace querytest

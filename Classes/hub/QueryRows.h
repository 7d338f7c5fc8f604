#pragma once

#include "Classes/state/ZjgfInfoClass.h"
#include "Classes/trade/DisplayItem.h"
#include "Classes/trade/ParseRecv.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <optional>

// What a query answer becomes in a grid: the rows, the widths of the column
// set after the rows' texts widened it, and for the funds kinds the summary
// the client state keeps. Reads only the answer and the values it is given;
// the hub applies the result and shows any alert.
class QueryRows {
public:
    // What the rows take from the login.
    struct Account {
        int32_t qsid = 0;                  // broker id
        AccountContext holders;            // shareholder rows (kind 2)
        state::st_zjgfinfo rawSummary;     // funds rows add into the positions' sums
    };

    struct Result {
        QList<DisplayItems> rows;
        int32_t rownum = 0;                // the answer's announced total, less the rows left out
        bool sucflag = false;
        QString position;                  // the paging position of the answer
        QList<int> widths;                 // the column set's widths, one per column
        std::optional<state::st_zjgfinfo> summary;  // the funds summary to show
        bool showFailure = false;          // a failed answer whose message is for the customer
    };

    // The rows of a query of kind over the answer's own columns.
    static Result read(const ParseRecv& parse, int32_t kind, const Account& account);
    // The funds rows measured against another column set; only kind 10 has rows.
    static Result readFunds(const ParseRecv& parse, const QList<RecvField>& columns, int32_t kind,
                            const Account& account);

    // The rows an answer holds: the count it announces, at most the rows it carries.
    static int rowCount(const ParseRecv& parse)
    {
        return int(std::min<qsizetype>(parse.nrownum, parse.sData.size()));
    }

    // Funds kinds (10, 69, 81): their rows add into a summary.
    static bool hasSummary(int32_t kind) { return kind == 10 || kind == 69 || kind == 81; }

private:
    static bool readHead(const ParseRecv& parse, Result& result);
};

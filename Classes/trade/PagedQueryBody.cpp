/*
 * Builds the field list of a paged query's request body from a fixed table keyed by query kind.
 * `rowOf` finds a kind's row by a linear search, and `isQueryKind` and `body` both rest on it.
 * `body` writes a fixed account opening, then the paging block when the row asks for it early,
 * then the function pair under the row's key spelling, the row's constant pairs, and last the
 * pieces the row lists, in their order. Fields marked `Issued` are values the caller passes on as
 * received; the rest are decimal numbers or constants.
 */
#include "Classes/trade/PagedQueryBody.h"

#include <array>

namespace pagedquery {

namespace {

// What follows the function pair, in order.
enum Piece : uint8_t { End, Wtfs, F1207Zero, F110Zero, Dates, Bank, PagingBlock };

// One query kind's layout. `after` lists up to five pieces in order; slots the initializer leaves
// out are value-initialised to 0, which is `End`. Kind 2, with `{}`, thus gets five `End` slots
// and its body stops after "F110=0".
struct KindRow {
    int16_t kind;
    int16_t function;
    bool upper;              // written "FUNCID"
    bool pagingFirst;        // the paging block also stands before the function pair
    const char16_t* inPiece; // pairs written into the function piece, "key=value&" each
    std::array<Piece, 5> after;
};

// One row per query kind; 19 and 70, 27 and 87 send the same function.
constexpr KindRow kKinds[] = {
    {2, 1122, false, false, u"F110=0&", {}},
    {6, 502, false, false, u"", {Wtfs, PagingBlock}},
    {7, 506, false, false, u"", {F1207Zero, F110Zero, PagingBlock}},
    {10, 504, false, false, u"", {F110Zero, PagingBlock}},
    {11, 510, false, true, u"F1207=0&F110=0&", {PagingBlock}},
    {12, 508, false, false, u"", {F1207Zero, F110Zero, PagingBlock}},
    {15, 512, false, true, u"F1207=0&F110=0&", {Dates, Bank, PagingBlock}},
    {17, 546, true, false, u"", {Wtfs, PagingBlock}},
    {18, 534, true, false, u"", {Wtfs, Dates, PagingBlock}},
    {19, 542, true, false, u"", {Wtfs, PagingBlock}},
    {20, 540, true, false, u"", {Wtfs, PagingBlock}},
    {21, 544, true, false, u"", {Wtfs, PagingBlock}},
    {23, 536, true, false, u"", {Wtfs, PagingBlock}},
    {27, 532, true, false, u"", {Wtfs, PagingBlock}},
    {33, 1104, true, false, u"", {Wtfs, Dates, PagingBlock}},
    {34, 1110, true, false, u"", {Wtfs, Dates, PagingBlock}},
    {35, 1132, true, false, u"", {Wtfs, Dates, PagingBlock}},
    {36, 1118, true, false, u"", {Wtfs, Dates, PagingBlock}},
    {37, 1156, true, false, u"", {Wtfs, Dates, PagingBlock}},
    {38, 1116, true, false, u"", {Wtfs, Dates, PagingBlock}},
    {57, 522, false, false, u"", {F1207Zero, F110Zero, Dates, PagingBlock}},
    {58, 524, false, true, u"F1207=0&F110=0&", {Dates, PagingBlock}},
    {59, 1138, false, true, u"F1207=0&F110=0&", {Dates, PagingBlock}},
    {60, 514, false, true, u"F1207=0&F110=0&", {Dates, PagingBlock}},
    {61, 526, false, true, u"F1207=0&F110=0&", {Dates, PagingBlock}},
    {70, 542, true, false, u"", {Wtfs, PagingBlock}},
    {71, 2210, true, false, u"", {Wtfs, PagingBlock}},
    {72, 2208, true, false, u"", {Wtfs, PagingBlock}},
    {73, 2200, true, false, u"", {Wtfs, PagingBlock}},
    {74, 2202, true, false, u"", {Wtfs, Dates, PagingBlock}},
    {75, 2204, true, false, u"", {Wtfs, Dates, PagingBlock}},
    {76, 2206, true, false, u"", {Wtfs, PagingBlock}},
    {84, 2160, true, false, u"", {Wtfs, PagingBlock}},
    {85, 2212, true, false, u"", {Wtfs, PagingBlock}},
    {86, 2144, true, false, u"F234=0&", {Wtfs, PagingBlock}},
    {87, 532, true, false, u"", {Wtfs, PagingBlock}},
    {90, 538, true, false, u"", {Wtfs, Dates, PagingBlock}},
    {91, 2164, true, false, u"", {Wtfs, PagingBlock}},
    {92, 2162, true, false, u"", {Wtfs, Dates, PagingBlock}},
    {100, 1340, false, true, u"F1207=0&F110=0&", {Dates, PagingBlock}},
};

// First row whose kind matches, or null for a kind the table lacks; the kinds in the table are
// distinct, so at most one row can match.
const KindRow* rowOf(int16_t kind)
{
    for (const KindRow& row : kKinds)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

// Always the four paging fields in the order F1286, F1287, F1288, F1289. The position string goes
// in as given and marked `Issued`; the three counts go in as decimal text.
void addPaging(TradeBody& body, const Paging& paging)
{
    body.add(u"F1286", paging.positionstr, TradeBody::Source::Issued);
    body.add(u"F1287", QString::number(paging.StartIndex));
    body.add(u"F1288", QString::number(paging.ReqLines));
    body.add(u"F1289", QString::number(paging.TotleLine));
}

// Constant "key=value&" pairs.
void addPairs(TradeBody& body, QStringView pairs)
{
    // Empty parts are skipped, so the trailing "&" of each table entry adds nothing.
    // "F1207=0&F110=0&" yields F1207=0, then F110=0. Each pair must hold an "=", since its index
    // splits key from value.
    for (QStringView pair : pairs.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        body.add(pair.first(eq), pair.sliced(eq + 1));
    }
}

} // namespace

// True exactly when the table has a row for the kind, which is also when `body` returns a value.
bool isQueryKind(int16_t kind)
{
    return rowOf(kind) != nullptr;
}

// Example for kind 11: the opening, paging, FuncID=510, F1207=0, F110=0, then paging a second
// time, because that row sets `pagingFirst` and also lists `PagingBlock`.
std::optional<TradeBody> body(int16_t kind, const Values& values, const Paging& paging)
{
    const KindRow* row = rowOf(kind);
    if (!row)
        return std::nullopt;
    const tradebodies::AccountPreamble& p = values.preamble;
    TradeBody body;
    body.add(u"FUNCTYPE", u"0");
    body.add(u"MAC", p.mac);
    body.add(u"BranchID", p.branchId, TradeBody::Source::Issued);
    body.add(u"F120", p.accout);
    body.add(u"F134", p.password);
    body.add(u"F125", QString::number(p.accoutType));
    body.add(u"F121", p.zjzh, TradeBody::Source::Issued);
    // When set, the paging block comes before the function pair as well as wherever `after` names
    // it.
    if (row->pagingFirst)
        addPaging(body, paging);
    // Rows marked `upper` use the key "FUNCID"; all others use "FuncID". The function number is
    // written as decimal text.
    body.add(row->upper ? u"FUNCID" : u"FuncID", QString::number(row->function));
    addPairs(body, row->inPiece);
    // `End` only leaves the switch, so the loop still visits every slot; the `End` slots after the
    // last real piece each add nothing.
    for (Piece piece : row->after) {
        switch (piece) {
        case End:
            break;
        case Wtfs:
            body.add(u"F110", values.wtfs, TradeBody::Source::Issued);
            break;
        case F1207Zero:
            body.add(u"F1207", u"0");
            break;
        case F110Zero:
            body.add(u"F110", u"0");
            break;
        case Dates:
            body.add(u"F126", QString::number(values.dates.nStartDate));
            body.add(u"F127", QString::number(values.dates.nEndDate));
            break;
        case Bank:
            body.add(u"F1101", values.yhdm, TradeBody::Source::Issued);
            body.add(u"F1101", values.yhdm, TradeBody::Source::Issued);
            break;
        case PagingBlock:
            addPaging(body, paging);
            break;
        }
    }
    return body;
}

} // namespace pagedquery

/*
 * Reads the cells of an already read trade answer by field id and turns grid rows into display
 * items by query kind. getFieldData is the one way in: the field id goes through coldict to a
 * column, and that column's index gives the cell's place in the row; number and integer parse that
 * text, and the colour helpers turn signs, amounts and currency codes into text colours.
 * getItemData, getItemData1 and getItemData2 append texts and colours to the caller's items.
 * getItemData2 alone also changes shared state: it adds into and stores back the funds summary of
 * the holder passed in.
 */
#include "Classes/trade/ParseRecv.h"

#include "Classes/state/GdInfo.h"
#include "Classes/state/LeadingInt.h"
#include "Classes/state/YhxxInfo.h"
#include "Classes/state/ZjgfInfoClass.h"
#include "platform/Clock.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

// The leading decimal number of a cell, read without the locale; 0 when
// there is none ("" and "－" among them).
double leadingNumber(QStringView text)
{
    // One leading "+" is dropped because from_chars takes no plus sign; the scan then keeps
    // characters up to the first one that cannot be part of a number, so "12.5元" reads 12.5.
    text = text.trimmed();
    if (text.startsWith(u'+'))
        text = text.sliced(1);
    std::string ascii;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'.' || u == u'-' || u == u'+' || u == u'e' || u == u'E'))
            break;
        ascii.push_back(char(u));
    }
    double value = 0;
    // from_chars reads the longest valid prefix; an empty or unreadable one ("", "-", or "－",
    // which the scan stops at) or an out-of-range value fails and gives 0.
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return result.ec == std::errc() ? value : 0;
}

// Currency names of the funds rows: 0 and 1 by name, anything else "港币".
QString currencyName(int bz)
{
    return bz == 0 ? QStringLiteral("人民币") : bz == 1 ? QStringLiteral("美元") : QStringLiteral("港币");
}

QString amountText(double value, int bz)
{
    // Currency 1 shows three decimals and the others two: 12.3456 becomes "12.346" for bz 1 and
    // "12.35" for bz 0.
    return QString::asprintf(bz == 1 ? "%.3f" : "%.2f", value);
}

bool isEmptyCell(const QString& cell)
{
    // "－" is the full-width dash that answers put in empty cells.
    return cell.isEmpty() || cell == u"－";
}

} // namespace

QString ParseRecv::getFieldData(int row, int fieldId) const
{
    // Both nrownum and the rows held bound the row, so a count that disagrees with sData never
    // indexes past it.
    if (row < 0 || row >= std::min<qsizetype>(nrownum, sData.size()))
        return QString();
    const qsizetype column = coldict.value(fieldId, -1);
    if (column < 0 || column >= sFieldColstr.size())
        return QString();
    const QStringList& cells = sData[row];
    // A column's cell position in a row is its index field, not its place in sFieldColstr; a
    // position outside the row gives "".
    const int position = sFieldColstr[column].index;
    return position >= 0 && position < cells.size() ? cells[position] : QString();
}

int ParseRecv::getNuvIdIndex(int fieldId) const
{
    const qsizetype column = coldict.value(fieldId, -1);
    return column < 0 || column >= sFieldColstr.size() ? -1 : sFieldColstr[column].nvisibleindex;
}

int ParseRecv::getRecvJx(const QVariant&) const
{
    return 0;
}

int ParseRecv::setField() const
{
    return 1;
}

void ParseRecv::getStockId(int) const
{
}

QByteArray ParseRecv::GetSFieldColStr(int) const
{
    return QByteArray("");
}

TextColour ParseRecv::GetUIColorFromMmbz(QStringView mmbz)
{
    if (mmbz == u"A")
        return TextColour::Blue;
    if (mmbz == u"V")
        return TextColour::Red;
    // Codes other than "A" and "V" go by their leading integer: 1, 3, 4, 5 and 7 Blue, 0 and 6
    // Red, anything else Black.
    switch (state::leadingInt(mmbz)) {
    case 1: case 3: case 4: case 5: case 7:
        return TextColour::Blue;
    case 0: case 6:
        return TextColour::Red;
    default:
        return TextColour::Black;
    }
}

TextColour ParseRecv::GetUIColorFromfdyk(double amount)
{
    return amount > 0 ? TextColour::Red : amount < 0 ? TextColour::Blue : TextColour::Black;
}

TextColour ParseRecv::GetUIColorFromJjbs(int jjbs)
{
    return jjbs == 1 ? TextColour::Red : TextColour::Black;
}

TextColour ParseRecv::GetUIColorFromBZ(int bz)
{
    return bz == 0 ? TextColour::Red : bz == 1 ? TextColour::Blue : TextColour::Black;
}

TextColour ParseRecv::GetUIColorFromDisplayColor(int)
{
    return TextColour::Red;
}

QString ParseRecv::GetBzStr(int bz)
{
    return state::currencyName(bz);
}

double ParseRecv::number(int row, int fieldId) const
{
    return leadingNumber(getFieldData(row, fieldId));
}

int ParseRecv::integer(int row, int fieldId) const
{
    return state::leadingInt(getFieldData(row, fieldId));
}

TextColour ParseRecv::colourBy(int row, int fieldId) const
{
    return GetUIColorFromMmbz(getFieldData(row, fieldId));
}

TextColour ParseRecv::colourBySign(int row, int fieldId) const
{
    return GetUIColorFromfdyk(number(row, fieldId));
}

DisplayItems& ParseRecv::getItemData(DisplayItems& items, int row, int kind) const
{
    // Appends the cells of the given field ids in the order listed.
    const auto cells = [&](std::initializer_list<int> ids) {
        for (int id : ids)
            items.append(getFieldData(row, id));
    };
    switch (kind) {
    case 6: case 17: case 30: case 73:
        items.append(colourBySign(row, 204));
        break;
    case 7: case 12:
        cells({100, 130});
        items.append(colourBy(row, 130));
        break;
    case 10:
        // Kind 10 starts with the currency name of field 132 and ends with the colour of field
        // 204's sign, positive Red and negative Blue.
        items.append(currencyName(integer(row, 132)));
        cells({300, 301, 205, 310, 204});
        items.append(colourBySign(row, 204));
        break;
    case 11: case 58: case 59:
        cells({130});
        items.append(colourBy(row, 130));
        break;
    case 15:
        items.append(GetUIColorFromBZ(integer(row, 132)));
        break;
    case 18: case 34: case 74: case 75: case 76:
    case 23: case 90: case 91: case 92:
        items.append(colourBy(row, 400));
        break;
    case 19: case 21:
        items.append(GetUIColorFromJjbs(integer(row, 411)));
        break;
    case 27: case 87:
        cells({400});
        items.append(colourBy(row, 400));
        break;
    case 28:
        cells({122, 950, 128, 129, 450, 454, 455, 456, 463, 457, 458, 459, 465, 467, 952, 953, 417, 146, 452,
               429, 408});
        break;
    case 31: case 32: case 33: case 57:
        items.append(colourBy(row, 130));
        break;
    case 36:
        items.append(colourBySign(row, 5528));
        break;
    case 60:
        // Any text in field 1231 makes the row Red; otherwise the colour follows field 265's sign
        // when it is positive, else field 1165's.
        if (!getFieldData(row, 1231).isEmpty())
            items.append(TextColour::Red);
        else
            items.append(colourBySign(row, number(row, 265) > 0 ? 265 : 1165));
        break;
    case 61: case 84: case 85: case 100:
        items.append(TextColour::Red);
        break;
    default:
        items.append(TextColour::White);
        break;
    }
    return items;
}

DisplayItems& ParseRecv::getItemData1(DisplayItems& items, int row, int kind, bool& flag) const
{
    // flag stays true except for a kind 27 row not dated today, which appends nothing.
    flag = true;
    if (kind != 27) {
        items.append(TextColour::White);
        return items;
    }
    // Today as "yyyyMMdd" from the platform clock, compared as text with field 142.
    const QString today = platform::Clock::instance().localNow().date().toString(QStringLiteral("yyyyMMdd"));
    if (getFieldData(row, 142) != today) {
        flag = false;
        return items;
    }
    items.append(getFieldData(row, 130));
    items.append(colourBy(row, 130));
    return items;
}

DisplayItems& ParseRecv::getItemData2(DisplayItems& items, int row, int kind, const AccountContext& account,
                                      state::ZjgfInfoClass* zjgf) const
{
    using Field = state::st_zjgfinfo::PerCurrency state::st_zjgfinfo::*;
    // The three per-currency members of the summary that a kind adds into and shows: its total,
    // market value and profit.
    struct Group {
        Field total;
        Field marketValue;
        Field profit;
    };
    Group group;
    switch (kind) {
    case 2: {
        const QString gddm = getFieldData(row, 123);
        // The main-account mark follows a shareholder code listed in the login's mainGddms.
        items.append(gddm + (account.mainGddms.contains(gddm) ? state::GdInfo::mainMark() : QString()));
        items.append(getFieldData(row, 124));
        items.append(state::GdmxInfo::GetWtTypeStr2(integer(row, 125)));
        const QString zjzh = getFieldData(row, 121);
        // An empty, "－" or "0" funds account cell shows the login's funds account instead.
        items.append(isEmptyCell(zjzh) || zjzh == u"0" ? account.zjzh : zjzh);
        items.append(TextColour::White);
        return items;
    }
    case 10:
        group = {&state::st_zjgfinfo::zzc, &state::st_zjgfinfo::zsz, &state::st_zjgfinfo::fdyk};
        break;
    case 69:
        group = {&state::st_zjgfinfo::jjzzc, &state::st_zjgfinfo::jjzsz, &state::st_zjgfinfo::jjfdyk};
        break;
    case 81:
        group = {&state::st_zjgfinfo::lczzc, &state::st_zjgfinfo::lczsz, &state::st_zjgfinfo::lcfdyk};
        break;
    default:
        items.append(TextColour::White);
        return items;
    }

    // Currency 0 and 1 keep their own slot and every other code falls into slot 2, so a code 5 row
    // is stored as the third currency.
    const int bz = integer(row, 132);
    // The summary holds three currencies; other codes are named "港币" and kept there.
    const size_t at = bz == 0 || bz == 1 ? size_t(bz) : 2;
    // The row is added into a copy of the holder's summary, or into zeros when there is no holder,
    // and the copy is stored back only at the end.
    state::st_zjgfinfo summary = zjgf ? zjgf->stzjgf : state::st_zjgfinfo{};
    summary.ye[at] = number(row, 300);
    summary.keyong[at] = number(row, 301);
    summary.kqzj[at] = number(row, 302);
    summary.djzj[at] = number(row, 161);
    summary.ztzj[at] = number(row, 280);
    summary.gtzzc[at] = number(row, 310);
    // The total adds onto what the summary already holds: from 1000, with field 301 at 200, 161 at
    // 50 and 280 at 30, it becomes 1280, or 1250 for broker 53, which leaves field 280 out. The
    // same row read twice adds twice.
    double& total = (summary.*group.total)[at];
    total += number(row, 301) + number(row, 161);
    if (m_nqsid != 53)
        total += number(row, 280);

    const double profit = (summary.*group.profit)[at];
    // Field 310's own text is shown as the total whenever it has one; the computed total only
    // stands in for an empty or "－" cell.
    const QString shownTotal = getFieldData(row, 310);
    items.append(currencyName(bz));
    items.append(amountText(number(row, 300), bz));
    items.append(amountText(number(row, 301), bz));
    items.append(amountText((summary.*group.marketValue)[at], bz));
    items.append(isEmptyCell(shownTotal) ? amountText(total, bz) : shownTotal);
    items.append(amountText(profit, bz));
    items.append(GetUIColorFromfdyk(profit));
    // Without a holder the added sums are shown and then dropped.
    if (zjgf)
        zjgf->stzjgf = summary;
    return items;
}

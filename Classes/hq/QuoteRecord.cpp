/*
 * Reads the fixed-offset fields of one quote record through Reader, so a field that lies past the
 * body's end reads as 0. readQuoteHead fills the market, code and name, then derives the index
 * flag and price decimals through securityrules. readQuoteRecord calls it first and then reads the
 * prices, volumes and both five-level books, plus the capital fields when end runs past the books.
 */
#include "Classes/hq/QuoteRecord.h"

#include "Classes/hq/SecurityRules.h"

namespace hqbody {

void readQuoteHead(const Reader& body, qsizetype at, state::SinHqInfo& info)
{
    info.setcode = body.at<int16_t>(at);
    // The code takes up to 6 bytes from offset 2 and the name up to 8 bytes from offset 8, each
    // cut to what the body holds.
    info.gpcode = codeText(body.pointer(at + 2), body.available(at + 2, 6));
    // A name shorter than its field ends at its NUL padding, as the code lists' names do.
    info.gpname = gbText(body.pointer(at + 8), beforeNul(body.pointer(at + 8), body.available(at + 8, 8)));
    info.zsflag = securityrules::testZS(info.gpcode, info.setcode);
    info.dataPre = securityrules::getDataPre(info.gpcode);
}

void readQuoteRecord(const Reader& body, qsizetype at, QuoteForm form, state::SinHqInfo& info, qsizetype end)
{
    const bool list = form == QuoteForm::List;
    readQuoteHead(body, at, info);
    info.closeP = body.at<float>(at + 16);
    info.openP = body.at<float>(at + 20);
    info.maxP = body.at<float>(at + 24);
    info.minP = body.at<float>(at + 28);
    info.nowP = body.at<float>(at + 32);
    info.volume = float(body.at<int32_t>(at + 36));
    // The list and single forms differ at offsets 40, 48 and 52: an int at 48 and 52 in the list
    // form, a float in the single form.
    if (list)
        info.liangbi = body.at<float>(at + 40);
    else
        info.nowVol = body.at<int32_t>(at + 40);
    info.amount = body.at<float>(at + 44);
    info.inside = list ? float(body.at<int32_t>(at + 48)) : body.at<float>(at + 48);
    info.outside = list ? float(body.at<int32_t>(at + 52)) : body.at<float>(at + 52);
    info.buyP.clear();
    info.buyV.clear();
    info.sellP.clear();
    info.sellV.clear();
    // Four blocks of five 4-byte values: buy prices 56–75, buy volumes 76–95, sell prices 96–115,
    // sell volumes 116–135, ending at kQuoteBookEnd.
    for (int i = 0; i < 5; ++i) {
        info.buyP.append(body.at<float>(at + 56 + 4 * i));
        info.buyV.append(body.at<int32_t>(at + 76 + 4 * i));
        info.sellP.append(body.at<float>(at + 96 + 4 * i));
        info.sellV.append(body.at<int32_t>(at + 116 + 4 * i));
    }
    // With end at kQuoteBookEnd, the fields from offset 137 keep the values they already had;
    // J_syl at 153 ends the record at 157.
    if (end <= kQuoteBookEnd)
        return;
    info.J_zgb = body.at<float>(at + 137);
    info.ActiveCapital = body.at<float>(at + 141);
    info.J_addr = body.at<int16_t>(at + 145);
    info.J_hy = body.at<int16_t>(at + 147);
    info.J_zsz = body.at<float>(at + 149);
    info.J_syl = body.at<float>(at + 153);
}

} // namespace hqbody

/*
 * Builds and reads the quote server's page, code-set, masked and single-stock quote messages. Each
 * request is a 16-bit message code followed by fixed fields and sometimes raw UTF-8 code text.
 * Answers are read with hqbody::Reader, and wholeRecords keeps only records that fit inside the
 * answer. Page and code-set answers use fixed-size list-form records. A masked answer carries a
 * 32-bit mask that chooses which fields each record holds, so the record length is worked out from
 * the mask first. The blocking variants send through sendBlocking, and getCurrStockAsn() reads
 * blockingAnswer() into currHpAns_.
 */
#include "Classes/hub/EGetData.h"

#include "Classes/hq/HqBody.h"
#include "Classes/hq/QuoteRecord.h"

using hqbody::QuoteForm;
using hqbody::Reader;
using hqbody::Writer;

namespace {

constexpr uint16_t kPage = 4604;
constexpr uint16_t kCodes = 4603;
constexpr uint16_t kCurrStock = 4605;
constexpr uint16_t kMasked = 4618;

// Appends the whole list-form records of n announced from offset.
void readList(const Reader& body, qsizetype offset, int16_t announced, QList<state::SinHqInfo>& array)
{
    // This appends without clearing; each caller that starts a fresh list clears it first.
    const int n = body.wholeRecords(offset, announced, hqbody::kQuoteRecord);
    array.reserve(array.size() + n);
    for (int i = 0; i < n; ++i) {
        state::SinHqInfo info;
        hqbody::readQuoteRecord(body, offset + qsizetype(i) * hqbody::kQuoteRecord, QuoteForm::List, info);
        info.computeDerived();
        array.append(std::move(info));
    }
}

// The width of each field of a masked record, by mask bit from 0x1 on.
constexpr int kMaskedWidths[] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1, 4, 4};

// Reads the masked record at offset; returns its length.
qsizetype readMasked(const Reader& body, qsizetype offset, uint32_t mask, state::SinHqInfo& info)
{
    hqbody::readQuoteHead(body, offset, info);
    qsizetype p = offset + hqbody::kQuoteHead;
    // Fields are read in ascending bit order, and mask bits above the 17th are ignored.
    for (int bit = 0; bit < int(std::size(kMaskedWidths)); ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        switch (1u << bit) {
        case 0x1: info.closeP = body.at<float>(p); break;
        case 0x2: info.openP = body.at<float>(p); break;
        case 0x4: info.maxP = body.at<float>(p); break;
        case 0x8: info.minP = body.at<float>(p); break;
        case 0x10:
            info.nowP = body.at<float>(p);
            // Masked records carry no book: no auction price to fall back on.
            if (info.nowP > 0.01) {
                info.zad = info.changeTo(info.nowP);
                info.zaf = info.percentChangeTo(info.nowP);
                info.zef = info.rangePercent();
            }
            break;
        case 0x20: info.volume = float(body.at<int32_t>(p)); break;
        case 0x40: info.nowVol = body.at<int32_t>(p); break;
        case 0x80: info.amount = body.at<float>(p); break;
        case 0x100: info.inside = float(body.at<int32_t>(p)); break;
        case 0x200: info.outside = float(body.at<int32_t>(p)); break;
        case 0x400: info.J_zgb = body.at<float>(p); break;
        case 0x800:
            info.ActiveCapital = body.at<float>(p);
            // This is computed right after ActiveCapital is read, once all lower-bit fields of the
            // record are in.
            info.exchange = info.turnoverRate();
            break;
        case 0x1000: info.J_jly = body.at<float>(p); break;
        case 0x2000: info.J_jzc = body.at<float>(p); break;
        // This byte is skipped over without being stored.
        case 0x4000: break;
        case 0x8000: info.J_zsz = body.at<float>(p); break;
        case 0x10000: info.J_syl = body.at<float>(p); break;
        }
        p += kMaskedWidths[bit];
    }
    return p - offset;
}

} // namespace

QByteArray EGetData::getMultiCurrStockDataReqEx(int32_t domain, int32_t coltType, int32_t startXH, int32_t wantNum,
                                                int32_t sortType)
{
    // Six 16-bit fields make up the 12-byte body.
    return Writer(12).u16(kPage).u16(uint32_t(domain)).u16(uint32_t(coltType)).u16(uint32_t(startXH))
        .u16(uint32_t(wantNum)).u16(uint32_t(sortType)).bytes();
}

void EGetData::getMultiCurrStockDataReq(int32_t domain, int32_t coltType, int32_t startXH, int32_t wantNum,
                                        int32_t sortType)
{
    sendBlocking(getMultiCurrStockDataReqEx(domain, coltType, startXH, wantNum, sortType));
}

void EGetData::getMultiCurrStockDataAsn(QList<state::SinHqInfo>& array, int32_t& TotalNum,
                                        const state::HqResultData& hqResult)
{
    const Reader body(hqResult);
    array.clear();
    // The record count is at 0 and the total at 2, and records start at 4.
    TotalNum = body.at<int16_t>(2);
    readList(body, 4, body.at<int16_t>(0), array);
}

QByteArray EGetData::getCombHQReq(const QString& codes, int16_t wantNum)
{
    const QByteArray text = codes.toUtf8();
    // The codes follow as raw UTF-8 with no length prefix or terminator; the code set's records
    // start at 2.
    return Writer(4 + text.size()).u16(kCodes).u16(uint16_t(wantNum)).raw(text).bytes();
}

void EGetData::getCombHQAns(QList<state::SinHqInfo>& array, const state::HqResultData& hqResult)
{
    const Reader body(hqResult);
    array.clear();
    readList(body, 2, body.at<int16_t>(0), array);
}

QByteArray EGetData::getCombHQMaskReq(const QString& codes, uint32_t flags, int16_t wantNum)
{
    const QByteArray text = codes.toUtf8();
    // The 8-byte head is code, count and mask (2 + 2 + 4), followed by the code text.
    return Writer(8 + text.size()).u16(kMasked).u16(uint16_t(wantNum)).u32(flags).raw(text).bytes();
}

void EGetData::getCombHQMaskAns(QList<state::SinHqInfo>& array, const state::HqResultData& hqResult)
{
    const Reader body(hqResult);
    const int16_t announced = body.at<int16_t>(0);
    const uint32_t mask = body.at<uint32_t>(2);
    // Records start at 6, after the 2-byte count and the 4-byte mask.
    qsizetype p = 6;
    qsizetype size = hqbody::kQuoteHead;
    for (int bit = 0; bit < int(std::size(kMaskedWidths)); ++bit)
        size += (mask & (1u << bit)) ? kMaskedWidths[bit] : 0;
    // Only records that lie wholly inside the answer.
    const int n = body.wholeRecords(p, announced, size);
    array.reserve(array.size() + n);
    for (int i = 0; i < n; ++i) {
        state::SinHqInfo info;
        // The records are appended to whatever array already holds, because this reader does not
        // clear it.
        p += readMasked(body, p, mask, info);
        array.append(std::move(info));
    }
}

QByteArray EGetData::currStockBody(const QString& gpcode, int32_t setcode)
{
    return Writer(10).u16(kCurrStock).u16(uint32_t(setcode)).raw(gpcode.toUtf8()).bytes();
}

void EGetData::getCurrStockReq(const QString& gpcode, int32_t setcode)
{
    sendBlocking(currStockBody(gpcode, setcode));
}

// Reads the answer of the last blocking request.
void EGetData::getCurrStockAsn() { getCurrStockAsn(blockingAnswer()); }

void EGetData::getCurrStockAsn(const state::HqResultData& answer)
{
    const Reader body(answer);
    // The single-form record starts at 8 and is read up to kQuoteBookEnd.
    hqbody::readQuoteRecord(body, 8, QuoteForm::Single, currHpAns_, hqbody::kQuoteBookEnd);
    // The percent change is recomputed from the price just read.
    currHpAns_.zaf = currHpAns_.percentChangeTo(currHpAns_.nowP);
}

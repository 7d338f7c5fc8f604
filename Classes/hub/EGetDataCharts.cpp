/*
 * Builds the byte bodies of quote requests (minute chart, bars, ticks, one day's minutes, spelling
 * search, version, stock chain) and reads their answers. Every body starts with a 16-bit function
 * number. The "Req" methods send through the blocking connection g_pEComm_, and the argument-free
 * "Asn" forms read that connection's last answer through blockingAnswer(), so the matching Req
 * must run first. The other Asn forms read an answer the caller passes in. Minute and bar answers
 * replace minute_data_ and analyse_data_, and minute points are measured against currHpAns_.
 */
#include "Classes/hub/EGetData.h"

#include "Classes/hq/EComm.h"
#include "Classes/hq/HqBody.h"
#include "Classes/hq/PyxgResult.h"

using hqbody::kBarRecord;
using hqbody::kMinuteRecord;
using hqbody::kTickRecord;
using hqbody::Reader;
using hqbody::Writer;

namespace {

// Function numbers, each written first in its request body.
constexpr uint16_t kMinutes = 4606;
constexpr uint16_t kBars = 4607;
constexpr uint16_t kTicks = 4608;       // also the version request
constexpr uint16_t kDayMinutes = 4613;
constexpr uint16_t kSearch = 4616;
constexpr uint16_t kChain = 4602;
// One search hit is a market byte, a 6-byte code, an 8-byte name and a 4-byte spelling: 1 + 6 + 8
// + 4 = 19.
constexpr qsizetype kHit = 19;
// Search bodies shorter than this are filled with NULs up to it.
constexpr qsizetype kSearchBody = 12;

// Common head of the code requests: function, then the market as 16 bits, then the code's UTF-8
// bytes as raw writes them. Callers append their own fields after it.
Writer codeHead(uint16_t function, const QString& gpcode, int32_t setcode)
{
    Writer w(18);
    w.u16(function).u16(uint32_t(setcode)).raw(gpcode.toUtf8());
    return w;
}

// Appends the minute points of n announced from offset, measured against
// the blocking path's quote.
void readMinutes(const Reader& body, qsizetype offset, int16_t n, const state::SinHqInfo& quote,
                 QList<state::Minute_Unit>& points)
{
    // Only records that wholeRecords reports as complete are read, so a short answer yields fewer
    // points than n.
    const int whole = body.wholeRecords(offset, n, kMinuteRecord);
    // Grows by whole rather than setting the size, because points may already hold earlier entries
    // that are kept.
    points.reserve(points.size() + whole);
    for (int i = 0; i < whole; ++i) {
        state::Minute_Unit m = hqbody::readMinute(body, offset + qsizetype(i) * kMinuteRecord);
        // zaf comes from quote's percentChangeTo of the point's price, so the result depends on
        // quote describing the same stock.
        m.zaf = quote.percentChangeTo(m.now);
        // An index's minute amount comes in yuan; the chart shows hundreds.
        if (quote.zsflag)
            m.nowvol /= 100;
        points.append(m);
    }
}

void readTicks(const Reader& body, QList<state::TickInfo>& array)
{
    // Tick answers have an 8-byte header: the count as int16 at 0, and records from offset 8.
    // Ticks are appended to array, which is never cleared here.
    const int whole = body.wholeRecords(8, body.at<int16_t>(0), kTickRecord);
    for (int i = 0; i < whole; ++i) {
        const state::TickInfo tick = hqbody::readTick(body, 8 + qsizetype(i) * kTickRecord);
        // A record without a minute ends the list.
        if (tick.minute <= 0)
            return;
        // Once a record without a minute is met, the records after it are not read even if the
        // count announced more.
        array.append(tick);
    }
}

} // namespace

// Puts the blocking connection's last answer into the HqResultData form the answer-taking
// overloads read. resultStat is 1 only when bytes came back. Without g_pEComm_ the answer is
// returned as default-constructed.
state::HqResultData EGetData::blockingAnswer() const
{
    state::HqResultData answer;
    if (g_pEComm_) {
        answer.resultData = g_pEComm_->getAnsData();
        answer.receiveLen = int32_t(answer.resultData.size());
        answer.resultStat = answer.resultData.isEmpty() ? 0 : 1;
    }
    return answer;
}

void EGetData::sendBlocking(const QByteArray& body)
{
    // With no connection the body is dropped and nothing reports it.
    if (g_pEComm_)
        g_pEComm_->sendIt(body, int16_t(body.size()));
}

QByteArray EGetData::minuteDataBody(const QString& gpcode, int32_t setcode)
{
    return codeHead(kMinutes, gpcode, setcode).bytes();
}

void EGetData::getMinuteDataReq(const QString& gpcode, int32_t setcode)
{
    sendBlocking(minuteDataBody(gpcode, setcode));
}

// Reads the blocking answer, so it must follow getMinuteDataReq.
void EGetData::getMinuteDataAsn() { getMinuteDataAsn(blockingAnswer()); }

void EGetData::getMinuteDataAsn(const state::HqResultData& answer)
{
    const Reader body(answer);
    // Cleared first, so an empty answer leaves no points. The count is at offset 0 and the records
    // start at 2.
    minute_data_.clear();
    readMinutes(body, 2, body.at<int16_t>(0), currHpAns_, minute_data_);
}

QByteArray EGetData::analyseDataBody(const QString& gpcode, int32_t setcode, int32_t period, int32_t mulNum,
                                     int32_t startxh, int32_t recNum)
{
    // Head followed by period, mulNum, startxh and recNum, 16 bits each.
    return codeHead(kBars, gpcode, setcode).u16(uint32_t(period)).u16(uint32_t(mulNum)).u16(uint32_t(startxh))
        .u16(uint32_t(recNum)).bytes();
}

void EGetData::getAnalyseDataReq(const QString& gpcode, int32_t setcode, int32_t period, int32_t mulNum,
                                 int32_t startxh, int32_t recNum)
{
    sendBlocking(analyseDataBody(gpcode, setcode, period, mulNum, startxh, recNum));
}

void EGetData::getAnalyseDataAsn() { getAnalyseDataAsn(blockingAnswer()); }

void EGetData::getAnalyseDataAsn(const state::HqResultData& answer)
{
    const Reader body(answer);
    // Replaced on every call; the count is at 0 and the bars start at 2.
    analyse_data_.clear();
    const int whole = body.wholeRecords(2, body.at<int16_t>(0), kBarRecord);
    analyse_data_.reserve(whole);
    for (int i = 0; i < whole; ++i)
        analyse_data_.append(hqbody::readBar(body, 2 + qsizetype(i) * kBarRecord));
}

void EGetData::getTickDataReq(const QString& gpcode, int32_t setcode, int32_t startx, int32_t wantnum)
{
    sendBlocking(getTickDataReqEx(gpcode, setcode, startx, wantnum));
}

// Builds the tick body without sending it: head, then startx and wantnum as 16 bits each.
QByteArray EGetData::getTickDataReqEx(const QString& gpcode, int32_t setcode, int32_t startx, int32_t wantnum)
{
    return codeHead(kTicks, gpcode, setcode).u16(uint32_t(startx)).u16(uint32_t(wantnum)).bytes();
}

void EGetData::getTIckDaraAns(QList<state::TickInfo>& array, const state::HqResultData& hqResult)
{
    readTicks(Reader(hqResult), array);
}

uint32_t EGetData::getTIckDaraAnsEx(QList<state::TickInfo>& array, QStringList& texts,
                                    const state::HqResultData& hqResult)
{
    const Reader body(hqResult);
    readTicks(body, array);
    // The int16 at offset 2 is appended as decimal text, so a stored 150 becomes "150". The uint32
    // at offset 4 is returned.
    texts.append(QString::asprintf("%hi", body.at<int16_t>(2)));
    return body.at<uint32_t>(4);
}

QByteArray EGetData::getHisMinuteDataReq(const QString& gpcode, int32_t setcode, uint32_t theDate)
{
    // Head plus theDate as 32 bits; the body is returned, not sent.
    return codeHead(kDayMinutes, gpcode, setcode).u32(theDate).bytes();
}

void EGetData::getHisMinuteDataAsn(uint32_t& theDate, QList<state::Minute_Unit>& dataArray,
                                   const state::HqResultData& hqResult) const
{
    const Reader body(hqResult);
    // Day answer: date at 0, count at 4, minute records from 6. Points are appended to dataArray
    // and measured against currHpAns_.
    theDate = body.at<uint32_t>(0);
    readMinutes(body, 6, body.at<int16_t>(4), currHpAns_, dataArray);
}

QByteArray EGetData::getPYXGReq(const QString& text)
{
    // Function, the fixed value 50, then the text's UTF-8 bytes. Only a body under 12 bytes is
    // padded; a longer one stays as written.
    QByteArray body = Writer(kSearchBody).u16(kSearch).u16(50).raw(text.toUtf8()).bytes();
    if (body.size() < kSearchBody)
        body.append(kSearchBody - body.size(), '\0');
    return body;
}

bool EGetData::getPYXGAns(const state::HqResultData& answer, PyxgResult& Result)
{
    const Reader body(answer);
    const int16_t n = body.at<int16_t>(0);
    // With no hits, NUM is set to 0 and STOCK and RESULTSTAT are left as they were.
    if (n < 1) {
        Result.NUM = 0;
        return false;
    }
    QList<state::StockInfo> hits;
    const int whole = body.wholeRecords(2, n, kHit);
    hits.reserve(whole);
    for (int i = 0; i < whole; ++i) {
        const qsizetype at = 2 + qsizetype(i) * kHit;
        state::StockInfo hit;
        hit.setcode = body.at<int8_t>(at);
        hit.gpcode = hqbody::codeText(body.pointer(at + 1), 6);
        // The name takes at most 8 bytes, ends at the first NUL and is decoded as GB text.
        hit.gpname = hqbody::gbText(body.pointer(at + 7), hqbody::beforeNul(body.pointer(at + 7), 8));
        hit.gpspell = hqbody::codeText(body.pointer(at + 15), 4);
        hits.append(std::move(hit));
    }
    Result.RESULTSTAT = answer.resultStat;
    // NUM takes the announced count, which can exceed STOCK's size when the answer holds fewer
    // whole hits.
    Result.NUM = n;
    Result.STOCK = std::move(hits);
    return true;
}

QByteArray EGetData::scVersionBody(int32_t first, int32_t major, int32_t minor)
{
    // Version body of 8 bytes: the tick function number plus three 16-bit values.
    return Writer(8).u16(kTicks).u16(uint32_t(first)).u16(uint32_t(major)).u16(uint32_t(minor)).bytes();
}

void EGetData::getSCVersionReq(int32_t first, int32_t major, int32_t minor)
{
    sendBlocking(scVersionBody(first, major, minor));
}

// The client keeps none of the version answer's four values.
void EGetData::getSCVersionAsn() const {}

QByteArray EGetData::stockChainBody(int32_t first, int32_t offset, int32_t wantnum, int32_t updatetype)
{
    // Chain body: function, then first, offset and wantnum as 16 bits, and updatetype as a single
    // byte.
    return Writer(9).u16(kChain).u16(uint32_t(first)).u16(uint32_t(offset)).u16(uint32_t(wantnum))
        .u8(uint8_t(updatetype)).bytes();
}

void EGetData::getStockChainReq(int32_t first, int32_t offset, int32_t wantnum, int32_t updatetype)
{
    sendBlocking(stockChainBody(first, offset, wantnum, updatetype));
}

// Reads the blocking answer, so it must follow getStockChainReq.
int32_t EGetData::getStockChainAsn() const { return getStockChainAsn(blockingAnswer()); }

int32_t EGetData::getStockChainAsn(const state::HqResultData& answer)
{
    // The entries' market numbers are not kept.
    return Reader(answer).at<int16_t>(0);
}

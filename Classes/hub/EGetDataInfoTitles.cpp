/*
 * Builds and parses the quote server's information-title and information-text messages. Requests
 * go through hqbody::Writer as a 16-bit message code followed by fixed-width fields. Answers are
 * read with hqbody::Reader at fixed offsets, and only records that lie wholly inside the answer
 * are kept. A title answer becomes one MineInfo per 372-byte record in InfoTitleResult. A text
 * answer keeps both its raw bytes and its GB 18030 text in InfoTextResult, and no state is carried
 * between calls.
 */
#include "Classes/hub/EGetData.h"

#include "Classes/hq/HqBody.h"
#include "Classes/hq/InfoTextResult.h"
#include "Classes/hq/InfoTitleResult.h"
#include "platform/TextCodec.h"

using hqbody::Reader;
using hqbody::Writer;

namespace {

constexpr uint16_t kInfoTitles = 4630;
constexpr uint16_t kInfoText = 4631;
constexpr qsizetype kTitleRecord = 372;
constexpr qsizetype kTitleText = 11;     // each text field of the title request
constexpr qsizetype kFileName = 100;

// Decodes the GB text at offset at, limited to what the answer holds there and never more than
// width bytes.
QString gbField(const Reader& body, qsizetype at, qsizetype width)
{
    return hqbody::gbText(body.pointer(at), body.available(at, width));
}

} // namespace

QByteArray EGetData::getInfoTitleDataReq(int32_t kind, int32_t startx, int32_t wantnum, const QString& gpcode,
                                         int32_t setcode, const QString& hyStr, const QString& flStr)
{
    // The capacity is the full body: 2 + 1 + 4 + 2 + 2 = 11 bytes of numbers, three 11-byte texts
    // (33), and 30 bytes of padding, giving 74.
    Writer w(74);
    // The kind is cast to one byte, so only its low 8 bits are sent.
    w.u16(kInfoTitles).u8(uint8_t(kind)).u32(uint32_t(startx)).u16(uint32_t(wantnum)).u16(uint32_t(setcode));
    // A text longer than its field is cut at a character boundary.
    for (const QString* text : {&gpcode, &hyStr, &flStr})
        w.field(hqbody::utf8Within(*text, kTitleText), kTitleText);
    // The empty 30-byte field pads the body out to its fixed 74 bytes.
    return w.field(QByteArray(), 30).bytes();
}

void EGetData::getInfoTitleDataAns(const state::HqResultData& answer, InfoTitleResult& Result)
{
    const Reader body(answer);
    Result.RESULTSTAT = answer.resultStat;
    // The answer holds the total at 0 and the count at 8, and records start at 10; bytes 4 to 7
    // are not read.
    Result.TOTALNUM = body.at<int32_t>(0);
    const int16_t n = body.at<int16_t>(8);
    Result.TITLENUM = n;
    // A zero or negative count returns before INFOTITLE is assigned, so any list it already held
    // stays in place.
    if (n <= 0)
        return;
    QList<state::MineInfo> titles;
    // An announced count larger than the answer's bytes is cut down to the records that fit.
    const int whole = body.wholeRecords(10, n, kTitleRecord);
    titles.reserve(whole);
    for (int i = 0; i < whole; ++i) {
        // For example, record 2 starts at 10 + 2 * 372 = 754.
        const qsizetype r = 10 + qsizetype(i) * kTitleRecord;
        state::MineInfo info;
        info.rec_ID = body.at<int32_t>(r);
        info.time_ymd = body.at<int32_t>(r + 4);
        info.theTime = body.at<int32_t>(r + 8);
        info.theTitle = gbField(body, r + 12, 121);
        info.type_id = body.at<int32_t>(r + 133);
        info.show_id = body.at<int8_t>(r + 137);
        info.proc_id = body.at<int8_t>(r + 138);
        info.infoSrc = gbField(body, r + 139, 31);
        info.info_format = body.at<int8_t>(r + 170);
        // Up to the first NUL: no GB 18030 character holds a zero byte.
        const qsizetype url = body.available(r + 171, 201);
        // The URL field runs from 171 for 201 bytes, and 171 + 201 = 372 ends exactly at the
        // record's width.
        info.infoURL = hqbody::gbText(body.pointer(r + 171), hqbody::beforeNul(body.pointer(r + 171), url));
        titles.append(std::move(info));
    }
    Result.INFOTITLE = std::move(titles);
}

QByteArray EGetData::getInfoTextDataReq(int32_t kind, int32_t startx, int32_t wantnum, const QString& fileName)
{
    // Unlike the title request, the kind, start and count are 32-bit here: 2 + 4 + 4 + 4 + 100
    // gives the 114-byte body.
    return Writer(114).u16(kInfoText).u32(uint32_t(kind)).u32(uint32_t(startx)).u32(uint32_t(wantnum))
        .field(hqbody::utf8Within(fileName, kFileName), kFileName).bytes();
}

void EGetData::getInfoTextDataAns(const state::HqResultData& answer, InfoTextResult& Result)
{
    const Reader body(answer);
    Result.RESULTSTAT = answer.resultStat;
    // The text length sits at 4, and the text itself starts at 8.
    const int32_t length = body.at<int32_t>(4);
    Result.TOTALNUM = length;
    const qsizetype size = body.available(8, length);
    const char* text = body.pointer(8);
    // INFODATA keeps the bytes as received, including any NUL and whatever follows it.
    Result.INFODATA = QByteArray(text, size);
    const qsizetype nul = hqbody::beforeNul(text, size);
    // beforeNul returning less than size means a NUL was found, so the text ends there.
    if (nul < size) {
        Result.INFOTEXT = hqbody::gbText(text, nul);
        return;
    }
    // No NUL: the whole text, or without its last byte when that byte
    // begins a character the text does not finish.
    const std::optional<QString> whole = size > 0 ? platform::TextCodec::decodeGb18030(text, size_t(size))
                                                  : std::optional<QString>(QString());
    // An empty text skips the decoder and gives an empty string; a failed decode drops the last
    // byte and decodes the rest.
    Result.INFOTEXT = whole ? *whole : hqbody::gbText(text, size - 1);
}

/*
 * Builds the fixed-layout hq request bodies and reads their answers. Each request body is
 * little-endian and starts with a 16-bit function code. Answer fields are read by field at body
 * offsets after a kHeader-byte header. The host base answers set the server clock offset and
 * b_yesterday_, and the extended form also announces the code lists. getAllStockChainAsn then
 * appends those lists page by page.
 */
#include "Classes/hub/EGetData.h"

#include "Classes/hq/EComm.h"
#include "Classes/hq/HqBody.h"
#include "Classes/hq/SoftVerResult.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/NuvBytes.h"
#include "Classes/state/QsConfig.h"
#include "platform/TextCodec.h"

#include <QtEndian>

namespace {

constexpr uint16_t kSoftVer = 4622;
constexpr uint16_t kHostBase = 4200;
constexpr uint16_t kSiteProbe = 4600;
constexpr uint16_t kTest = 4601;
constexpr uint16_t kCodePage = 4210;
constexpr int kHeader = 16;          // answer fields are read after the answer header
// Bytes per code record; fields are read at offsets 0, 2, 10 and 26, and bytes 8–9 and 18–25 are
// not read.
constexpr int kCodeRecord = 30;

void put16(QByteArray& body, qsizetype at, uint16_t value) { qToLittleEndian(value, body.data() + at); }
void put32(QByteArray& body, qsizetype at, uint32_t value) { qToLittleEndian(value, body.data() + at); }

// A field of the answer body, or 0 when the answer is too short for it.
template <typename T>
T field(const state::HqResultData& answer, int bodyOffset)
{
    T value{};
    state::getNuvBytes(answer.resultData, &value, uint64_t(kHeader + bodyOffset), sizeof(T));
    // The bytes are taken as little-endian and converted to host order.
    return qFromLittleEndian(value);
}

} // namespace

QByteArray EGetData::getSoftVerReq() const
{
    QByteArray body(8, '\0');
    put16(body, 0, kSoftVer);
    put16(body, 2, 4);
    put16(body, 4, 4);
    put16(body, 6, 4);
    return body;
}

void EGetData::getSoftVerAns(const state::HqResultData& answer, SoftVerResult& Result)
{
    // Each value becomes decimal text, so a field past a short answer reads as "0".
    Result.RESULTSTAT = QString::number(answer.resultStat);
    Result.MAJORVER = QString::number(field<int16_t>(answer, 0));
    Result.MINORVER = QString::number(field<int16_t>(answer, 2));
    Result.QUITFLAG = QString::number(field<int8_t>(answer, 4));
}

const state::JyConfig* EGetData::brokerEntry() const
{
    return clientinfos_ && clientinfos_->qsconfigs ? clientinfos_->qsconfigs->entry() : nullptr;
}

QString EGetData::helpUrl() const
{
    const state::JyConfig* entry = brokerEntry();
    return entry && entry->pmisc ? entry->pmisc->helpurl : QString();
}

QString EGetData::hqCodeDigits() const
{
    const state::JyConfig* entry = brokerEntry();
    return entry ? entry->hqcode : QStringLiteral("000000");
}

QByteArray EGetData::hostBaseBody(uint16_t function) const
{
    // 22 bytes: function at 0, 8 at 2, up to six code bytes from 3, and two 32-bit 4000 fields at
    // 14 and 18; bytes 9–13 and any unfilled code bytes stay 0.
    QByteArray body(22, '\0');
    put16(body, 0, function);
    body[2] = 8;
    // toLatin1 turns characters it cannot represent into '?', and only the first six bytes are
    // kept.
    const QByteArray digits = hqCodeDigits().toLatin1().left(6);
    std::copy(digits.begin(), digits.end(), body.begin() + 3);
    put32(body, 14, 4000);
    put32(body, 18, 4000);
    return body;
}

QByteArray EGetData::getHostBaseDataReqEx() const { return hostBaseBody(kHostBase); }

QByteArray EGetData::getHostBaseDataReq() const { return hostBaseBody(kSiteProbe); }

void EGetData::getHostBaseDataAnsEx(const state::HqResultData& answer)
{
    // The extended answer holds date and time at body offsets 5 and 9, the flag at 45 and the
    // code-list counts at 63 and 65.
    readServerClock(field<int32_t>(answer, 5), field<int32_t>(answer, 9));
    b_yesterday_ = field<int8_t>(answer, 45);
    codeLists_.announce(field<int16_t>(answer, 63), field<int16_t>(answer, 65));
}

void EGetData::getHostBaseDataAns(const state::HqResultData& answer)
{
    readServerClock(field<int32_t>(answer, 5), field<int32_t>(answer, 9));
    // The short answer holds the flag at 13 and announces no code lists.
    b_yesterday_ = field<int8_t>(answer, 13);
}

QByteArray EGetData::getAllStockChainReq(int32_t setcode, int32_t offset, int32_t wantnum)
{
    QByteArray body(8, '\0');
    put16(body, 0, kCodePage);
    // Each value is truncated to 16 bits: an offset of 70000 goes out as 4464.
    put16(body, 2, uint16_t(int16_t(setcode)));
    put16(body, 4, uint16_t(int16_t(offset)));
    put16(body, 6, uint16_t(int16_t(wantnum)));
    return body;
}

int32_t EGetData::getAllStockChainAsn(const state::HqResultData& answer)
{
    const int32_t announced = field<int16_t>(answer, 0);
    // A zero or negative announced count reads nothing.
    if (announced <= 0)
        return 0;
    // Only whole records are read.
    const qsizetype room = answer.resultData.size() - kHeader - 2;
    // Capped by the whole records present: 118 answer bytes leave room 100, so 3 are read even if
    // 10 are announced.
    const int32_t count = room <= 0 ? 0 : int32_t(std::min<qsizetype>(announced, room / kCodeRecord));
    const char* records = answer.resultData.constData() + kHeader + 2;
    for (int32_t i = 0; i < count; ++i) {
        const char* record = records + qsizetype(i) * kCodeRecord;
        state::StockInfo entry;
        entry.setcode = qFromLittleEndian<int16_t>(record);
        // Code and spell are read as Latin-1 and keep any padding bytes.
        entry.gpcode = QString::fromLatin1(record + 2, 6);
        // A name shorter than its field ends at its NUL padding.
        entry.gpname = platform::TextCodec::decodeGb18030Lenient(record + 10, hqbody::beforeNul(record + 10, 8));
        entry.gpspell = QString::fromLatin1(record + 26, 4);
        codeLists_.append(std::move(entry));
    }
    // Returns the number appended, not the announced count.
    return count;
}

void EGetData::getTest()
{
    QByteArray body(2, '\0');
    put16(body, 0, kTest);
    // A two-byte body with only the function code; nothing is sent without an EComm.
    if (g_pEComm_)
        g_pEComm_->sendIt(body, int16_t(body.size()));
}

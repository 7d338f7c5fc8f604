/*
 * Builds the combined quote request, whose flag bits choose the sections one answer should carry,
 * and reads that answer into a CombDataResult. The answer starts with the flags it actually
 * carries. getCombDataAns then walks one offset p through the sections in fixed bit order: quote
 * 0x01, minutes 0x02, bars 0x04, ticks 0x08, finance 0x20, capital changes 0x40. Each present
 * section must advance p by exactly its size, or every later section is misread. Only fields whose
 * bits are set are written.
 */
#include "Classes/hub/EGetData.h"

#include "Classes/hq/CombDataResult.h"
#include "Classes/hq/HqBody.h"
#include "Classes/hq/QuoteRecord.h"
#include "platform/Logging.h"

using hqbody::kBarRecord;
using hqbody::kMinuteRecord;
using hqbody::kTickRecord;
using hqbody::Reader;
using hqbody::Writer;

namespace {

constexpr uint16_t kCombined = 4617;
constexpr qsizetype kQuoteSection = 165;   // 8 bytes ahead of the record
// Finance block size: readFinance's last float sits at 166, and 166 + 4 = 170.
constexpr qsizetype kFinance = 170;
// One capital change is a 4-byte date, a 1-byte type and four floats: 4 + 1 + 16 = 21.
constexpr qsizetype kCapitalChange = 21;

Writer combBody(const QString& gpcode, int32_t setcode, int32_t flags, int32_t period, int32_t mulNum,
                int32_t startxh, int32_t recNum, int32_t tickStartx, int32_t tickWantnum)
{
    // Field order: function, market, code, then period, mulNum, startxh and recNum as 16 bits. The
    // flags follow as 32 bits, then the tick start and count as 16 bits each.
    Writer w(34);
    w.u16(kCombined).u16(uint32_t(setcode)).raw(gpcode.toUtf8()).u16(uint32_t(period)).u16(uint32_t(mulNum))
        .u16(uint32_t(startxh)).u16(uint32_t(recNum)).u32(uint32_t(flags)).u16(uint32_t(tickStartx))
        .u16(uint32_t(tickWantnum));
    return w;
}

// Records read from a section of n announced records; only whole ones.
template <typename T, typename Read>
QList<T> readRecords(const Reader& body, qsizetype p, int16_t n, qsizetype size, Read read)
{
    QList<T> records;
    const int whole = body.wholeRecords(p, n, size);
    records.reserve(whole + 1);
    for (int i = 0; i < whole; ++i)
        read(p + qsizetype(i) * size, records);
    return records;
}

state::FinanceData readFinance(const Reader& body, qsizetype p)
{
    state::FinanceData f;
    // All offsets are relative to p, the start of the finance block.
    auto f32 = [&](qsizetype at) { return body.at<float>(p + at); };
    f.ActiveCapital = f32(0);
    f.cdp = f32(4);
    f.nh = f32(8);
    f.nl = f32(12);
    f.ah = f32(16);
    f.al = f32(20);
    f.dkflag = body.at<int16_t>(p + 24);
    f.tbp = f32(26);
    f.stoplost = f32(30);
    f.leave = f32(34);
    f.J_addr = body.at<int16_t>(p + 38);
    f.J_hy = body.at<int16_t>(p + 40);
    f.J_gxrq = body.at<int32_t>(p + 42);
    f.J_start = body.at<int32_t>(p + 46);
    f.J_zgb = f32(50);
    f.J_zjhhy = f32(54);
    f.J_oldjly = f32(58);
    f.J_oldzysy = f32(62);
    f.J_bg = f32(66);
    f.J_hg = f32(70);
    f.J_mgsy2 = f32(74);
    // The balance-sheet and income amounts come in thousands of yuan.
    float* const inThousands[] = {&f.J_zzc, &f.J_ldzc, &f.J_gdzc, &f.J_wxzc, &f.J_cqtz, &f.J_ldfz, &f.J_cqfz,
                                  &f.J_zbgjj, &f.J_jzc, &f.J_zysy, &f.J_zyly, &f.J_qtly, &f.J_yyly, &f.J_tzsy,
                                  &f.J_btsy, &f.J_yywsz, &f.J_snsytz, &f.J_lyze, &f.J_shly, &f.J_jly, &f.J_wfply};
    // 21 floats from 78 end at 78 + 21 × 4 = 162, where J_tzmgjz begins. A stored 2.5 becomes
    // 2500.
    qsizetype at = 78;
    for (float* field : inThousands) {
        *field = f32(at) * 1000.0f;
        at += 4;
    }
    f.J_tzmgjz = f32(162);
    f.J_HalfYearFlag = f32(166);
    return f;
}

} // namespace

QByteArray EGetData::getCombDataReqEx(const QString& gpcode, int32_t setcode, int32_t flags, int32_t period,
                                      int32_t mulNum, int32_t startxh, int32_t recNum, int32_t tickStartx,
                                      int32_t tickWantnum, int32_t wParam, int32_t lParam)
{
    // Same body as getCombDataReq with wParam and lParam appended as 32 bits each.
    return combBody(gpcode, setcode, flags, period, mulNum, startxh, recNum, tickStartx, tickWantnum)
        .u32(uint32_t(wParam)).u32(uint32_t(lParam)).bytes();
}

QByteArray EGetData::getCombDataReq(const QString& gpcode, int32_t setcode, int32_t flags, int32_t period,
                                    int32_t mulNum, int32_t startxh, int32_t recNum, int32_t tickStartx,
                                    int32_t tickWantnum)
{
    return combBody(gpcode, setcode, flags, period, mulNum, startxh, recNum, tickStartx, tickWantnum).bytes();
}

void EGetData::getCombDataAns(const state::HqResultData& answer, CombDataResult& Result)
{
    const Reader body(answer);
    // Flags at 0; sections follow from offset 4.
    const uint32_t flags = body.at<uint32_t>(0);
    Result.RESULTSTAT = answer.resultStat;
    Result.FLAG = int32_t(flags);
    qsizetype p = 4;

    if (flags & 0x01) {
        state::SinHqInfo info;
        // The quote record starts 8 bytes into its section. computeDerived runs before the quote
        // is stored.
        hqbody::readQuoteRecord(body, p + 8, hqbody::QuoteForm::Single, info);
        info.computeDerived();
        Result.GGHQ = std::move(info);
        p += kQuoteSection;
    }
    if (flags & 0x02) {
        const int16_t n = body.at<int16_t>(p);
        p += 2;
        Result.ZST = readRecords<state::Minute_Unit>(body, p, n, kMinuteRecord, [&](qsizetype at, auto& list) {
            list.append(hqbody::readMinute(body, at));
        });
        // Advances by the announced count even when fewer whole records were read. A negative
        // count advances nothing, so n = -1 moves p by 0.
        p += qsizetype(std::max<int16_t>(n, 0)) * kMinuteRecord;
    }
    if (flags & 0x04) {
        const int16_t n = body.at<int16_t>(p);
        // A bar section is the count, FXTOFFSET, then the bars from p + 4.
        if (n > 0) {
            Result.FXTOFFSET = body.at<int16_t>(p + 2);
            p += 4;
            Result.FXT = readRecords<state::Analyse_Unit>(body, p, n, kBarRecord, [&](qsizetype at, auto& list) {
                list.append(hqbody::readBar(body, at));
            });
            p += qsizetype(n) * kBarRecord;
        } else {
            // No bars: nothing follows the count.
            p += 2;
        }
    }
    if (flags & 0x08) {
        const int16_t n = body.at<int16_t>(p);
        // The tick section has an 8-byte header that begins with the count.
        p += 8;
        Result.TICK = readRecords<state::TickInfo>(body, p, n, kTickRecord, [&](qsizetype at, auto& list) {
            // Ticks without a price are left out.
            const state::TickInfo tick = hqbody::readTick(body, at);
            if (tick.nowPrice > 0.01)
                list.append(tick);
        });
        // Skipped ticks still take space. If 10 ticks arrive and 3 have no price, TICK holds 7 but
        // p moves past all 10.
        p += qsizetype(std::max<int16_t>(n, 0)) * kTickRecord;
    }
    if (flags & 0x20) {
        Result.CWSJ = readFinance(body, p);
        // The finance block has a fixed size, with no count ahead of it.
        p += kFinance;
    }
    if (flags & 0x40) {
        const int16_t n = body.at<int16_t>(p);
        qCDebug(lcHq).noquote() << QString::asprintf("the num is %i", int(n));
        p += 2;
        // The capital-change section is read last, so p is not advanced after it.
        Result.GBBQ = readRecords<state::GBBQInfo>(body, p, n, kCapitalChange, [&](qsizetype at, auto& list) {
            state::GBBQInfo change;
            change.theDate = body.at<int32_t>(at);
            change.theType = body.at<int8_t>(at + 4);
            change.B01 = body.at<float>(at + 5);
            change.B02 = body.at<float>(at + 9);
            change.B03 = body.at<float>(at + 13);
            change.B04 = body.at<float>(at + 17);
            list.append(change);
        });
    }
}

/*
 * Drives the quote hub's request builders and answer readers against the simulated market server,
 * through the real connection and router, and checks each answer against what the simulator itself
 * holds. The fixture pins the simulator's server clock and points the hub at its one port. ask()
 * sends a body on channel 1, waits until receiver 1 has collected an answer and returns the newest
 * one. Each test decodes that answer with the matching EGetData reader and compares it with
 * hq1->market(), so the builder, the wire, the simulator and the parser are all checked together.
 */
#include "Classes/hq/CombDataResult.h"
#include "Classes/hq/InfoTitleResult.h"

#include "platform/TextCodec.h"
#include "tests/core/hq_support.h"
#include "tests/core/hub_test_seam.h"
#include "tests/core/market_support.h"
#include "tests/support/EventLoop.h"

#include <QtEndian>

namespace {

using markettest::kStatusCodes;

// The hub's builders and readers against the simulator, through the real
// connection and router, at server time 10:00:30 of a trading day.
class MarketSim : public hqcore::HqFixture {
protected:
    MarketSim()
    {
        // Every minute count below follows from this clock. 10:00 is minute 600 of the day, so a
        // series that starts at minute 570 (09:30) holds 31 minutes by 10:00:30.
        now = QDateTime(QDate(2025, 3, 3), QTime(10, 0, 30));
        hq1->setServerTime(now);
        setSites({hq1->port()});
    }

    state::HqResultData ask(const QByteArray& body)
    {
        // Clearing the list first makes last() this request's answer and not one left over from an
        // earlier call.
        receiver(1).got.clear();
        EXPECT_TRUE(send(1, 1, body));
        // Generous: the simulator computes market breadth over every security.
        EXPECT_TRUE(testkit::waitUntil([&] { return !receiver(1).got.isEmpty(); }, 60000));
        // On a timeout the failure is already recorded, and a default result is returned so that
        // the caller's own checks fail instead of reading an empty list.
        if (receiver(1).got.isEmpty())
            return {};
        EXPECT_GT(receiver(1).got.last().result.resultStat, 0);
        return receiver(1).got.last().result;
    }

    CombDataResult combined(const QString& code, int market, int flags, int startxh)
    {
        CombDataResult result;
        // Every combined request asks for pages of 280 bars, the size the K-line test checks. Only
        // the code, the market, the flags and the starting position vary between calls.
        EGetData::getCombDataAns(ask(EGetData::getCombDataReqEx(code, market, flags, 4, 1, startxh, 280, -1, 10, 0, 0)),
                                 result);
        return result;
    }

    const sim::Security& security(int market, const QByteArray& code)
    {
        const sim::Security* s = hq1->market().find(market, code);
        EXPECT_NE(s, nullptr);
        return *s;
    }

    QDateTime now;
};

TEST_F(MarketSim, StockScreenOpeningRequest)
{
    // With flags 11 the answer must carry the quote, the minute series and the ticks, but no
    // K-line.
    const CombDataResult r = combined("600000", 1, 11, 0);
    EXPECT_EQ(r.FLAG, 11);
    ASSERT_TRUE(r.GGHQ && r.ZST && r.TICK);
    EXPECT_FALSE(r.FXT);
    EXPECT_EQ(r.GGHQ->gpcode, QStringLiteral("600000"));
    EXPECT_EQ(r.GGHQ->gpname, QStringLiteral("浦发银行"));
    EXPECT_GT(r.GGHQ->closeP, 0.01f);
    // Minutes 570 through 600 give 31 entries at the 10:00:30 clock.
    ASSERT_EQ(r.ZST->size(), 31);
    int64_t volume = 0;
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(r.ZST->at(i).minute, 570 + i);
        volume += r.ZST->at(i).nowvol;
    }
    // The quote's day volume must equal the sum of the per-minute volumes, so no traded volume
    // lies outside the minute series.
    EXPECT_EQ(double(volume), double(r.GGHQ->volume));
    EXPECT_LE(r.TICK->size(), 10);
    EXPECT_FALSE(r.TICK->isEmpty());
    // Ticks come in nondecreasing minute order, and equal minutes are allowed.
    for (int i = 1; i < r.TICK->size(); ++i)
        EXPECT_LE(r.TICK->at(i - 1).minute, r.TICK->at(i).minute);
}

TEST_F(MarketSim, KLinePagesAndTheirOffsets)
{
    // held is the number of bars the simulator keeps for this series. At least two full pages of
    // 280 are needed for the older page below.
    const int held = int(hq1->market().bars(security(1, "600000"), 4, 0, now).size());
    ASSERT_GE(held, 560);
    const CombDataResult first = combined("600000", 1, 13, 0);
    ASSERT_TRUE(first.FXT && first.FXTOFFSET);
    EXPECT_EQ(first.FXT->size(), 280);
    // The offset is the index of the page's first bar in the whole series. For example, with held
    // = 600 the newest page starts at 320.
    EXPECT_EQ(*first.FXTOFFSET, held - 280);
    for (int i = 1; i < first.FXT->size(); ++i)
        EXPECT_LT(first.FXT->at(i - 1).date, first.FXT->at(i).date);

    CombDataResult older;
    // A starting position of 280 steps back one page. In the same example the offset is 600 - 560
    // = 40, and this page's last bar is older than the first page's first bar.
    EGetData::getCombDataAns(ask(EGetData::getCombDataReqEx("600000", 1, 4, 4, 1, 280, 280, -1, 10, 0, 0)), older);
    ASSERT_TRUE(older.FXT && older.FXTOFFSET);
    EXPECT_EQ(*older.FXTOFFSET, held - 560);
    EXPECT_EQ(older.FXT->size(), 280);
    EXPECT_LT(older.FXT->last().date, first.FXT->first().date);

    CombDataResult beyond;
    // Starting exactly at held leaves nothing older. Both the bars and the offset then stay unset
    // instead of holding empty values.
    EGetData::getCombDataAns(ask(EGetData::getCombDataReqEx("600000", 1, 4, 4, 1, held, 280, -1, 10, 0, 0)), beyond);
    EXPECT_FALSE(beyond.FXT);
    EXPECT_FALSE(beyond.FXTOFFSET);
}

TEST_F(MarketSim, StatusBarIndexes)
{
    QList<state::SinHqInfo> quotes;
    EGetData::getCombHQAns(quotes, ask(EGetData::getCombHQReq(kStatusCodes, 8)));
    ASSERT_EQ(quotes.size(), 8);
    for (int i = 0; i < 8; ++i) {
        const state::SinHqInfo& q = quotes.at(i);
        // The test expects each seven-character slice of kStatusCodes to be the market number
        // followed by the code, with the answers in request order.
        EXPECT_EQ(QString::number(q.setcode) + q.gpcode, kStatusCodes.mid(7 * i, 7));
        EXPECT_TRUE(q.zsflag) << q.gpcode.toStdString();
        EXPECT_EQ(q.dataPre, 2);
        // The first bid volume is compared with the simulator's own quote at its server time,
        // formatted as text with QString::number.
        const sim::HqQuote sq = hq1->market().quote(security(q.setcode, q.gpcode.toLatin1()), hq1->serverTime());
        ASSERT_FALSE(q.buyV.isEmpty());
        EXPECT_EQ(q.buyV.at(0), QString::number(sq.buyV[0]));
    }
}

TEST_F(MarketSim, WatchListWithAnUnknownCode)
{
    ASSERT_EQ(hq1->market().find(1, "654321"), nullptr);
    QList<state::SinHqInfo> quotes;
    // The answer keeps one row for each requested code. The unknown code comes back as 000000
    // instead of being dropped, so the rows still line up with the request.
    EGetData::getCombHQAns(quotes, ask(EGetData::getCombHQReq(QStringLiteral("16543211999999"), 2)));
    ASSERT_EQ(quotes.size(), 2);
    EXPECT_EQ(quotes.at(0).gpcode, QStringLiteral("000000"));
    EXPECT_EQ(quotes.at(1).gpcode, QStringLiteral("999999"));
}

TEST_F(MarketSim, DomainPage)
{
    QList<state::SinHqInfo> rows;
    int32_t total = 0;
    // total is the size of the whole list, not of this page.
    EGetData::getMultiCurrStockDataAsn(rows, total, ask(EGetData::getMultiCurrStockDataReqEx(6, 14, 0, 20, 1)));
    EXPECT_EQ(rows.size(), 20);
    ASSERT_GT(total, 20);
    int32_t again = 0;
    // Starting at total - 1 with a page of 20 leaves only the last row, and every page reports the
    // same total.
    EGetData::getMultiCurrStockDataAsn(rows, again, ask(EGetData::getMultiCurrStockDataReqEx(6, 14, total - 1, 20, 1)));
    EXPECT_EQ(again, total);
    EXPECT_EQ(rows.size(), 1);
}

TEST_F(MarketSim, InformationTitleCounts)
{
    InfoTitleResult with;
    EGetData::getInfoTitleDataAns(ask(EGetData::getInfoTitleDataReq(3, 0, 1, "600000", 1, "", "")), with);
    EXPECT_GE(with.TITLENUM, 1);
    ASSERT_TRUE(with.INFOTITLE);
    EXPECT_FALSE(with.INFOTITLE->at(0).theTitle.isEmpty());

    const sim::Security* without = nullptr;
    // Searches market 1 for a security the simulator holds no titles for; the test needs at least
    // one such security.
    for (const sim::Security& s : hq1->market().codeList(1)) {
        if (hq1->market().infoTitles(s).isEmpty()) {
            without = &s;
            break;
        }
    }
    ASSERT_NE(without, nullptr);
    InfoTitleResult none;
    EGetData::getInfoTitleDataAns(ask(EGetData::getInfoTitleDataReq(3, 0, 1, QString::fromLatin1(without->code), 1, "", "")), none);
    // With no titles the count is zero and INFOTITLE stays unset instead of holding an empty list.
    EXPECT_EQ(none.TITLENUM, 0);
    EXPECT_FALSE(none.INFOTITLE);
}

TEST_F(MarketSim, CompanyDataCatalogueThenSection)
{
    // Runs once for a stock in market 1 and once for sim::HqMarket::kGbPathCode in market 0. Each
    // run reads the catalogue first, then the first section it lists.
    for (const auto& [market, code] : {std::pair{1, QByteArray("600000")}, std::pair{0, QByteArray(sim::HqMarket::kGbPathCode)}}) {
        SCOPED_TRACE(code.toStdString());
        QList<state::F10Title_Unit> titles;
        EGetData::getF10CFGAsn_ALL(ask(EGetData::getF10CFGReq_ALL(QString::fromLatin1(code), market)), titles);
        ASSERT_FALSE(titles.isEmpty());
        const state::F10Title_Unit& entry = titles.at(0);
        EXPECT_FALSE(entry.sTitle.isEmpty());
        // The section request passes on the catalogue entry's path bytes, offset and length
        // unchanged.
        const state::HqResultData section = ask(EGetData::getF10TxtReqEx(QString::fromLatin1(code), market, 0,
                                                                         entry.sFilePathBytes, entry.nOffset, entry.nLength));
        const std::optional<QByteArray> file = hq1->market().f10File(entry.sFilePathBytes);
        ASSERT_TRUE(file);
        const QByteArray expected = file->mid(entry.nOffset, entry.nLength);
        // The int16 at 10 bytes past the 16-byte header must echo the section length that was
        // requested.
        EXPECT_EQ(qFromLittleEndian<int16_t>(section.resultData.constData() + 16 + 10), entry.nLength);
        // The text must be the simulator file's byte range decoded as GB 18030. A failed decode
        // becomes an empty string, which the next check rejects.
        EXPECT_EQ(EGetData::getF10TxtAsnEx(section), platform::TextCodec::decodeGb18030(expected).value_or(QString()));
        EXPECT_FALSE(EGetData::getF10TxtAsnEx(section).isEmpty());
    }
}

TEST_F(MarketSim, BlockingReadersReadTheLastAnswer)
{
    // Stale data is planted in the hub's held quote through the test seam. Exactly 5 bid prices
    // afterwards shows that the reader replaces the held quote and does not append to it.
    EGetDataTestSeam::currHpAns(hub).buyP.append(1);
    ask(EGetData::currStockBody("600000", 1));
    // The blocking readers take no answer argument and read the last answer the hub received, so
    // each one must follow its own ask().
    hub.getCurrStockAsn();
    EXPECT_EQ(hub.currHpAns().gpcode, QStringLiteral("600000"));
    EXPECT_EQ(hub.currHpAns().buyP.size(), 5);
    EXPECT_GT(hub.currHpAns().closeP, 0.01f);
    // zaf must be the percentage change from the previous close, and zef must stay zero.
    EXPECT_NEAR(hub.currHpAns().zaf, (hub.currHpAns().nowP - hub.currHpAns().closeP) * 100 / hub.currHpAns().closeP, 1e-4);
    EXPECT_EQ(hub.currHpAns().zef, 0.0f);

    ask(EGetData::minuteDataBody("600000", 1));
    hub.getMinuteDataAsn();
    // 31 minutes, the same count as the combined request gives at this clock.
    EXPECT_EQ(hub.minute_data().size(), 31);

    ask(EGetData::analyseDataBody("600000", 1, 4, 1, 0, 100));
    hub.getAnalyseDataAsn();
    EXPECT_EQ(hub.analyse_data().size(), 100);

    const state::HqResultData chain = ask(EGetData::stockChainBody(1, 0, 50, 1));
    // getStockChainAsn returns the int16 that opens the answer body, which is the 50 entries asked
    // for here.
    EXPECT_EQ(hub.getStockChainAsn(), qFromLittleEndian<int16_t>(chain.resultData.constData() + 16));
    EXPECT_EQ(hub.getStockChainAsn(), 50);
}

} // namespace

/*
 * Runs every answer reader on answers from sim::HqSimServer cut at every length, and on seeded
 * random bodies. Each answer sits in an ExactAnswer, an exact-size heap block, so a read past the
 * end is reported by AddressSanitizer. readers() pairs each request with a lambda that reads an
 * answer and renders its records as lines. For list readers of fixed-size records, first and size
 * say where the records begin and how long each is, so a cut answer must give exactly the whole
 * records before the cut. The constructor sets the server time and the hub's closing price before
 * readers() asks the simulator for a real title URL and catalogue path.
 */
#include "Classes/hq/CombDataResult.h"
#include "Classes/hq/InfoTextResult.h"
#include "Classes/hq/InfoTitleResult.h"
#include "Classes/hq/PyxgResult.h"
#include "Classes/hub/EGetData.h"
#include "tests/core/hub_test_seam.h"
#include "tests/core/market_support.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualScheduler.h"
#include "tools/sim/HqSimServer.h"
#include "tests/support/FuzzRounds.h"

#include <QtEndian>
#include <functional>
#include <memory>
#include <random>

namespace {

QString quoteLine(const state::SinHqInfo& q)
{
    // The fifth buy price and fifth sell volume are read only when their lists are non-empty, so a
    // quote with no depth still renders.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8").arg(q.setcode).arg(q.gpcode, q.gpname).arg(q.nowP).arg(q.volume)
        .arg(q.buyP.isEmpty() ? QString() : q.buyP.at(4)).arg(q.sellV.isEmpty() ? QString() : q.sellV.at(4)).arg(q.J_syl);
}

// One reader under test: runs it on an answer and describes the records it
// made, one line each (none for readers without a list).
struct ReaderCase {
    const char* name;
    QByteArray request;
    std::function<QStringList(const state::HqResultData&)> read;
    // -1 means no record count is checked, only that the reader survives each cut.
    qsizetype first = -1;   // list readers of fixed-size records: where they begin
    qsizetype size = 0;     // and how long each is
};

class MarketFuzz : public ::testing::Test {
protected:
    MarketFuzz()
    {
        server.setServerTime(QDateTime(QDate(2025, 3, 3), QTime(10, 0, 30)));
        // A closing price of 10 makes the minute readers compute a non-zero change, so the zaf
        // column differs between records.
        EGetDataTestSeam::currHpAns(hub).closeP = 10;
    }

    QByteArray bodyFor(const QByteArray& request)
    {
        // The first two request bytes, read as little-endian, choose which simulator answer is
        // built.
        return server.answers().body(qFromLittleEndian<uint16_t>(request.constData()), request);
    }

    QList<ReaderCase> readers();

    testkit::ManualClock clock;
    testkit::ManualScheduler scheduler{&clock};
    sim::HqSimServer server{clock, scheduler, sim::HqSimServer::Options{}};
    EGetData hub{nullptr, nullptr};
};

template <typename T, typename Line>
QStringList lines(const QList<T>& list, Line line)
{
    QStringList out;
    for (const T& item : list)
        out.append(line(item));
    return out;
}

QList<ReaderCase> MarketFuzz::readers()
{
    auto f10 = [](const state::F10Title_Unit& u) {
        return QStringLiteral("%1|%2|%3|%4").arg(u.sTitle, QString::fromLatin1(u.sFilePathBytes.toHex())).arg(u.nOffset).arg(u.nLength);
    };
    auto minute = [](const state::Minute_Unit& m) { return QStringLiteral("%1|%2|%3|%4").arg(m.minute).arg(m.now).arg(m.nowvol).arg(m.zaf); };
    auto tick = [](const state::TickInfo& t) { return QStringLiteral("%1|%2|%3|%4").arg(t.minute).arg(t.nowPrice).arg(t.nowVol).arg(t.inOutFlag); };

    // The requests that the simulator answers with real layouts.
    InfoTitleResult titles;
    // Titles and the catalogue are fetched first so the text requests below name a URL and path
    // the simulator knows. Both expectations confirm that they did.
    EGetData::getInfoTitleDataAns(markettest::answer(bodyFor(EGetData::getInfoTitleDataReq(3, 0, 10, "600000", 1, "", ""))), titles);
    const QString url = titles.INFOTITLE ? titles.INFOTITLE->value(0).infoURL : QString();
    QList<state::F10Title_Unit> catalogue;
    EGetData::getF10CFGAsn_ALL(markettest::answer(bodyFor(EGetData::getF10CFGReq_ALL("600000", 1))), catalogue);
    const state::F10Title_Unit entry = catalogue.value(0);
    EXPECT_FALSE(url.isEmpty());
    EXPECT_FALSE(entry.sFilePathBytes.isEmpty());

    return {
        {"4630", EGetData::getInfoTitleDataReq(3, 0, 10, "600000", 1, "", ""),
         [](const state::HqResultData& a) {
             InfoTitleResult r;
             EGetData::getInfoTitleDataAns(a, r);
             return lines(r.INFOTITLE.value_or(QList<state::MineInfo>{}), [](const state::MineInfo& m) {
                 return QStringLiteral("%1|%2|%3|%4").arg(m.rec_ID).arg(m.theTitle, m.infoSrc, m.infoURL);
             });
         }, 10, 372},
        {"4631", EGetData::getInfoTextDataReq(1, 0, 5000, url),
         [](const state::HqResultData& a) { InfoTextResult r; EGetData::getInfoTextDataAns(a, r); return QStringList(); }},
        {"4604", EGetData::getMultiCurrStockDataReqEx(6, 14, 0, 20, 1),
         [](const state::HqResultData& a) { QList<state::SinHqInfo> l; int32_t t = 0; EGetData::getMultiCurrStockDataAsn(l, t, a); return lines(l, quoteLine); },
         4, 157},
        {"4603", EGetData::getCombHQReq(QStringLiteral("19999991999998199999703990010399002039900303990050399006"), 8),
         [](const state::HqResultData& a) { QList<state::SinHqInfo> l; EGetData::getCombHQAns(l, a); return lines(l, quoteLine); },
         2, 157},
        {"4618", EGetData::getCombHQMaskReq(QStringLiteral("1600000") + "0000001" + "0000002" + "1999999" + "1600004", 0x1FFFF, 5),
         [](const state::HqResultData& a) { QList<state::SinHqInfo> l; EGetData::getCombHQMaskAns(l, a); return lines(l, quoteLine); }},
        {"4605", EGetData::currStockBody("600000", 1),
         [this](const state::HqResultData& a) { hub.getCurrStockAsn(a); return QStringList{quoteLine(hub.currHpAns())}; }},
        {"4617", EGetData::getCombDataReqEx("600000", 1, 0x7F, 4, 1, 0, 60, -1, 10, 0, 0),
         [minute, tick](const state::HqResultData& a) {
             CombDataResult r;
             EGetData::getCombDataAns(a, r);
             return lines(r.ZST.value_or(QList<state::Minute_Unit>{}), minute) + lines(r.TICK.value_or(QList<state::TickInfo>{}), tick);
         }},
        {"4211", EGetData::getF10CFGReq_ALL("600000", 1),
         [f10](const state::HqResultData& a) { QList<state::F10Title_Unit> l; EGetData::getF10CFGAsn_ALL(a, l); return lines(l, f10); },
         2, 152},
        {"4212", EGetData::getF10TxtReqEx("600000", 1, 0, entry.sFilePathBytes, entry.nOffset, entry.nLength),
         [](const state::HqResultData& a) { EGetData::getF10TxtAsnEx(a); return QStringList(); }},
        {"4611", EGetData::getF10CFGReq("600000", 1),
         [this, f10](const state::HqResultData& a) { hub.getF10CFGAsn(a); return lines(hub.f10title_data(), f10); }, 2, 100},
        {"4612", EGetData::getF10TxtReq("600000", 1, 0, entry.sFilePath, entry.nOffset, entry.nLength),
         [this](const state::HqResultData& a) { hub.getF10TxtAsn(a); return QStringList(); }},
        {"4606", EGetData::minuteDataBody("600000", 1),
         [this, minute](const state::HqResultData& a) { hub.getMinuteDataAsn(a); return lines(hub.minute_data(), minute); }, 2, 14},
        {"4607", EGetData::analyseDataBody("600000", 1, 4, 1, 0, 60),
         [this](const state::HqResultData& a) {
             hub.getAnalyseDataAsn(a);
             return lines(hub.analyse_data(), [](const state::Analyse_Unit& b) { return QStringLiteral("%1|%2|%3").arg(b.date).arg(b.closep).arg(b.volumn); });
         }, 2, 32},
        {"4608", EGetData::getTickDataReqEx("600000", 1, 0, 20),
         [tick](const state::HqResultData& a) { QList<state::TickInfo> l; EGetData::getTIckDaraAns(l, a); return lines(l, tick); }, 8, 12},
        {"4608ex", EGetData::getTickDataReqEx("600000", 1, 0, 20),
         [tick](const state::HqResultData& a) { QList<state::TickInfo> l; QStringList t; EGetData::getTIckDaraAnsEx(l, t, a); return lines(l, tick); }, 8, 12},
        {"4613", EGetData::getHisMinuteDataReq("600000", 1, 20250228),
         [this, minute](const state::HqResultData& a) { QList<state::Minute_Unit> l; uint32_t d = 0; hub.getHisMinuteDataAsn(d, l, a); return lines(l, minute); }, 6, 14},
        {"4616", EGetData::getPYXGReq("P"),
         [](const state::HqResultData& a) {
             PyxgResult r;
             EGetData::getPYXGAns(a, r);
             return lines(r.STOCK.value_or(QList<state::StockInfo>{}), [](const state::StockInfo& s) { return s.gpcode + s.gpname + s.gpspell; });
         }, 2, 19},
        {"version", EGetData::scVersionBody(1, 2, 3), [this](const state::HqResultData&) { hub.getSCVersionAsn(); return QStringList(); }},
        {"4602", EGetData::stockChainBody(1, 0, 50, 1),
         [](const state::HqResultData& a) { return QStringList{QString::number(EGetData::getStockChainAsn(a))}; }},
    };
}

// An answer whose bytes sit in a heap block of exactly their size, so a
// read past the end is an AddressSanitizer report.
struct ExactAnswer {
    // At least one byte is allocated, so an empty answer still has a block.
    explicit ExactAnswer(const QByteArray& bytes) : block(new char[size_t(std::max<qsizetype>(1, bytes.size()))])
    {
        std::memcpy(block.get(), bytes.constData(), size_t(bytes.size()));
        // fromRawData does not copy, so reads go straight into the exact block. The answer must
        // not outlive block.
        answer.resultData = QByteArray::fromRawData(block.get(), bytes.size());
        answer.receiveLen = int32_t(bytes.size());
        answer.resultStat = 1;
    }
    std::unique_ptr<char[]> block;
    state::HqResultData answer;
};

TEST_F(MarketFuzz, CutSimulatorAnswersGiveTheWholeRecordsOfTheFullAnswer)
{
    for (const ReaderCase& c : readers()) {
        SCOPED_TRACE(c.name);
        // Sixteen zero header bytes come before the body, as the readers expect.
        const QByteArray whole = QByteArray(16, '\0') + bodyFor(c.request);
        // The temporary ExactAnswer lives until the end of the statement, so its block outlives
        // the read.
        const QStringList full = c.read(ExactAnswer(whole).answer);
        if (c.first >= 0) {
            EXPECT_FALSE(full.isEmpty());
        }
        for (qsizetype length = 0; length <= whole.size(); ++length) {
            const QStringList got = c.read(ExactAnswer(whole.left(length)).answer);
            if (c.first < 0)
                continue;
            const qsizetype room = length - 16 - c.first;
            // For 4606 (first 2, size 14), a cut at 48 leaves room 48 - 16 - 2 = 30, giving 2
            // whole records, capped at the full count.
            const qsizetype expected = std::min<qsizetype>(full.size(), room > 0 ? room / c.size : 0);
            ASSERT_EQ(got.size(), expected) << "cut at " << length;
            // A cut answer must give a prefix of the full lines, not just the right number of
            // lines.
            ASSERT_EQ(got, full.mid(0, expected)) << "cut at " << length;
        }
    }
}

TEST_F(MarketFuzz, SeededRandomBodiesNeverCrash)
{
    const QList<ReaderCase> cases = readers();
    // A fixed seed makes every run use the same bodies. fuzzRounds sets how many rounds run.
    std::mt19937 random(8);
    const int16_t counts[] = {-1, 0, 32767};
    const int rounds = testkit::fuzzRounds(1000);
    for (int i = 0; i < rounds; ++i) {
        QByteArray body(int(random() % 4097), '\0');
        for (char& b : body)
            b = char(random());
        // Counts at the places the readers look for them: extreme or random.
        for (int at : {0, 2, 4, 8, 10}) {
            if (at + 2 <= body.size() && random() % 2) {
                const int16_t count = random() % 2 ? counts[random() % 3] : int16_t(random());
                // The count is copied in host byte order.
                std::memcpy(body.data() + at, &count, 2);
            }
        }
        const ExactAnswer exact(QByteArray(16, '\0') + body);
        for (const ReaderCase& c : cases)
            c.read(exact.answer);
    }
    // Bodies shorter than the header as well.
    for (int length = 0; length < 16; ++length) {
        // Answers of 0 to 15 bytes are shorter than the 16-byte header, which no reader may read
        // past.
        const ExactAnswer exact(QByteArray(length, '\x7f'));
        for (const ReaderCase& c : cases)
            c.read(exact.answer);
    }
}

} // namespace

/*
 * Checks what an EGetData hub sets up when the HubTest fixture builds it, and the helpers it
 * offers afterwards. The tests read its initial fields and the 70-row command table. They follow
 * the trade pass phrase into the trade connection's key list rather than the client state. They
 * also exercise the session-id hand-over, the clamping of refresh spans, the capped log with one
 * older copy, the trading-minute arithmetic and the walks over the two code lists. Fields the
 * configuration cannot reach are set through EGetDataTestSeam.
 */
#include "tests/core/hub_support.h"
#include "tests/core/hub_test_seam.h"

#include "platform/CappedLog.h"

#include <QFile>
#include <QFileInfo>

namespace hubtest {
namespace {

using HubConstruction = HubTest;

TEST_F(HubConstruction, SetsUpTheHubState)
{
    ASSERT_EQ(trade.bodyKeys.size(), 1);
    EXPECT_EQ(trade.bodyKeys.first(), QByteArray("Sim#Trade$001"));
    EXPECT_EQ(trade.delegate, hub.get());
    EXPECT_EQ(hub->logpath(), folder.dataHome() + QStringLiteral("/qelmar_macosx/log.rtf"));
    // These are minutes of the day at session bounds, matching TradingMinutes: 570 is 9 × 60 + 30,
    // then 690, 780 and 900, with the last repeated to fill eight entries.
    EXPECT_EQ(hub->timeArray(), QStringList({"570", "690", "780", "900", "900", "900", "900", "900"}));
    EXPECT_EQ(hub->logcachefile(), QStringLiteral(""));
    EXPECT_EQ(hub->netStat(), 0);
    EXPECT_FALSE(hub->tradeLoginFlag());
    EXPECT_EQ(hub->clockOffsetSeconds(), 0);
    EXPECT_EQ(hub->m_nlastopertime(), clock.epochSeconds());
    EXPECT_FALSE(hub->clientinfos());
    EXPECT_FALSE(hub->bexitsysflag());

    // Spot-checks the first row, a middle one and the last; showcode must equal sign in each.
    ASSERT_EQ(hub->commandArray().size(), 70);
    struct Row {
        int index;
        const char* sign;
        const char* name;
        int typeID, paraone, paratwo, setcode;
        const char* gpcode;
    };
    for (const Row& r : {Row{0, "1", "上证A股", 6004, 0, 0, -1, ""}, Row{25, "03", "上证领先指标", 6001, 1, -1, 1, "999999"},
                         Row{69, "SAR", "抛物线指标", 6002, -1, 20, -1, ""}}) {
        const CommandRow& row = hub->commandArray().at(r.index);
        EXPECT_EQ(row.sign, QString::fromUtf8(r.sign)) << r.index;
        EXPECT_EQ(row.showcode, row.sign) << r.index;
        EXPECT_EQ(row.gpname, QString::fromUtf8(r.name)) << r.index;
        EXPECT_EQ(row.typeID, r.typeID) << r.index;
        EXPECT_EQ(row.paraone, r.paraone) << r.index;
        EXPECT_EQ(row.paratwo, r.paratwo) << r.index;
        EXPECT_EQ(row.setcode, r.setcode) << r.index;
        EXPECT_EQ(row.gpcode, QString::fromUtf8(r.gpcode)) << r.index;
    }
}

// The trade connection holds the pass phrase, folded into its key; the client
// state's copy of the configuration keeps everything else.
TEST_F(HubConstruction, ThePassPhraseIsTheConnectionsAndNotTheClientStates)
{
    ASSERT_EQ(trade.bodyKeys, QList<QByteArray>{QByteArray("Sim#Trade$001")});
    // Runs two rounds because logoutTrade rebuilds the client state, and the rebuilt copy must
    // also keep the key out.
    for (int round = 0; round < 2; ++round) {
        hub->InitHqInfo();
        hub->InitClientInfo();
        ASSERT_TRUE(hub->clientinfos() && hub->clientinfos()->qsconfigs);
        const state::JyConfig* entry = hub->clientinfos()->qsconfigs->entry();
        ASSERT_TRUE(entry && entry->jyParams);
        EXPECT_TRUE(entry->jyParams->bodykey.isEmpty());
        // Apart from the key, the copy keeps configured values: ipechourl matches that of a
        // default QsConfig, and qsmc is filled.
        EXPECT_EQ(entry->jyParams->ipechourl, state::QsConfig().entry()->jyParams->ipechourl);
        EXPECT_FALSE(entry->qsmc.isEmpty());
        hub->logoutTrade();   // builds the client state anew
    }
}

TEST_F(HubConstruction, WithoutPassPhraseNoKeyIsSet)
{
    // Strips the bodykey attribute from the sample configuration before building a new hub.
    useConfig(sampleConfig({{QStringLiteral(" bodykey=\"Sim#Trade$001\""), QString()}}));
    trade.bodyKeys.clear();
    remakeHub();
    EXPECT_TRUE(trade.bodyKeys.isEmpty());
}

TEST_F(HubConstruction, HeartbeatSessionIdIsHandedOverOnceWhenNew)
{
    // Zero is ignored before any id is known. A new id is stored and handed over once, repeating
    // it hands nothing over, and a later zero keeps the stored id.
    hub->SetCHBSessionID(0);
    EXPECT_TRUE(trade.sessionIds.isEmpty());
    hub->SetCHBSessionID(0x1122334455667788ULL);
    EXPECT_EQ(hub->inputSave().sessionID, 0x1122334455667788ULL);
    hub->SetCHBSessionID(0x1122334455667788ULL);
    EXPECT_EQ(trade.sessionIds, QList<uint64_t>({0x1122334455667788ULL}));
    hub->SetCHBSessionID(0);
    EXPECT_EQ(hub->inputSave().sessionID, 0x1122334455667788ULL);
}

TEST_F(HubConstruction, RefreshSpans)
{
    EXPECT_EQ(hub->refreshTime(), 10.0f);
    // Zero or negative spans fall back to 10 and spans under 1 become 1; others are kept, for both
    // refreshes.
    for (const auto& [given, taken] : {std::pair{0.0f, 10.0f}, std::pair{-3.0f, 10.0f}, std::pair{0.4f, 1.0f},
                                       std::pair{1.0f, 1.0f}, std::pair{5.5f, 5.5f}}) {
        hub->setRefreshTime(given);
        hub->setSortRefreshTime(given);
        EXPECT_EQ(hub->refreshTime(), taken) << given;
        EXPECT_EQ(hub->sortRefreshTime(), taken) << given;
    }
}

TEST_F(HubConstruction, WriteLogAppendsEveryLine)
{
    EGetDataTestSeam::logcachefile(*hub) = folder.root() + QStringLiteral("/log.txt");
    hub->writeLog(QStringLiteral("first"));
    clock.advance(1000);
    hub->writeLog(QStringLiteral("second"));
    QFile file(hub->logcachefile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line is a stamp, "---/", the text and a carriage return; advancing the clock 1000 ms
    // moves the stamp by one second.
    EXPECT_EQ(file.readAll(), QByteArray("20250303:090000---/first\r20250303:090001---/second\r"));
}

// Lines of 64 KiB, so that a few hundred pass the cap twice.
TEST_F(HubConstruction, TheLogStaysUnderItsCapAndKeepsOneOlderCopy)
{
    EGetDataTestSeam::logcachefile(*hub) = folder.root() + QStringLiteral("/log.txt");
    const QString older = platform::CappedLog::olderPath(hub->logcachefile());
    // Each line is about 65562 bytes: 19 stamp characters, six digits, 65536 padding bytes and the
    // carriage return.
    constexpr int kLines = 150;
    const QString padding(64 * 1024, QLatin1Char('.'));
    for (int i = 0; i < kLines; ++i)
        hub->writeLog(QString::number(i).rightJustified(6, QLatin1Char('0')) + padding);

    const qint64 cap = platform::CappedLog::kDefaultCap;
    EXPECT_LE(QFileInfo(hub->logcachefile()).size(), cap);
    EXPECT_GT(QFileInfo(hub->logcachefile()).size(), 0);
    EXPECT_LE(QFileInfo(older).size(), cap);
    // The older copy was rotated out nearly full, within 70 KiB of the cap, which leaves room for
    // about one line.
    EXPECT_GT(QFileInfo(older).size(), cap - 70 * 1024);
    // Only one older copy is kept.
    EXPECT_FALSE(QFileInfo::exists(older + QStringLiteral(".1")));

    // The older copy ends where the newer file begins; the newest line is last.
    QFile current(hub->logcachefile());
    QFile previous(older);
    ASSERT_TRUE(current.open(QIODevice::ReadOnly) && previous.open(QIODevice::ReadOnly));
    // Splitting on '\r' leaves an empty last element, hence size() - 2 for the last line; number
    // reads the six digits after "---/".
    const QList<QByteArray> newer = current.readAll().split('\r');
    const QList<QByteArray> before = previous.readAll().split('\r');
    ASSERT_GE(newer.size(), 2);
    ASSERT_GE(before.size(), 2);
    const auto number = [](const QByteArray& line) { return line.mid(line.indexOf("---/") + 4, 6).toInt(); };
    EXPECT_EQ(number(newer.at(newer.size() - 2)), kLines - 1);
    // Lines continue across the rotation: the older copy's last number plus one is the current
    // file's first.
    EXPECT_EQ(number(before.at(before.size() - 2)) + 1, number(newer.first()));
}

// Oracle: hand computation over 09:30-11:30 and 13:00-15:00.
TEST_F(HubConstruction, TradingMinutes)
{
    // getNuvMinute gives a 1-based index among 240 trading minutes. For example, 9:31 gives 571 -
    // 570 + 1 = 2. Times before the open give 1, the lunch break stays at 120, 13:00 gives 121,
    // and anything after 15:00 stays at 240.
    const std::pair<std::pair<int, int>, int> minutes[] = {{{0, 0}, 1},     {{9, 30}, 1},    {{9, 31}, 2},
                                                           {{11, 29}, 120}, {{11, 30}, 120}, {{12, 59}, 120},
                                                           {{13, 0}, 121},  {{14, 59}, 240}, {{15, 0}, 240},
                                                           {{23, 59}, 240}};
    for (const auto& [time, index] : minutes)
        EXPECT_EQ(hub->getNuvMinute(time.first, time.second), index) << time.first << ":" << time.second;

    // getMinuteFromFZ counts (bar + 1) × span trading minutes from 570. For example, (0, 1) gives
    // 571, and (0, 60) gives 630. Both (23, 5) and (1, 60) reach 120 minutes, which is shown as
    // 780 rather than 690, and past 240 minutes the result stays at 900.
    const std::pair<std::pair<int, int>, int> bars[] = {{{0, 1}, 571},   {{118, 1}, 689}, {{119, 1}, 780},
                                                        {{120, 1}, 781}, {{239, 1}, 900}, {{300, 1}, 900},
                                                        {{23, 5}, 780},  {{0, 60}, 630},  {{1, 60}, 780}};
    for (const auto& [bar, minute] : bars)
        EXPECT_EQ(hub->getMinuteFromFZ(bar.first, bar.second), minute) << bar.first << "/" << bar.second;
}

state::StockInfo namedStock(int32_t setcode, const char* code, const char* name)
{
    return state::StockInfo{setcode, QString::fromUtf8(code), QString::fromUtf8(name), QStringLiteral("XXXX")};
}

TEST_F(HubConstruction, CodeListWalks)
{
    // The Shenzhen list also holds 600000 under another name, so a lookup by code must pick the
    // list by setcode.
    EGetDataTestSeam::codeLists(*hub).sz.entries = {namedStock(0, "000001", "平安银行"), namedStock(0, "000002", "万科A"), namedStock(0, "600000", "深同码")};
    EGetDataTestSeam::codeLists(*hub).sh.entries = {namedStock(1, "600000", "浦发银行"), namedStock(1, "600004", "白云机场"), namedStock(1, "600006", "东风汽车")};
    EGetDataTestSeam::codeLists(*hub).sz.announced = 3;
    EGetDataTestSeam::codeLists(*hub).sh.announced = 3;

    // Walks wrap at the ends of a list. A code missing from the chosen list gives null, and so
    // does setcode 2.
    EXPECT_EQ(hub->searchNextStockInfo(QStringLiteral("600006"), 1)->gpcode, QStringLiteral("600000"));
    EXPECT_EQ(hub->searchNextStockInfo(QStringLiteral("600000"), 1)->gpcode, QStringLiteral("600004"));
    EXPECT_EQ(hub->searchPreStockInfo(QStringLiteral("600000"), 1)->gpcode, QStringLiteral("600006"));
    EXPECT_EQ(hub->searchPreStockInfo(QStringLiteral("000002"), 0)->gpcode, QStringLiteral("000001"));
    EXPECT_FALSE(hub->searchNextStockInfo(QStringLiteral("000001"), 1));
    EXPECT_FALSE(hub->searchPreStockInfo(QStringLiteral("600004"), 0));
    EXPECT_FALSE(hub->searchNextStockInfo(QStringLiteral("000001"), 2));

    EXPECT_EQ(hub->searchStockName(QStringLiteral("600000"), 1), QStringLiteral("浦发银行"));
    EXPECT_EQ(hub->searchStockName(QStringLiteral("600000"), 0), QStringLiteral("深同码"));
    // An unknown code gives an empty name.
    EXPECT_EQ(hub->searchStockName(QStringLiteral("600009"), 1), QStringLiteral(""));

    // An announced count beyond the list walks only what the list holds.
    EGetDataTestSeam::codeLists(*hub).sh.announced = 10;
    EXPECT_EQ(hub->searchNextStockInfo(QStringLiteral("600006"), 1)->gpcode, QStringLiteral("600000"));
    EXPECT_EQ(hub->searchPreStockInfo(QStringLiteral("600000"), 1)->gpcode, QStringLiteral("600006"));
    // A count of 2 leaves the third entry out of the walk.
    EGetDataTestSeam::codeLists(*hub).sh.announced = 2;
    EXPECT_EQ(hub->searchNextStockInfo(QStringLiteral("600004"), 1)->gpcode, QStringLiteral("600000"));
    EXPECT_FALSE(hub->searchNextStockInfo(QStringLiteral("600006"), 1));
    EGetDataTestSeam::codeLists(*hub).sh.announced = 0;
    EXPECT_FALSE(hub->searchNextStockInfo(QStringLiteral("600000"), 1));

    // trim drops trailing NUL characters and turns a null string into an empty one.
    EXPECT_EQ(EGetData::trim(QStringLiteral("abc") + QChar(u'\0') + QChar(u'\0')), QStringLiteral("abc"));
    EXPECT_EQ(EGetData::trim(QString()), QStringLiteral(""));
    EXPECT_EQ(EGetData::trim(QStringLiteral("abc")), QStringLiteral("abc"));
}

} // namespace
} // namespace hubtest

/*
 * Checks the EGetData request builders against recorded oracle bodies and fixed lengths, then
 * checks a few fields by their offsets. Each case's lambda builds one body. The loop finds the
 * case's name in markettest::expectedRequests() and compares the bytes and the size. A fixture
 * test then shows that the blocking builders put nothing on the wire: the connection's blocking
 * send fails, neither simulator server accepts a connection, and the blocking readers stay empty.
 */
#include "tests/core/hq_support.h"
#include "tests/core/market_support.h"

#include <functional>

namespace {

using Build = std::function<QByteArray()>;

// Maps a case name, which is also its key in the oracle, to the lambda that builds the body and to
// the length that body must have.
struct BuilderCase {
    const char* name;
    Build build;
    int size;
};

using markettest::kStatusCodes;

TEST(MarketBuilders, BodiesMatchTheOracleByteForByte)
{
    const QHash<QString, QByteArray> expected = markettest::expectedRequests();
    // A path given as raw bytes rather than as a QString, so the oracle compare covers the byte
    // form of the path argument.
    const QByteArray gbPath = QByteArray::fromHex("6631302fd7cac1cf3030303030312e747874");
    // The assert below shows that each of the 28 repeated characters takes three UTF-8 bytes: 4 +
    // 84 + 2 = 90 bytes, which is longer than the 80-byte path field.
    const QString longPath = QStringLiteral("f10/") + QString(28, QChar(0x8D44)) + QStringLiteral("ab");
    ASSERT_EQ(longPath.toUtf8().size(), 90);
    // All three sec_4212 cases are 104 bytes long whatever their path, because the path always
    // fills one fixed field.
    const QList<BuilderCase> cases = {
        {"info_titles", [] { return EGetData::getInfoTitleDataReq(3, 0, 1, "600000", 1, "", ""); }, 74},
        {"info_titles_industry",
         [] { return EGetData::getInfoTitleDataReq(3, 0, 1, "600000", 1, QStringLiteral("电子元件制造业"), ""); }, 74},
        {"info_text", [] { return EGetData::getInfoTextDataReq(1, 0, 100, "info/600000/1.txt"); }, 114},
        {"page_4604", [] { return EGetData::getMultiCurrStockDataReqEx(0, 14, 0, 20, 1); }, 12},
        {"codes_4603", [] { return EGetData::getCombHQReq(kStatusCodes, 8); }, 60},
        {"masked_4618", [] { return EGetData::getCombHQMaskReq("1600000", 0x10, 1); }, 15},
        {"comb_long", [] { return EGetData::getCombDataReqEx("600000", 1, 11, 4, 1, 0, 280, -1, 10, 0, 0); }, 34},
        {"comb_short", [] { return EGetData::getCombDataReq("600000", 1, 9, 4, 1, 0, 280, -1, 10); }, 26},
        {"cat_4211", [] { return EGetData::getF10CFGReq_ALL("600000", 1); }, 14},
        {"cat_4611", [] { return EGetData::getF10CFGReq("600000", 1); }, 14},
        {"sec_4212_ascii", [] { return EGetData::getF10TxtReqEx("600000", 1, 0, QStringLiteral("f10/600000.txt"), 100, 2000); }, 104},
        {"sec_4212_gb", [gbPath] { return EGetData::getF10TxtReqEx("000001", 0, 0, gbPath, 0, 1500); }, 104},
        {"sec_4212_long", [longPath] { return EGetData::getF10TxtReqEx("600000", 1, 0, longPath, 0, 10); }, 104},
        {"sec_4612", [] { return EGetData::getF10TxtReq("600000", 1, 0, "f10/600000.txt", 100, 2000); }, 38},
        {"pyxg_2", [] { return EGetData::getPYXGReq("AB"); }, 12},
        {"pyxg_10", [] { return EGetData::getPYXGReq("ABCDEFGHIJ"); }, 14},
        {"chain_4602", [] { return EGetData::stockChainBody(0, 0, 500, 1); }, 9},
        {"minutes_4606", [] { return EGetData::minuteDataBody("600000", 1); }, 10},
        {"bars_4607", [] { return EGetData::analyseDataBody("600000", 1, 4, 1, 0, 280); }, 18},
        {"ticks_4608", [] { return EGetData::getTickDataReqEx("600000", 1, 0, 20); }, 14},
        {"version_4608", [] { return EGetData::scVersionBody(1, 2, 3); }, 8},
        {"day_4613", [] { return EGetData::getHisMinuteDataReq("600000", 1, 20250303); }, 14},
        {"curr_4605", [] { return EGetData::currStockBody("600000", 1); }, 10},
    };
    for (const BuilderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT rather than EXPECT: a missing oracle name ends the whole test here, so no later
        // compare runs against the empty array that value() returns.
        ASSERT_TRUE(expected.contains(QString::fromLatin1(c.name)));
        const QByteArray body = c.build();
        // Comparing hex strings makes a failure print readable bytes on both sides.
        EXPECT_EQ(body.toHex(), expected.value(QString::fromLatin1(c.name)).toHex());
        // The size is checked as well as the oracle, so an oracle entry recorded at the wrong
        // length fails even when the builder matches it.
        EXPECT_EQ(body.size(), c.size);
    }
}

TEST(MarketBuilders, FieldsThatTheChecksNameDirectly)
{
    // The industry text is cut after its third character, never inside one.
    const QByteArray titles = EGetData::getInfoTitleDataReq(3, 0, 1, "600000", 1, QStringLiteral("电子元件制造业"), "");
    // The industry field is 11 bytes from offset 22. Three 3-byte characters fill 9 bytes and two
    // NULs pad the rest; a fourth character would need 12 bytes and is dropped whole.
    EXPECT_EQ(titles.mid(22, 11), QStringLiteral("电子元").toUtf8() + QByteArray(2, '\0'));
    // The section's offset follows the 80-byte path field.
    const QByteArray section = EGetData::getF10TxtReqEx("600000", 1, 0, QStringLiteral("f10/600000.txt"), 100, 2000);
    EXPECT_EQ(section.mid(12, 14), QByteArray("f10/600000.txt"));
    // The 14-byte path starts at 12 and ends at 26. The remaining 80 - 14 = 66 bytes of the field
    // are zero, so the next field starts at 92.
    EXPECT_EQ(section.mid(26, 66), QByteArray(66, '\0'));
    // The offset 100 is written as 0x64 in little-endian order.
    EXPECT_EQ(section.mid(92, 4), QByteArray::fromHex("64000000"));
    // A 90-byte path is cut to whole characters within the field.
    const QByteArray cut = EGetData::getF10TxtReqEx("600000", 1, 0, QStringLiteral("f10/") + QString(28, QChar(0x8D44)) + "ab", 0, 10);
    // 4 + 25 × 3 = 79 bytes fit within the 80-byte field at 12; a 26th character would need 82
    // bytes.
    EXPECT_EQ(cut.mid(12, 79), (QStringLiteral("f10/") + QString(25, QChar(0x8D44))).toUtf8());
    // Byte 91 = 12 + 79 is the unused last byte of the field and stays NUL.
    EXPECT_EQ(cut.at(91), '\0');
    // The 4617 tick start of -1 goes as FF FF.
    EXPECT_EQ(EGetData::getCombDataReq("600000", 1, 9, 4, 1, 0, 280, -1, 10).right(8), QByteArray::fromHex("09000000ffff0a00"));
}

// The blocking builders hand their bodies to the connection's blocking send,
// which fails without I/O.
class BlockingBuilders : public hqcore::HqFixture {};

TEST_F(BlockingBuilders, SendNothingAndTheirBodiesMatchTheReturningForms)
{
    const QHash<QString, QByteArray> expected = markettest::expectedRequests();
    for (const char* name : {"page_4604", "curr_4605", "minutes_4606", "bars_4607", "ticks_4608", "version_4608",
                             "chain_4602"}) {
        const QByteArray body = expected.value(QString::fromLatin1(name));
        // Each oracle body passed straight to the blocking send returns a negative resultStat, so
        // the hub calls below would fail in the same way.
        EXPECT_LT(comm.sendIt(body, int16_t(body.size())).resultStat, 0) << name;
    }
    hub.getMultiCurrStockDataReq(0, 14, 0, 20, 1);
    hub.getCurrStockReq("600000", 1);
    hub.getMinuteDataReq("600000", 1);
    hub.getAnalyseDataReq("600000", 1, 4, 1, 0, 280);
    hub.getTickDataReq("600000", 1, 0, 20);
    hub.getSCVersionReq(1, 2, 3);
    hub.getStockChainReq(0, 0, 500, 1);
    // The server counts are read only after pump(100), so any send the calls above had queued
    // would have had its chance to arrive.
    pump(100);
    EXPECT_EQ(hq1->connectionsAccepted() + hq2->connectionsAccepted(), 0);
    EXPECT_TRUE(hq1->requests().isEmpty());
    EXPECT_TRUE(comm.getAnsData().isEmpty());
    // With no answer, the blocking readers read nothing.
    hub.getMinuteDataAsn();
    hub.getAnalyseDataAsn();
    EXPECT_TRUE(hub.minute_data().isEmpty());
    EXPECT_TRUE(hub.analyse_data().isEmpty());
    // With nothing received, getStockChainAsn returns 0.
    EXPECT_EQ(hub.getStockChainAsn(), 0);
}

} // namespace

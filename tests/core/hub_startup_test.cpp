/*
 * Tests the market requests the hub builds and how it reads their answers. Requests are compared
 * byte for byte; answers come from fixture files or from frames made by hqcore::answerFrame and
 * wrapped by answerOf. Host base answers set the server clock as a whole-second offset plus
 * per-field differences from the local clock, and reset the code-list counts and entries seen
 * through EGetDataTestSeam::codeLists; code-list pages then fill the sz and sh lists. ManualClock
 * makes every offset exact.
 */
#include "Classes/hq/SoftVerResult.h"
#include "tests/core/hq_support.h"
#include "tests/core/hub_support.h"
#include "tests/core/hub_test_seam.h"
#include "tests/support/LogCapture.h"

#include <QtEndian>
#include <cstring>

namespace hubtest {
namespace {

using HubStartup = HubTest;

TEST_F(HubStartup, RequestBodies)
{
    // The configured HqCode is copied into both host base requests at bytes 3 to 8.
    useConfig(sampleConfig({{QStringLiteral("HqCode=\"100100\""), QStringLiteral("HqCode=\"123456\"")}}));
    hub->InitHqInfo();
    // Oracle: struct.pack('<HB6s5xII', 4200, 8, b'123456', 4000, 4000)
    EXPECT_EQ(hub->getHostBaseDataReqEx().toHex(' '), QByteArray("68 10 08 31 32 33 34 35 36 00 00 00 00 00 a0 0f 00 00 a0 0f 00 00"));
    EXPECT_EQ(hub->getHostBaseDataReq().toHex(' '), QByteArray("f8 11 08 31 32 33 34 35 36 00 00 00 00 00 a0 0f 00 00 a0 0f 00 00"));
    EXPECT_EQ(hub->getSoftVerReq().toHex(' '), QByteArray("0e 12 04 00 04 00 04 00"));
    // Oracle: struct.pack('<Hhhh', 4210, 1, 0, 500)
    EXPECT_EQ(EGetData::getAllStockChainReq(1, 0, 500).toHex(' '), QByteArray("72 10 01 00 00 00 f4 01"));
    EXPECT_EQ(EGetData::getAllStockChainReq(0, 1000, 500).toHex(' '), QByteArray("72 10 00 00 e8 03 f4 01"));
}

TEST_F(HubStartup, DigitsDefaultToZerosWithoutAValidHqCode)
{
    // An absent HqCode, a five-digit one and one holding a letter each fall back to six '0'
    // characters.
    for (const QString& attribute : {QStringLiteral(""), QStringLiteral(" HqCode=\"12345\""), QStringLiteral(" HqCode=\"12a456\"")}) {
        useConfig(sampleConfig({{QStringLiteral(" HqCode=\"100100\""), attribute}}));
        // Without this, InitHqInfo would keep the previous pass's state and code.
        EGetDataTestSeam::setClientInfo(*hub, nullptr);
        hub->InitHqInfo();
        EXPECT_EQ(hub->getHostBaseDataReqEx().mid(3, 6), QByteArray("000000")) << attribute.toStdString();
    }
    EGetDataTestSeam::setClientInfo(*hub, nullptr);
    // With no client state at all the request still carries zeros.
    EXPECT_EQ(hub->getHostBaseDataReq().mid(3, 6), QByteArray("000000"));   // no client state
}

// Local 09:29:58 against the answer's 09:30:00 gives a 2-second offset, split as minute +1 and
// second −58 (30 − 29, 0 − 58); minute of day is 9 × 60 + 30 = 570. The answer also replaces the
// announced counts and clears the received counts and entries filled beforehand.
TEST_F(HubStartup, HostBaseDataSetsTheServerClock)
{
    EGetDataTestSeam::codeLists(*hub).sz.entries = {state::StockInfo{0, QStringLiteral("000001"), {}, {}}};
    EGetDataTestSeam::codeLists(*hub).sh.entries = {state::StockInfo{1, QStringLiteral("600000"), {}, {}}};
    EGetDataTestSeam::codeLists(*hub).sz.received = 7;
    clock.setLocalNow(QDateTime(QDate(2025, 3, 3), QTime(9, 29, 58)));
    const state::HqResultData answer = fixture(QStringLiteral("hub_hostbase_20250303_093000.bin"));
    // Checks the fixture's date and time fields at body offsets 5 and 9, after the 16-byte header,
    // so a changed fixture fails here rather than in the clock checks.
    ASSERT_EQ(answer.resultData.mid(16 + 5, 4).toHex(' '), QByteArray("bf fe 34 01"));
    ASSERT_EQ(answer.resultData.mid(16 + 9, 4).toHex(' '), QByteArray("48 6b 01 00"));
    hub->getHostBaseDataAnsEx(answer);
    EXPECT_EQ(hub->sysYMD(), 20250303);
    EXPECT_EQ(hub->clockOffsetSeconds(), 2);
    EXPECT_EQ(hub->yearDiff(), 0);
    EXPECT_EQ(hub->monthDiff(), 0);
    EXPECT_EQ(hub->dayDiff(), 0);
    EXPECT_EQ(hub->getHourDiff(), 0);
    EXPECT_EQ(hub->getMinuteDiff(), 1);
    EXPECT_EQ(hub->getSecondDiff(), -58);
    EXPECT_EQ(hub->b_yesterday(), 1);
    EXPECT_EQ(EGetDataTestSeam::codeLists(*hub).sz.announced, 1234);
    EXPECT_EQ(EGetDataTestSeam::codeLists(*hub).sh.announced, 1000);
    EXPECT_EQ(EGetDataTestSeam::codeLists(*hub).sz.received, 0);
    EXPECT_EQ(EGetDataTestSeam::codeLists(*hub).sh.received, 0);
    EXPECT_TRUE(EGetDataTestSeam::codeLists(*hub).sz.entries.isEmpty());
    EXPECT_TRUE(EGetDataTestSeam::codeLists(*hub).sh.entries.isEmpty());
    EXPECT_EQ(hub->getServerTime(), QDateTime(QDate(2025, 3, 3), QTime(9, 30)));
    EXPECT_EQ(hub->serverMinuteOfDay(), 570);
}

TEST_F(HubStartup, ServerClockCarriesAcrossMonthAndYearEnds)
{
    // Local 23:59:50 against 00:00:10 on the next day gives 20 seconds, and the server date rolls
    // into the next month.
    clock.setLocalNow(QDateTime(QDate(2025, 1, 31), QTime(23, 59, 50)));
    hub->getHostBaseDataAnsEx(fixture(QStringLiteral("hub_hostbase_20250201_000010.bin")));
    EXPECT_EQ(hub->clockOffsetSeconds(), 20);
    EXPECT_EQ(hub->getServerTime().date(), QDate(2025, 2, 1));
    EXPECT_EQ(hub->sysYMD(), 20250201);

    // A day later the offset still yields the right date, and adding each field difference to the
    // local fields rebuilds the server time.
    clock.advance(24LL * 3600 * 1000);
    EXPECT_EQ(hub->getServerTime().date(), QDate(2025, 2, 2));
    const QDateTime local = clock.localNow();
    const QDate date(local.date().year() + hub->yearDiff(), local.date().month() + hub->monthDiff(),
                     local.date().day() + hub->dayDiff());
    const QTime time(local.time().hour() + hub->getHourDiff(), local.time().minute() + hub->getMinuteDiff(),
                     local.time().second() + hub->getSecondDiff());
    EXPECT_EQ(QDateTime(date, time), QDateTime(QDate(2025, 2, 2), QTime(0, 0, 10)));
    EXPECT_EQ(hub->sysYMD(), 20250201);   // the answer's date, for the refresh loop to compare

    // Differences are taken field by field, so one minute shows as hour +1 and minute −59.
    clock.setLocalNow(QDateTime(QDate(2024, 12, 31), QTime(11, 59, 0)));
    hub->getHostBaseDataAnsEx(fixture(QStringLiteral("hub_hostbase_20241231_120000.bin")));
    EXPECT_EQ(hub->yearDiff(), 0);
    EXPECT_EQ(hub->monthDiff(), 0);
    EXPECT_EQ(hub->dayDiff(), 0);
    EXPECT_EQ(hub->getHourDiff(), 1);
    EXPECT_EQ(hub->getMinuteDiff(), -59);
}

// An answer with a day that does not exist keeps the earlier date and offset and logs one warning,
// yet still takes its counts 77 and 88.
TEST_F(HubStartup, InvalidServerDateKeepsTheClockAndTakesTheCounts)
{
    clock.setLocalNow(QDateTime(QDate(2025, 3, 3), QTime(9, 29, 58)));
    hub->getHostBaseDataAnsEx(fixture(QStringLiteral("hub_hostbase_20250303_093000.bin")));
    testkit::LogCapture warnings;
    hub->getHostBaseDataAnsEx(fixture(QStringLiteral("hub_hostbase_20250230_093000.bin")));
    EXPECT_EQ(hub->sysYMD(), 20250303);
    EXPECT_EQ(hub->clockOffsetSeconds(), 2);
    EXPECT_EQ(warnings.warnings("qelmar.hq").size(), 1);
    EXPECT_EQ(EGetDataTestSeam::codeLists(*hub).sz.announced, 77);
    EXPECT_EQ(EGetDataTestSeam::codeLists(*hub).sh.announced, 88);
}

// A hand-built probe body: date at offset 5, time at 9 and day flag at 13, little-endian; local
// 09:29:00 against 09:30:00 gives 60 seconds.
TEST_F(HubStartup, SiteProbeAnswerSetsTheClockWithItsOwnDayFlag)
{
    clock.setLocalNow(QDateTime(QDate(2025, 3, 3), QTime(9, 29, 0)));
    QByteArray body(14, '\0');
    qToLittleEndian<int32_t>(20250303, body.data() + 5);
    qToLittleEndian<int32_t>(93000, body.data() + 9);
    body[13] = 1;
    hub->getHostBaseDataAns(answerOf(hqcore::answerFrame(1, 1, 4600, body)));
    EXPECT_EQ(hub->sysYMD(), 20250303);
    EXPECT_EQ(hub->clockOffsetSeconds(), 60);
    EXPECT_EQ(hub->b_yesterday(), 1);

    testkit::LogCapture warnings;
    // A 4-byte body cannot hold these fields, so the clock is kept and one warning logged.
    hub->getHostBaseDataAns(answerOf(hqcore::answerFrame(1, 1, 4600, QByteArray(4, '\0'))));
    EXPECT_EQ(hub->sysYMD(), 20250303);
    EXPECT_EQ(hub->clockOffsetSeconds(), 60);
    EXPECT_EQ(warnings.warnings("qelmar.hq").size(), 1);
}

// Three records split two to sz and one to sh by setcode; a three-letter spell keeps the trailing
// NUL of its four-byte field.
TEST_F(HubStartup, CodeListPages)
{
    EXPECT_EQ(hub->getAllStockChainAsn(fixture(QStringLiteral("hub_codes_3.bin"))), 3);
    ASSERT_EQ(EGetDataTestSeam::codeLists(*hub).sz.entries.size(), 2);
    ASSERT_EQ(EGetDataTestSeam::codeLists(*hub).sh.entries.size(), 1);
    const state::StockInfo& pingan = EGetDataTestSeam::codeLists(*hub).sz.entries.at(0);
    EXPECT_EQ(pingan.setcode, 0);
    EXPECT_EQ(pingan.gpcode, QStringLiteral("000001"));
    EXPECT_EQ(EGetData::trim(pingan.gpname), QStringLiteral("平安银行"));
    EXPECT_EQ(pingan.gpspell, QStringLiteral("PAYH"));
    EXPECT_EQ(EGetDataTestSeam::codeLists(*hub).sh.entries.at(0).gpcode, QStringLiteral("600000"));
    EXPECT_EQ(EGetDataTestSeam::codeLists(*hub).sh.entries.at(0).gpname, QStringLiteral("浦发银行"));
    EXPECT_EQ(EGetDataTestSeam::codeLists(*hub).sz.entries.at(1).gpname, QStringLiteral("万科A"));
    EXPECT_EQ(EGetDataTestSeam::codeLists(*hub).sz.entries.at(1).gpspell, QStringLiteral("WKA") + QChar(u'\0'));

    struct Case {
        const char* file;
        int32_t read;
    };
    // Each returns the number of entries actually stored: none, the two whole records of a cut
    // page, and none.
    for (const Case& c : {Case{"hub_codes_0.bin", 0}, Case{"hub_codes_3_cut.bin", 2}, Case{"hub_codes_ffff.bin", 0}}) {
        EGetDataTestSeam::codeLists(*hub).sz.entries.clear();
        EGetDataTestSeam::codeLists(*hub).sh.entries.clear();
        EXPECT_EQ(hub->getAllStockChainAsn(fixture(QString::fromLatin1(c.file))), c.read) << c.file;
        EXPECT_EQ(EGetDataTestSeam::codeLists(*hub).sz.entries.size() + EGetDataTestSeam::codeLists(*hub).sh.entries.size(), c.read) << c.file;
    }

    EGetDataTestSeam::codeLists(*hub).sz.entries.clear();
    EXPECT_EQ(hub->getAllStockChainAsn(fixture(QStringLiteral("hub_codes_badname.bin"))), 1);
    ASSERT_EQ(EGetDataTestSeam::codeLists(*hub).sz.entries.size(), 1);
    EXPECT_EQ(EGetDataTestSeam::codeLists(*hub).sz.entries.at(0).gpcode, QStringLiteral("000003"));
}

// One 30-byte record after a count of 1: code at offset 2, 8-byte name at 10, spell at 26; the
// name stops at its first NUL and is used whole when it has none.
TEST_F(HubStartup, ACodeListNameEndsAtItsFirstNul)
{
    struct Case {
        QByteArray field;
        QString name;
    };
    const Case cases[] = {
        {QByteArray("\xba\xe3\xc9\xfa" "ETF\0", 8), QStringLiteral("恒生ETF")},
        {QByteArray("\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0", 8), QStringLiteral("浦发银行")},
        {QByteArray("AB\0CD\0\0\0", 8), QStringLiteral("AB")},
        {QByteArray(8, '\0'), QString()},
    };
    for (const Case& c : cases) {
        QByteArray record(30, '\0');
        std::memcpy(record.data() + 2, "159920", 6);
        std::memcpy(record.data() + 10, c.field.constData(), 8);
        std::memcpy(record.data() + 26, "HSET", 4);
        EGetDataTestSeam::codeLists(*hub).sz.entries.clear();
        ASSERT_EQ(hub->getAllStockChainAsn(answerOf(hqcore::answerFrame(1, 1, 4210, QByteArray("\x01\x00", 2) + record))), 1);
        EXPECT_EQ(EGetDataTestSeam::codeLists(*hub).sz.entries.at(0).gpname, c.name) << c.field.toHex().constData();
    }
}

// The fixtures give status, major, minor and quit flag as text; a default-constructed answer gives
// "0" for all four.
TEST_F(HubStartup, VersionAnswer)
{
    struct Case {
        state::HqResultData answer;
        QStringList texts;
    };
    state::HqResultData failure;
    const Case cases[] = {
        {fixture(QStringLiteral("hub_softver.bin")), {"1", "3", "2", "1"}},
        {fixture(QStringLiteral("hub_softver_quit_ff.bin")), {"1", "3", "2", "-1"}},
        {failure, {"0", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        SoftVerResult result;
        EGetData::getSoftVerAns(c.answer, result);
        EXPECT_EQ(QStringList({result.RESULTSTAT, result.MAJORVER, result.MINORVER, result.QUITFLAG}), c.texts);
    }
}

} // namespace
} // namespace hubtest

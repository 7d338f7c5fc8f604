// Start-up functions and the server clock of the market simulator.
#include "hq_test_support.h"

#include "platform/TextCodec.h"
#include "tools/sim/SecurityData.h"

using namespace hqtest;

namespace {

// Loads the default security data file afresh on each call and counts the entries whose market
// equals the argument.
int fileCount(int market)
{
    const auto list = sim::SecurityData::load(sim::SecurityData::defaultPath(), nullptr);
    EXPECT_TRUE(list);
    int n = 0;
    for (const sim::Security& s : *list)
        n += s.market == market;
    return n;
}

// Asks for code-list pages of 500 starting at the count received so far, and returns each page's
// size. It stops once total is reached or a page reports zero or fewer records; for example, 1234
// gives 500, 500, 234.
QList<int> pageSizes(HqServerTest& t, const std::function<QByteArray(const QByteArray&)>& ask, int market, int total)
{
    QList<int> sizes;
    for (int got = 0; got < total;) {
        const int n = sim::HqReader(ask(req::codeList(market, got, 500))).i16(0);
        if (n <= 0)
            break;
        sizes.append(n);
        got += n;
    }
    (void)t;
    return sizes;
}

class HqStartupTest : public HqServerTest {
protected:
    // Every test here starts at 9:30 server time, which is why the host base reports the time as
    // 93000.
    HqStartupTest() { at(QTime(9, 30)); }
    std::function<QByteArray(const QByteArray&)> asker()
    {
        return [this](const QByteArray& b) { return ask(b); };
    }
};

} // namespace

// The host-base body is 67 bytes: the date as an int at offset 5, the time as HHMMSS at 9, the day
// flag at 45, and the counts of markets 0 and 1 at 63 and 65.
TEST_F(HqStartupTest, HostBaseDataCarriesTheClockTheFlagAndTheCounts)
{
    const QByteArray body = ask(req::hostBase());
    const sim::HqReader r(body);
    ASSERT_EQ(body.size(), 67);
    EXPECT_EQ(r.i32(5), 20240315);
    EXPECT_EQ(r.i32(9), 93000);
    EXPECT_EQ(int8_t(r.u8(45)), 0);
    EXPECT_EQ(r.i16(63), fileCount(0));
    EXPECT_EQ(r.i16(65), fileCount(1));

    // Advancing the manual clock by 61 s moves the server time from 9:30:00 to 9:31:01, so the
    // time field reads 93101.
    clock.advance(61000);
    server->setDayFlag(1);
    const QByteArray later = ask(req::hostBase());
    EXPECT_EQ(sim::HqReader(later).i32(9), 93101);
    EXPECT_EQ(int8_t(later[45]), 1);

    // The 4600 form answers with a short 14-byte body carrying the same date and time, with the
    // day flag at offset 13.
    const QByteArray probe = ask(req::hostBase(4600));
    ASSERT_EQ(probe.size(), 14);
    EXPECT_EQ(sim::HqReader(probe).i32(5), 20240315);
    EXPECT_EQ(sim::HqReader(probe).i32(9), 93101);
    EXPECT_EQ(int8_t(probe[13]), 1);
    EXPECT_EQ(ask(QByteArray::fromHex("0E12040004000400")), QByteArray(5, '\0'));
}

// After a 2-byte count, each 30-byte record holds the market, a 6-byte code, two zero bytes, an
// 8-byte GB18030 name, eight zero bytes and 4 bytes of initials. A page that starts at the count
// returns a zero count and no records.
TEST_F(HqStartupTest, CodeListPagesHoldOneMarketsRecords)
{
    const QByteArray body = ask(req::codeList(1, 0, 500));
    const sim::HqReader r(body);
    const int n = r.i16(0);
    ASSERT_EQ(n, fileCount(1));
    ASSERT_EQ(body.size(), 2 + 30 * n);
    for (int i = 0; i < n; ++i) {
        const int at = 2 + 30 * i;
        EXPECT_EQ(r.i16(at), 1);
        const sim::Security* s = server->market().find(1, r.bytes(at + 2, 6));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(r.bytes(at + 8, 2), QByteArray(2, '\0'));
        EXPECT_EQ(platform::TextCodec::decodeGb18030(r.text(at + 10, 8)).value_or(QString()), s->name);
        EXPECT_EQ(r.bytes(at + 18, 8), QByteArray(8, '\0'));
        EXPECT_EQ(r.text(at + 26, 4), s->initials);
    }
    EXPECT_EQ(ask(req::codeList(1, n, 500)), QByteArray::fromHex("0000"));
}

TEST_F(HqStartupTest, PaddedListsPageInFiveHundreds)
{
    // Padding grows the lists with generated securities, named from the checked prefix with
    // initials MN, appended after the file's entries and numbered from 0001. The host base then
    // reports the padded counts.
    server->padCodeLists(1234, 1000);
    const QByteArray base = ask(req::hostBase());
    EXPECT_EQ(sim::HqReader(base).i16(63), 1234);
    EXPECT_EQ(sim::HqReader(base).i16(65), 1000);
    EXPECT_EQ(pageSizes(*this, asker(), 0, 1234), (QList<int>{500, 500, 234}));
    EXPECT_EQ(pageSizes(*this, asker(), 1, 1000), (QList<int>{500, 500}));
    const sim::Security& padded = server->market().codeList(0).last();
    EXPECT_TRUE(padded.name.startsWith(QStringLiteral("模拟")));
    EXPECT_EQ(padded.initials, QByteArray("MN"));
    EXPECT_EQ(server->market().codeList(0).at(fileCount(0)).name, QStringLiteral("模拟0001"));
}

// Announced counts only change what the host base reports. A page requested from the real list
// length still returns zero records.
TEST_F(HqStartupTest, AnnouncedCountsCanExceedTheList)
{
    const int n = fileCount(0);
    server->announceCounts(n + 5, fileCount(1));
    EXPECT_EQ(sim::HqReader(ask(req::hostBase())).i16(63), n + 5);
    EXPECT_EQ(sim::HqReader(ask(req::codeList(0, n, 500))).i16(0), 0);
}

// Names are limited to 8 bytes. The six-character name is refused with an error that mentions the
// limit, while the four-character name is accepted.
TEST(HqSecurityDataTest, RefusesNamesLongerThanEightBytes)
{
    QString error;
    EXPECT_FALSE(sim::SecurityData::parse("1\t600000\t浦发银行股份\tPFYH\tstock\t100\t100\t6\n", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("8 bytes")));
    EXPECT_TRUE(sim::SecurityData::parse("1\t600000\t浦发银行\tPFYH\tstock\t100\t100\t6\n", &error));
}

// Requires at least 200 securities, the listed index codes in both markets, at least one ST name
// and one N-prefixed name, and no codes starting with 58 in market 1 or 03 in market 0.
TEST(HqSecurityDataTest, DataFileHoldsTheSecuritiesTheViewsNeed)
{
    const auto list = sim::SecurityData::load(sim::SecurityData::defaultPath(), nullptr);
    ASSERT_TRUE(list);
    EXPECT_GE(list->size(), 200);
    const auto has = [&](int market, const char* code) {
        return std::any_of(list->begin(), list->end(), [&](const sim::Security& s) { return s.market == market && s.code == code; });
    };
    for (const char* code : {"999999", "999998", "999997", "000001", "000300"}) {
        EXPECT_TRUE(has(1, code)) << code;
    }
    for (const char* code : {"399001", "399002", "399003", "399005", "399006"}) {
        EXPECT_TRUE(has(0, code)) << code;
    }
    EXPECT_TRUE(std::any_of(list->begin(), list->end(), [](const sim::Security& s) { return s.name.contains(QStringLiteral("ST")); }));
    EXPECT_TRUE(std::any_of(list->begin(), list->end(), [](const sim::Security& s) { return s.name.startsWith(QLatin1Char('N')); }));
    EXPECT_FALSE(std::any_of(list->begin(), list->end(), [](const sim::Security& s) {
        return (s.market == 1 && s.code.startsWith("58")) || (s.market == 0 && s.code.startsWith("03"));
    }));
}

// Company data, information titles and texts, and the single-kind
// functions of the market simulator.
#include "hq_test_support.h"

#include "platform/TextCodec.h"

using namespace hqtest;

namespace {

// Function, market, code, a zero word, the path, then offset, length and two zero words. Function
// 4212 sends the path in a fixed 80-byte field; any other function sends it bare.
QByteArray sectionRequest(uint16_t function, int market, const QByteArray& code, const QByteArray& path, uint32_t offset, uint32_t length)
{
    sim::HqWriter w;
    w.u16(function).u16(uint16_t(market)).raw(code).u16(0);
    if (function == 4212)
        w.fixed(path, 80);
    else
        w.raw(path);
    w.u32(offset).u32(length).u16(0).u16(0);
    return w.bytes();
}

// Function, market, code and two zero words.
QByteArray catalogueRequest(uint16_t function, int market, const QByteArray& code)
{
    sim::HqWriter w;
    w.u16(function).u16(uint16_t(market)).raw(code).u16(0).u16(0);
    return w.bytes();
}

// Kind, start, count, market, the code in an 11-byte field, then 52 zero bytes.
QByteArray titleRequest(int kind, int start, int count, int market, const QByteArray& code)
{
    sim::HqWriter w;
    w.u16(4630).u8(uint8_t(kind)).i32(start).i16(int16_t(count)).i16(int16_t(market)).fixed(code, 11).zeros(11).zeros(11).zeros(30);
    return w.bytes();
}

// A zero word, start, count and the file name in a fixed 100-byte field.
QByteArray textRequest(const QByteArray& name, int start, int count)
{
    sim::HqWriter w;
    w.u16(4631).i32(0).i32(start).i32(count).fixed(name, 100);
    return w.bytes();
}

} // namespace

TEST_F(HqServerTest, CompanyDataCatalogueAndSections)
{
    const QByteArray body = ask(catalogueRequest(4211, 1, "600000"));
    const sim::HqReader r(body);
    const int n = r.i16(0);
    ASSERT_GT(n, 0);
    // A 2-byte count and 152-byte entries: a 64-byte title, an 80-byte path, then offset at 144
    // and length at 148.
    ASSERT_EQ(body.size(), 2 + 152 * n);
    int expectedOffset = 0;
    bool sawEmpty = false, sawMarkup = false;
    for (int k = 0; k < n; ++k) {
        const int at = 2 + 152 * k;
        // Title and path must each end with a zero byte inside their fields.
        EXPECT_GE(r.bytes(at, 64).indexOf('\0'), 0);
        EXPECT_GE(r.bytes(at + 64, 80).indexOf('\0'), 0);
        const QByteArray path = r.text(at + 64, 80);
        const int offset = r.i32(at + 144);
        const int length = r.i32(at + 148);
        // Sections are contiguous: the first starts at 0 and each starts where the previous one
        // ends.
        EXPECT_EQ(offset, expectedOffset);
        expectedOffset = offset + length;
        const QByteArray text = ask(sectionRequest(4212, 1, "600000", path, uint32_t(offset), uint32_t(length)));
        const sim::HqReader t(text);
        // Section reply: ten zero bytes, the length at byte 10, then the text, which must equal
        // that slice of the stored file.
        EXPECT_EQ(text.left(10), QByteArray(10, '\0'));
        EXPECT_EQ(t.i16(10), length);
        EXPECT_EQ(text.size(), 12 + length);
        const std::optional<QByteArray> file = server->market().f10File(path);
        ASSERT_TRUE(file);
        EXPECT_EQ(text.mid(12), file->mid(offset, length));
        // The catalogue must include at least one empty section and one holding markup.
        sawEmpty |= length == 0;
        sawMarkup |= text.mid(12) == "<b>x</b>";

        const QByteArray old = ask(sectionRequest(4612, 1, "600000", path, uint32_t(offset), uint32_t(length)));
        // Function 4612 answers with the same bytes as 4212.
        EXPECT_EQ(old, text);
    }
    EXPECT_TRUE(sawEmpty);
    EXPECT_TRUE(sawMarkup);

    const QByteArray shortForm = ask(catalogueRequest(4611, 1, "600000"));
    EXPECT_EQ(sim::HqReader(shortForm).i16(0), n);
    // The short catalogue lists the same sections in 100-byte entries.
    EXPECT_EQ(shortForm.size(), 2 + 100 * n);
    // An unknown path gives the bare 12-byte head with length 0.
    EXPECT_EQ(ask(sectionRequest(4212, 1, "600000", "f10/none.txt", 0, 10)), QByteArray(12, '\0'));
}

TEST_F(HqServerTest, CompanyDataSpecialSecurities)
{
    EXPECT_EQ(sim::HqReader(ask(catalogueRequest(4211, 1, sim::HqMarket::kManySectionsCode))).i16(0), 20);
    // With no sections the reply is only the zero count.
    EXPECT_EQ(ask(catalogueRequest(4211, 0, sim::HqMarket::kNoSectionsCode)), QByteArray::fromHex("0000"));

    const QByteArray body = ask(catalogueRequest(4211, 0, sim::HqMarket::kGbPathCode));
    const QByteArray gbPath = sim::HqReader(body).text(2 + 64, 80);
    const int length = sim::HqReader(body).i32(2 + 148);
    ASSERT_TRUE(platform::TextCodec::decodeGb18030(gbPath));
    const QByteArray utf8Path = platform::TextCodec::decodeGb18030(gbPath)->toUtf8();
    ASSERT_NE(utf8Path, gbPath);
    // Paths are matched byte for byte: the GB18030 bytes find the section, while the same path in
    // UTF-8 gets length 0.
    EXPECT_EQ(sim::HqReader(ask(sectionRequest(4212, 0, sim::HqMarket::kGbPathCode, gbPath, 0, uint32_t(length)))).i16(10), length);
    EXPECT_EQ(sim::HqReader(ask(sectionRequest(4212, 0, sim::HqMarket::kGbPathCode, utf8Path, 0, uint32_t(length)))).i16(10), 0);

    // Titles of the old catalogue are cut at a character boundary.
    const QByteArray many = ask(catalogueRequest(4611, 1, sim::HqMarket::kManySectionsCode));
    for (int k = 0; k < 20; ++k) {
        const QByteArray title = many.mid(2 + 100 * k, 12);
        EXPECT_TRUE(platform::TextCodec::decodeGb18030(sim::HqReader(title).text(0, 12))) << k;
    }
}

TEST_F(HqServerTest, InformationTitlesAndTexts)
{
    const QByteArray body = ask(titleRequest(3, 0, 1, 1, "600000"));
    const sim::HqReader r(body);
    // Ten head bytes and one 372-byte title record: total titles as i32 at 0, count at 8, and the
    // URL at bytes 171 to 371 of the record.
    ASSERT_EQ(body.size(), 10 + 372);
    EXPECT_GE(r.i32(0), 1);
    EXPECT_EQ(r.i16(8), 1);
    const QByteArray url = r.text(10 + 171, 201);
    EXPECT_TRUE(url.startsWith("info/600000/"));
    const std::optional<QByteArray> file = server->market().infoText(url);
    ASSERT_TRUE(file);
    const QByteArray text = ask(textRequest(url, 0, 100000));
    // Text reply: the full file size at byte 0, the returned length at 4, the text from 8.
    EXPECT_EQ(sim::HqReader(text).u32(0), uint32_t(file->size()));
    EXPECT_EQ(sim::HqReader(text).i32(4), file->size());
    EXPECT_EQ(text.mid(8), *file);
    // Start and count select a slice, here 10 bytes from byte 4.
    const QByteArray part = ask(textRequest(url, 4, 10));
    EXPECT_EQ(sim::HqReader(part).i32(4), 10);
    EXPECT_EQ(part.mid(8), file->mid(4, 10));
    // An unknown name returns length 0.
    EXPECT_EQ(sim::HqReader(ask(textRequest("info/none.txt", 0, 10))).i32(4), 0);

    const sim::Security* without = nullptr;
    for (const sim::Security& s : server->market().codeList(0))
        if (!without && server->market().infoTitles(s).isEmpty())
            without = &s;
    ASSERT_NE(without, nullptr);
    const QByteArray none = ask(titleRequest(3, 0, 1, 0, without->code));
    // A security without titles gets ten zero bytes.
    EXPECT_EQ(none, QByteArray(10, '\0'));
}

TEST_F(HqServerTest, SingleKindFunctionsMatchTheCombinedOne)
{
    const QByteArray combined = ask(req::combined(1, "600000", 0x02));
    // Each single-kind reply equals the matching part of the combined reply with its 4-byte head
    // cut off.
    EXPECT_EQ(ask(req::security(4606, 1, "600000")), combined.mid(4));

    sim::HqWriter bars;
    bars.u16(4607).u16(1).raw("600000").u16(4).u16(1).u16(0).u16(10);
    const QByteArray plain = ask(bars.bytes());
    EXPECT_EQ(plain.size(), 2 + 32 * 10);
    // The plain bar reply has a 2-byte count and 32-byte bars but no offset field, so it matches
    // the combined body from byte 8, past head, count and offset.
    EXPECT_EQ(plain.mid(2), ask(req::combined(1, "600000", 0x04, 4, 0, 10)).mid(8));

    sim::HqWriter ticks;
    ticks.u16(4608).u16(1).raw("600000").u16(0xFFFF).u16(7);
    EXPECT_EQ(ask(ticks.bytes()), ask(req::combined(1, "600000", 0x08, 4, 0, 0, 0xFFFF, 7)).mid(4));
    server->setVersion(3, 2, 1);
    // The version reply carries the three numbers just set.
    EXPECT_EQ(ask(QByteArray::fromHex("0012010003000200")), QByteArray::fromHex("0300020001000000"));
}

TEST_F(HqServerTest, FinanceDatesGoOutAsWholeNumbers)
{
    // Above 2^24 a float holds even numbers only: 20231231 would go out as 20231232.
    ASSERT_NE(int32_t(float(20231231)), 20231231);
    const QByteArray body = ask(req::combined(1, "600000", 0x20));
    ASSERT_EQ(body.size(), 4 + 170);
    const sim::HqReader finance(body);
    EXPECT_EQ(finance.i32(4 + 42), 20231231);  // J_gxrq
    EXPECT_EQ(finance.i32(4 + 46), 20100104);  // J_start
}

TEST_F(HqServerTest, DayPointsSearchAndChain)
{
    const auto day = [&](uint32_t date) {
        sim::HqWriter w;
        w.u16(4613).u16(1).raw("600000").u32(date);
        return ask(w.bytes());
    };
    const QByteArray thursday = day(20240314);
    EXPECT_EQ(sim::HqReader(thursday).u32(0), 20240314u);
    // A full day before the server day has 240 points of 14 bytes after a 4-byte date echo and a
    // 2-byte count.
    EXPECT_EQ(sim::HqReader(thursday).i16(4), 240);
    EXPECT_EQ(thursday.size(), 6 + 240 * 14);
    // The server day has only the points so far; a weekend day and a day after the server day have
    // none.
    EXPECT_EQ(sim::HqReader(day(20240315)).i16(4), 31);
    EXPECT_EQ(sim::HqReader(day(20240310)).i16(4), 0);
    EXPECT_EQ(sim::HqReader(day(20240318)).i16(4), 0);

    // An 8-byte query padded with zeros.
    const QByteArray hits = ask(QByteArray::fromHex("08123200") + "PF" + QByteArray(6, '\0'));
    const int n = sim::HqReader(hits).i16(0);
    ASSERT_GT(n, 0);
    EXPECT_LE(n, 50);
    // Up to 50 hits of 19 bytes each, whose bytes 15 to 18 start with the query.
    EXPECT_EQ(hits.size(), 2 + 19 * n);
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(hits.mid(2 + 19 * i + 15, 4).startsWith("PF")) << i;
    }
    const QByteArray lower = ask(QByteArray::fromHex("08123200") + "pf" + QByteArray(6, '\0'));
    // Matching ignores case.
    EXPECT_EQ(lower, hits);
    const QByteArray sixes = ask(QByteArray::fromHex("08123200") + "6" + QByteArray(7, '\0'));
    // A query matching more than 50 securities gets exactly 50.
    EXPECT_EQ(sim::HqReader(sixes).i16(0), 50);

    const QByteArray chain = ask(QByteArray::fromHex("FA1100000000F40101"));
    const int entries = sim::HqReader(chain).i16(0);
    EXPECT_GT(entries, 0);
    EXPECT_LE(entries, 500);
    // A count between 1 and 500, then that many 2-byte entries, all zero.
    EXPECT_EQ(chain.mid(2), QByteArray(2 * entries, '\0'));
}

TEST_F(HqServerTest, UnknownFunctionsGetEmptyBodiesUnderTheirOwnNumbers)
{
    RawClient client(server->port());
    for (uint16_t function : {4601, 4999}) {
        sim::HqWriter w;
        w.u16(function);
        // Each raw frame must be answered under the function number it asked with, and with an
        // empty body.
        client.send(frameRequest(2, 5, w.bytes()));
        const auto a = client.answer();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->function, function);
        EXPECT_EQ(a->wireLength, 0);
    }
}

TEST_F(HqServerTest, UnknownCodeGetsAZeroQuoteAndZeroCounts)
{
    const QByteArray body = ask(req::combined(1, "123456", 0x4F, 4, 0, 280, 0xFFFF, 20));
    const sim::HqReader r(body);
    // The reply echoes the kind mask.
    EXPECT_EQ(r.u32(0), 0x4Fu);
    EXPECT_EQ(r.get<float>(4 + 8 + 16), 0.0f);  // closeP
    // Every section after the 165 bytes that follow the head carries a zero count, and the body
    // ends 14 bytes past that point.
    int at = 4 + 165;
    EXPECT_EQ(r.i16(at), 0);       // minute points
    EXPECT_EQ(r.i16(at + 2), 0);   // bars, no offset after a zero count
    EXPECT_EQ(r.i16(at + 4), 0);   // ticks
    EXPECT_EQ(r.u32(at + 8), 0u);  // ticks of the day
    EXPECT_EQ(r.i16(at + 12), 0);  // capital changes
    EXPECT_EQ(body.size(), at + 14);
}

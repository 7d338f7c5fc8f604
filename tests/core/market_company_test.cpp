/*
 * Tests the F10 catalogue and section readers in both their forms, and the information title and
 * text readers. The helpers entry and title write fixed-width records with Bytes::fixed. The tests
 * show which text fields stop at a NUL and which keep their padding, which readers append and
 * which replace, and what happens with counts or lengths that are zero, negative or longer than
 * the body.
 */
#include "Classes/hq/InfoTextResult.h"
#include "Classes/hq/InfoTitleResult.h"
#include "Classes/hub/EGetData.h"
#include "tests/core/hub_test_seam.h"
#include "tests/core/market_support.h"

using markettest::answer;
using markettest::Bytes;

namespace {

const QByteArray kTwoChars = QByteArray::fromHex("d7cac1cf");   // 资料
const QByteArray kGbPath = QByteArray::fromHex("6631302fd7cac1cf3030303030312e747874");

// One catalogue entry of 64 + 80 + 4 + 4 = 152 bytes.
Bytes& entry(Bytes& b, const QByteArray& title, const QByteArray& path, int32_t offset, int32_t length)
{
    return b.fixed(title, 64).fixed(path, 80).i32(offset).i32(length);
}

// Reads into a list that defaults to empty but may be passed in, so appending can be tested.
QList<state::F10Title_Unit> catalogue(const QByteArray& body, QList<state::F10Title_Unit> list = {})
{
    EGetData::getF10CFGAsn_ALL(answer(body), list);
    return list;
}

TEST(MarketCompany, CatalogueTitles)
{
    Bytes b;
    b.i16(3);
    entry(b, kTwoChars, "f10/600000.txt", 0, 100);
    entry(b, QByteArray(64, 'A'), "f10/600000.txt", 100, 200);
    // The title starts with a lone 0x80 byte, which comes out as an empty title. The path bytes
    // are kept both raw and as text.
    entry(b, QByteArray::fromHex("80") + QByteArray(10, 'x'), kGbPath, 300, 400);
    const QList<state::F10Title_Unit> list = catalogue(b.data);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).sTitle, QStringLiteral("资料"));
    EXPECT_EQ(list.at(1).sTitle, QString(64, QChar(u'A')));
    EXPECT_EQ(list.at(2).sTitle, QString());
    EXPECT_EQ(list.at(2).sFilePathBytes, kGbPath);
    EXPECT_EQ(list.at(2).sFilePath, QStringLiteral("f10/资料000001.txt"));
    EXPECT_EQ(list.at(0).sFilePath, QStringLiteral("f10/600000.txt"));
    EXPECT_EQ(list.at(0).sFilePathBytes, QByteArray("f10/600000.txt"));
    EXPECT_EQ(list.at(2).nOffset, 300);
    EXPECT_EQ(list.at(2).nLength, 400);
    // Reading twice keeps both sets.
    EXPECT_EQ(catalogue(b.data, list).size(), 6);
    for (int16_t count : {int16_t(0), int16_t(-5)})
        EXPECT_TRUE(catalogue(Bytes().i16(count).raw(b.data.mid(2)).data).isEmpty()) << count;
    // A path of 80 bytes without a NUL is taken whole.
    Bytes full;
    entry(full.i16(1), "t", QByteArray(80, 'p'), 0, 0);
    // A path field with no NUL keeps all 80 bytes.
    EXPECT_EQ(catalogue(full.data).value(0).sFilePathBytes.size(), 80);
}

TEST(MarketCompany, SectionText)
{
    QByteArray text(100, 'a');
    text[39] = '\0';
    // Ten header bytes, then an i16 length, then the text. The text ends at the NUL at index 39,
    // giving 39 characters.
    EXPECT_EQ(EGetData::getF10TxtAsnEx(answer(Bytes().zeros(10).i16(100).raw(text).data)), QString(39, QChar(u'a')));
    // A length beyond the body gives what is there.
    EXPECT_EQ(EGetData::getF10TxtAsnEx(answer(Bytes().zeros(10).i16(500).raw(kTwoChars).data)), QStringLiteral("资料"));
    for (int16_t length : {int16_t(0), int16_t(-1)})
        EXPECT_EQ(EGetData::getF10TxtAsnEx(answer(Bytes().zeros(10).i16(length).raw("abc").data)), QString()) << length;
}

TEST(MarketCompany, OlderCatalogueAndSection)
{
    EGetData hub(nullptr, nullptr);
    Bytes b;
    b.i16(2);
    // The older entry is 12 + 80 + 4 + 4 = 100 bytes. A 12-byte title with no NUL is taken whole.
    b.fixed(QByteArray(12, 'T'), 12).fixed("f10/a.txt", 80).i32(1).i32(2);
    b.fixed(kTwoChars, 12).fixed("f10/b.txt", 80).i32(3).i32(4);
    // A stale entry is added first; the count of 2 afterwards shows this reader replaces the list
    // rather than appending.
    EGetDataTestSeam::f10title_data(hub).append(state::F10Title_Unit{});
    hub.getF10CFGAsn(answer(b.data));
    ASSERT_EQ(hub.f10title_data().size(), 2);
    EXPECT_EQ(hub.f10title_data().at(0).sTitle, QString(12, QChar(u'T')));
    // Older titles keep their padding: 4 bytes of text plus 8 NULs.
    EXPECT_EQ(hub.f10title_data().at(1).sTitle, QStringLiteral("资料") + QString(8, QChar(0)));
    EXPECT_EQ(hub.f10title_data().at(1).nLength, 4);
    // The old section text is its L bytes whole.
    const QByteArray text = QByteArray("ab") + QByteArray(1, '\0') + "cd";
    // The older section reader keeps all L bytes, an embedded NUL included, and stores them in
    // f10Txt_data.
    EXPECT_EQ(hub.getF10TxtAsn(answer(Bytes().zeros(10).i16(5).raw(text).data)), QString::fromLatin1(text.constData(), 5));
    EXPECT_EQ(hub.f10Txt_data().size(), 5);
}

Bytes& title(Bytes& b, int32_t id, const QByteArray& titleText, const QByteArray& source, const QByteArray& url)
{
    // One title record of 4 + 4 + 4 + 121 + 4 + 1 + 1 + 31 + 1 + 201 = 372 bytes.
    return b.i32(id).i32(20240506).i32(1000).fixed(titleText, 121).i32(7).i8(1).i8(0).fixed(source, 31).i8(2).fixed(url, 201);
}

TEST(MarketInfo, Titles)
{
    InfoTitleResult none;
    EGetData::getInfoTitleDataAns(answer(Bytes().i32(0).zeros(4).i16(0).data), none);
    EXPECT_EQ(none.TITLENUM, 0);
    EXPECT_FALSE(none.INFOTITLE);

    Bytes b;
    // Header: total 12, four unused bytes and a count of 3, which together make the 10 bytes
    // before the first record.
    b.i32(12).zeros(4).i16(3);
    const QByteArray url(30, 'u');
    title(b, 1, kTwoChars, "src", url);
    title(b, 2, "second", "src2", "http://x");
    EXPECT_EQ(b.data.size(), 10 + 2 * 372);
    // The 100 zero bytes are less than 372, so the third record the count announces is never read.
    b.zeros(100);  // a third record cut short
    InfoTitleResult r;
    EGetData::getInfoTitleDataAns(answer(b.data), r);
    EXPECT_EQ(r.RESULTSTAT, 1);
    EXPECT_EQ(r.TOTALNUM, 12);
    // TITLENUM reports the count as sent (3), while only the two whole records are listed.
    EXPECT_EQ(r.TITLENUM, 3);
    ASSERT_TRUE(r.INFOTITLE);
    ASSERT_EQ(r.INFOTITLE->size(), 2);
    const state::MineInfo& first = r.INFOTITLE->at(0);
    EXPECT_EQ(first.infoURL, QString::fromLatin1(url));
    // Title and source keep their NUL padding (121 - 4 and 31 - 3), but the URL ends at its first
    // NUL.
    EXPECT_EQ(first.theTitle, QStringLiteral("资料") + QString(121 - 4, QChar(0)));
    EXPECT_EQ(first.infoSrc, QStringLiteral("src") + QString(28, QChar(0)));
    EXPECT_EQ(first.type_id, 7);
    EXPECT_EQ(first.info_format, 2);
    EXPECT_EQ(r.INFOTITLE->at(1).rec_ID, 2);
    EXPECT_TRUE(first.theContent.isEmpty());
}

TEST(MarketInfo, Text)
{
    struct Case {
        QByteArray text;
        int32_t length;
        QString expected;
    };
    const QList<Case> cases = {
        {QByteArray("abc") + QByteArray(1, '\0') + "def", 7, QStringLiteral("abc")},
        {kTwoChars, 4, QStringLiteral("资料")},
        {kTwoChars + QByteArray::fromHex("b0"), 5, QStringLiteral("资料")},
        {kTwoChars, 400, QStringLiteral("资料")},
        {"abc", 0, QString()},
    };
    for (const Case& c : cases) {
        InfoTextResult r;
        // Header: an i32 total and an i32 length, then the text.
        EGetData::getInfoTextDataAns(answer(Bytes().i32(999).i32(c.length).raw(c.text).data), r);
        EXPECT_EQ(r.INFOTEXT, c.expected) << c.text.toHex().toStdString();
        EXPECT_EQ(r.TOTALNUM, c.length);
        // INFODATA is the raw first `length` bytes, limited to what is there. INFOTEXT stops at a
        // NUL and drops a trailing 0xb0 lead byte that has no partner.
        EXPECT_EQ(r.INFODATA, c.text.left(std::max(0, c.length)));
    }
}

} // namespace

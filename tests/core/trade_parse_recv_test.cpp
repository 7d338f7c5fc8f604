#include "Classes/trade/BodyKey.h"
#include "Classes/trade/ParseRecv.h"
#include "platform/ShownText.h"
#include "platform/TextCodec.h"
#include "tests/support/FakeTextMeasurer.h"
#include "tests/support/SourceFiles.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <random>
#include <zlib.h>

namespace {

QByteArray answerHead(uint8_t compressed, uint8_t enciphered)
{
    QByteArray head("\x00\x01", 2);
    head.append(char(compressed)).append(char(enciphered)).append('\0');
    head.append("\x01\x00\x02\x00", 4);
    head.append("\x11\x22\x33\x44\x55\x66\x77\x88", 8);
    head.append("|\r\n");
    return head;
}

ParseRecv parsedBytes(const QByteArray& payload, int reqIndex = 0)
{
    ParseRecv answer;
    answer.nreqindex = reqIndex;
    answer.parseit(answerHead(0, 0) + payload, BodyKey());
    return answer;
}

ParseRecv parsed(const QString& text, int reqIndex = 0)
{
    return parsedBytes(platform::TextCodec::encodeGb18030(text), reqIndex);
}

// The payload as a zlib stream, Raw-Length its length.
ParseRecv parsedCompressed(const QByteArray& payload, int reqIndex = 0)
{
    uLongf length = compressBound(uLong(payload.size()));
    QByteArray stream(qsizetype(length), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(stream.data()), &length,
                        reinterpret_cast<const Bytef*>(payload.constData()), uLong(payload.size()), Z_BEST_SPEED),
              Z_OK);
    stream.truncate(qsizetype(length));
    ParseRecv answer;
    answer.nreqindex = reqIndex;
    answer.rawlen = int(payload.size());
    answer.parseit(answerHead(1, 0) + stream, BodyKey());
    return answer;
}

void expectSameAnswer(const ParseRecv& answer, const ParseRecv& expected)
{
    EXPECT_EQ(answer.bsucflag, expected.bsucflag);
    EXPECT_EQ(answer.sFieldColstr, expected.sFieldColstr);
    EXPECT_EQ(answer.sData, expected.sData);
    EXPECT_EQ(answer.nrownum, expected.nrownum);
    EXPECT_EQ(answer.psErrorSign, expected.psErrorSign);
    EXPECT_EQ(answer.psErrorNum, expected.psErrorNum);
    EXPECT_EQ(answer.psErrorData, expected.psErrorData);
}

QList<int> ids(const ParseRecv& answer)
{
    QList<int> out;
    for (const RecvField& field : answer.sFieldColstr)
        out.append(field.m_dwFieldId);
    return out;
}

void expectFailure(const ParseRecv& answer, const char* sign, const char* num, const QString& message)
{
    EXPECT_FALSE(answer.bsucflag);
    EXPECT_EQ(answer.psErrorSign, QString::fromUtf8(sign));
    EXPECT_EQ(answer.psErrorNum, QString::fromUtf8(num));
    EXPECT_EQ(answer.psErrorData, message);
}

const QString kUndecodable = QStringLiteral("应答包处理失败");
const QString kBadFailureText = QStringLiteral("应答包错误信息处理失败");

TEST(TradeParseRecv, TableLayouts)
{
    const struct Row {
        const char* name;
        QString text;
        QList<int> columns;
        QList<QStringList> rows;
    } rows[] = {
        {"columns and two rows",
         u"0\r\n120|资金账号|1|121|股东代码|1|\r\nA|B|\r\nC|D|"_qs,
         {120, 121},
         {{"A", "B"}, {"C", "D"}}},
        {"no rows", u"0\r\n120|x|1|130|y|1|121|z|1|\r\n"_qs, {120, 130, 121}, {}},
        {"one line break: a row, no columns", u"0\r\nA|B|"_qs, {}, {{"A", "B"}}},
        {"incomplete triple dropped", u"0\r\n120|x|1|121|y|\r\n"_qs, {120}, {}},
        {"text after the last bar is no cell", u"0\r\n120|x|1|\r\na|b|c"_qs, {120}, {{"a", "b"}}},
        {"empty lines are no rows", u"0\r\n120|x|1|\r\n\r\nq|\r\n"_qs, {120}, {{"q"}}},
        {"repeated id", u"0\r\n120|a|1|120|b|1|\r\n"_qs, {120, 120}, {}},
        {"texts repeated across rows and columns",
         u"0\r\n120|x|1|121|y|1|\r\n0|0|\r\n1||\r\n0|1|\r\n|0|0|\r\n"_qs,
         {120, 121},
         {{"0", "0"}, {"1", ""}, {"0", "1"}, {"", "0", "0"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ParseRecv answer = parsed(row.text);
        EXPECT_TRUE(answer.bsucflag);
        EXPECT_EQ(ids(answer), row.columns);
        EXPECT_EQ(answer.ncolnum, row.columns.size());
        EXPECT_EQ(answer.sData, row.rows);
        EXPECT_EQ(answer.nrownum, row.rows.size());
        for (int i = 0; i < answer.sFieldColstr.size(); ++i)
            EXPECT_EQ(answer.sFieldColstr[i].index, i);
    }

    const ParseRecv first = parsed(u"0\r\n120|资金账号|1|121|股东代码|2|\r\nA|B|\r\nC|D|"_qs);
    EXPECT_EQ(first.sFieldColstr[0].m_sFieldName, u"资金账号"_qs);
    EXPECT_EQ(first.sFieldColstr[1].m_cFieldType, 2);
    EXPECT_EQ(first.sFieldColstr[1].nvisibleindex, 1);

    const ParseRecv hidden = parsed(u"0\r\n120|x|1|130|y|1|121|z|1|\r\n"_qs);
    EXPECT_FALSE(hidden.sFieldColstr[1].m_bvisible);
    EXPECT_EQ(hidden.sFieldColstr[1].nvisibleindex, 0);
    EXPECT_EQ(hidden.sFieldColstr[2].nvisibleindex, 1);

    const ParseRecv repeated = parsed(u"0\r\n120|a|1|120|b|1|\r\n"_qs);
    EXPECT_EQ(repeated.sFieldColstr[repeated.coldict.value(120)].m_sFieldName, u"b"_qs);
}

// Enough rows that texts of different columns and rows meet in whatever
// table shares the repeated ones.
TEST(TradeParseRecv, EveryCellKeepsItsOwnTextInLongLists)
{
    QString text = u"0\r\n120|a|1|121|b|1|122|c|1|\r\n"_qs;
    QList<QStringList> rows;
    for (int r = 0; r < 5000; ++r) {
        const QStringList row{QString::number(r % 7), QString::number(r), QString::number(r % 700 * 3)};
        text += row.join(u'|') + u"|\r\n"_qs;
        rows.append(row);
    }
    const ParseRecv answer = parsed(text);
    EXPECT_EQ(answer.sData, rows);
}

// A login answer's cells are wiped when it goes: none may share its text
// with another cell, which would leave it to the other to wipe.
TEST(TradeParseRecv, ALoginAnswerSharesNoCell)
{
    const ParseRecv answer = parsed(u"0\r\n120|a|1|121|b|1|\r\nsecret|secret|\r\nsecret|secret|\r\n"_qs, 1);
    ASSERT_EQ(answer.nrownum, 2);
    for (const QStringList& row : answer.sData)
        for (const QString& cell : row)
            EXPECT_TRUE(cell.isDetached());
}

TEST(TradeParseRecv, HiddenFieldIds)
{
    const ParseRecv answer =
        parsed(u"0\r\n100|a|1|125|a|1|130|a|1|166|a|1|168|a|1|307|a|1|1231|a|1|1286|a|1|1289|a|1|121|v|1|\r\n"_qs);
    ASSERT_EQ(answer.ncolnum, 10);
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(answer.sFieldColstr[i].m_bvisible) << answer.sFieldColstr[i].m_dwFieldId;
        EXPECT_EQ(answer.sFieldColstr[i].nvisibleindex, 0);
    }
    EXPECT_TRUE(answer.sFieldColstr[9].m_bvisible);
    EXPECT_EQ(answer.sFieldColstr[9].nvisibleindex, 0);
}

TEST(TradeParseRecv, FailureTexts)
{
    const struct Row {
        QString text;
        int reqIndex;
        bool success;
        const char* sign;
        const char* num;
        QString message;
    } rows[] = {
        {u"F|423|SESSION无效|"_qs, 0, false, "F", "423", u"SESSION无效"_qs},
        {u"F|423|SESSION无效"_qs, 0, false, "F", "423", u"SESSION无效"_qs},
        {u"F|-1|a|b|"_qs, 0, false, "F", "-1", u"a"_qs},
        {u"0|0|ok|"_qs, 0, true, "0", "0", u"ok"_qs},
        {u"0"_qs, 0, false, "S", "-104", kBadFailureText},
        {u"X|1"_qs, 0, false, "S", "-104", kBadFailureText},
        {u"I|0|type=512|"_qs, 98, false, "I", "0", u"type=512"_qs},
        {u"I|0|Key=abc|"_qs, 99, false, "I", "0", u"Key=abc"_qs},
        {u"0\r\n"_qs, 98, true, "", "", QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        const ParseRecv answer = parsed(row.text, row.reqIndex);
        EXPECT_EQ(answer.bsucflag, row.success);
        EXPECT_EQ(answer.psErrorSign, QString::fromUtf8(row.sign));
        EXPECT_EQ(answer.psErrorNum, QString::fromUtf8(row.num));
        EXPECT_EQ(answer.psErrorData, row.message);
        EXPECT_EQ(answer.nrownum, 0);
    }
    expectFailure(parsed(QString()), "S", "-104", kUndecodable);
}

// The bounds count what the text would build: a "|" that is the second byte
// of a two-byte character bars no cell, and past a bound nothing is built.
TEST(TradeParseRecv, TextsPastTheCellOrRowBoundBuildNothing)
{
    const QByteArray head = "0\r\n140|x|1|\r\n";
    QByteArray name;   // 0x81 0x7C: one two-byte character
    for (qsizetype i = 0; i <= ParseRecv::kMaxCells; ++i)
        name.append("\x81\x7C");
    const ParseRecv longName = parsedBytes(head + name + "|");
    ASSERT_TRUE(longName.bsucflag);
    EXPECT_EQ(longName.nrownum, 1);
    EXPECT_EQ(longName.sData[0].size(), 1);

    QByteArray rows;
    for (qsizetype i = 0; i < ParseRecv::kMaxRows; ++i)
        rows.append("a|\r\n");
    for (const QByteArray& text : {head + QByteArray(ParseRecv::kMaxCells, '|'), head + rows}) {
        for (const ParseRecv& answer : {parsedBytes(text), parsedCompressed(text)}) {
            expectFailure(answer, "S", "-104", kUndecodable);
            EXPECT_TRUE(answer.sData.isEmpty());
            EXPECT_TRUE(answer.sFieldColstr.isEmpty());
        }
    }
}

// The bounds are counted eight bytes at a time where no byte of them bars a
// cell, ends a line or belongs to a longer character: wherever such a byte
// falls among ASCII, the count is the one a byte at a time gives.
TEST(TradeParseRecv, TheBoundsCountTheSameWhereverABarOrACharacterFalls)
{
    const QByteArray head = "0\r\n140|x|1|\r\n";
    const QByteArray han = platform::TextCodec::encodeGb18030(u"浦"_qs);
    const QByteArray supplementary = platform::TextCodec::encodeGb18030(u"𠮷"_qs);
    // Cells of 1 to 12 bytes, some with a character or a two-byte one whose
    // second byte is "|" (0x81 0x7C) at each place, some starting with a LF
    // or ending in a CR that make no line break: cells bars in all.
    const auto line = [&](qsizetype bars) {
        QByteArray text = head;
        for (qsizetype i = 3; i < bars; ++i) {
            const qsizetype length = 1 + i % 12;
            QByteArray cell(length, 'c');
            const QByteArray& inside = i % 3 == 0 ? han : i % 3 == 1 ? supplementary : QByteArray("\x81\x7C");
            cell.insert(i % length, inside);
            if (i % 5 == 0)
                cell.prepend('\n');
            else if (i % 11 == 0)
                cell.append('\r');
            text += cell + '|';
            if (i % 97 == 0)
                text += "\r\n";
        }
        return text + "\r\n";
    };
    const ParseRecv atTheBound = parsedBytes(line(ParseRecv::kMaxCells));
    ASSERT_TRUE(atTheBound.bsucflag) << atTheBound.psErrorData.toStdString();
    qsizetype cells = 3;
    for (const QStringList& row : atTheBound.sData)
        cells += row.size();
    EXPECT_EQ(cells, ParseRecv::kMaxCells);
    expectFailure(parsedBytes(line(ParseRecv::kMaxCells + 1)), "S", "-104", kUndecodable);
}

// A plain text that does not decode is salvaged up to its first bad byte,
// but only within the bounds: past them it is refused wherever that byte
// falls, before, at or after the end of a 64 KiB step the reader takes.
TEST(TradeParseRecv, APlainTextPastTheBoundsIsRefusedWhereverABadByteFalls)
{
    const QByteArray head = "0\r\n140|x|1|\r\n";
    const auto table = [&](qsizetype rows, const QByteArray& row) { return head + (row + "\r\n").repeated(rows); };
    const QByteArray bars(20, '|');
    const struct Shape {
        const char* name;
        QByteArray text;
        bool past;
    } shapes[] = {
        {"past the row bound", table(ParseRecv::kMaxRows, "a|"), true},
        {"past the cell bound", table(ParseRecv::kMaxCells / 20 + 1, bars), true},
        {"rows within the bounds", table(ParseRecv::kMaxRows - 10, "a|"), false},
        {"cells within the bounds", table(ParseRecv::kMaxCells / 20 - 1, bars), false},
    };
    for (const Shape& shape : shapes) {
        for (const qsizetype offset : {qsizetype(10000), qsizetype(65535), qsizetype(65536), shape.text.size() - 3}) {
            SCOPED_TRACE(testing::Message() << shape.name << ", bad byte at " << offset);
            const ParseRecv answer = parsedBytes(QByteArray(shape.text).insert(offset, '\xFF'));
            if (shape.past) {
                expectFailure(answer, "S", "-104", kUndecodable);
                EXPECT_TRUE(answer.sData.isEmpty());
                EXPECT_TRUE(answer.sFieldColstr.isEmpty());
            } else {
                const ParseRecv salvaged = parsedBytes(shape.text.first(offset));
                ASSERT_TRUE(salvaged.bsucflag);
                ASSERT_GT(salvaged.nrownum, 0);
                expectSameAnswer(answer, salvaged);
            }
        }
    }
}

// A held row takes room for the cells it makes, not for every "|" byte in
// it: the second byte of a two-byte character (0x81 0x7C) bars no cell.
// Rows held across steps, ended by a CR LF across two steps, or last.
TEST(TradeParseRecv, AHeldRowTakesRoomForItsCellsOnly)
{
    constexpr qsizetype kStep = 64 * 1024;
    const QByteArray head = "0\r\n140|x|1|\r\n";
    const QByteArray pair = "\x81\x7C";
    const QString pairText = platform::TextCodec::decodeGb18030(pair).value();
    const QByteArray cell = pair.repeated(30000) + '|';
    const QString cellText = pairText.repeated(30000);
    // Two such cells and a third whose bar is followed by the CR that ends the second step.
    const qsizetype filler = 2 * kStep - head.size() - 2 * cell.size() - 2;
    const QByteArray crAtStepEnd = head + cell.repeated(2) + QByteArray(filler, 'z') + "|\r\ny|\r\n";
    ASSERT_EQ(crAtStepEnd.indexOf('\r', head.size()), 2 * kStep - 1);
    const struct Case {
        const char* name;
        QByteArray text;
        QList<QStringList> rows;
    } cases[] = {
        {"278 cells in 16 MiB, then a short row",
         head + cell.repeated(278) + "\r\ny|\r\n",
         {QStringList(278, cellText), {u"y"_qs}}},
        {"a CR LF across two steps", crAtStepEnd, {{cellText, cellText, QString(filler, u'z')}, {u"y"_qs}}},
        {"the last row, with no line break", head + cell.repeated(5), {QStringList(5, cellText)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const ParseRecv& answer : {parsedBytes(c.text), parsedCompressed(c.text)}) {
            ASSERT_TRUE(answer.bsucflag) << answer.psErrorData.toStdString();
            EXPECT_EQ(answer.sData, c.rows);
            for (const QStringList& row : answer.sData)
                EXPECT_LE(row.capacity(), 2 * row.size());
        }
    }
}

// An inflated answer is read as it inflates, in pieces of 256 KiB: a line,
// a character or the CR LF that ends a line may fall across two pieces, and
// the answer reads as its text read whole.
TEST(TradeParseRecv, AnAnswerInflatedInPiecesReadsAsItsTextReadWhole)
{
    constexpr qsizetype kPiece = 256 * 1024;
    const QByteArray han = platform::TextCodec::encodeGb18030(u"浦"_qs);
    const QByteArray head = platform::TextCodec::encodeGb18030(u"0\r\n120|代码|1|121|名称|1|\r\n"_qs);
    // Rows of many lengths, Latin and Han in turn, then one whose line ends
    // at offset from the end of the first piece.
    const auto table = [&](qsizetype offset) {
        QByteArray text = head;
        for (int r = 0; text.size() < kPiece - 2000; ++r)
            text += QByteArray::number(r) + "|" + platform::TextCodec::encodeGb18030(u"A浦"_qs.repeated(r % 233)) + "|\r\n";
        text += QByteArray(kPiece + offset - text.size() - 2, 'z') + "|\r\n";
        for (int r = 0; r < 3000; ++r)
            text += han + "|" + QByteArray::number(r) + "|\r\n";
        return text;
    };
    const struct Case {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"CR LF at the end of a piece", table(-1)},
        {"CR and LF in two pieces", table(0)},
        {"CR LF at the start of a piece", table(1)},
        {"a Han character in two pieces", head + QByteArray(kPiece - head.size() - 1, 'z') + han + "|\r\n"},
        {"a failure longer than a piece", "F|-1|" + QByteArray(3 * kPiece, 'x') + "|"},
        {"a success with no line break", "0|0|" + QByteArray(kPiece, 'x') + "|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParseRecv whole = parsedBytes(c.text);
        ASSERT_NE(whole.psErrorNum, u"-104"_qs);
        expectSameAnswer(parsedCompressed(c.text), whole);
    }
}

// The text ends at its first NUL: what follows builds nothing and is not
// counted against the bounds.
TEST(TradeParseRecv, AnInflatedTextEndsAtItsFirstNul)
{
    const QByteArray text = "0\r\n120|x|1|\r\na|\r\n";
    const ParseRecv answer = parsedCompressed(text + '\0' + QByteArray(ParseRecv::kMaxCells + 1, '|') + "b|\r\n");
    EXPECT_TRUE(answer.bsucflag);
    EXPECT_EQ(answer.sData, QList<QStringList>{{u"a"_qs}});
}

// An answer keeps of each cell, title and failure text its start, at most
// kMaxTextLength units and never half a character; shorter ones whole.
TEST(TradeParseRecv, ALongCellTitleOrMessageKeepsItsStart)
{
    const qsizetype bound = ParseRecv::kMaxTextLength;
    const struct Case {
        const char* name;
        QString text;
        qsizetype kept;
    } cases[] = {
        {"at the bound", QString(bound, u'A'), bound},
        {"one over", QString(bound + 1, u'浦'), bound},
        {"four times over", u"A浦"_qs.repeated(2 * bound), bound},
        {"a pair across the bound", QString(bound - 1, u'A') + u"𠮷B"_qs, bound - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString kept = c.text.first(c.kept);
        const ParseRecv table =
            parsed(u"0\r\n141|"_qs + c.text + u"|1|140|证券代码|1|\r\n"_qs + c.text + u"|600000|\r\n"_qs);
        ASSERT_EQ(table.nrownum, 1);
        EXPECT_EQ(table.sFieldColstr[0].m_sFieldName, kept);
        EXPECT_EQ(table.sData[0], (QStringList{kept, u"600000"_qs}));
        const ParseRecv failure = parsed(c.text + u'|' + c.text + u'|' + c.text + u'|');
        EXPECT_FALSE(failure.bsucflag);
        EXPECT_EQ(failure.psErrorSign, kept);
        EXPECT_EQ(failure.psErrorNum, kept);
        EXPECT_EQ(failure.psErrorData, kept);
    }
}

// A line longer than what the reader holds (64 KiB) has its fields taken
// out as its bytes come: it reads as it would whole, plain or inflated in
// pieces, wherever its characters, pairs, bars and line ends fall.
TEST(TradeParseRecv, ALineLongerThanWhatIsHeldReadsAsItWouldWhole)
{
    constexpr qsizetype kLong = 600 * 1024;
    constexpr qsizetype kPiece = 256 * 1024;
    const qsizetype bound = ParseRecv::kMaxTextLength;
    const QString head = u"0\r\n120|名称|1|121|值|1|\r\n"_qs;
    // A row whose CR ends the second piece the inflater gives, its LF the next.
    const auto crAtPieceEnd = [&] {
        const qsizetype used = platform::TextCodec::encodeGb18030(head).size() + 2;
        return head + u"r|"_qs + QString(2 * kPiece - used - 1, u'y') + u"\r\ns|t|\r\n"_qs;
    };
    // Fields of Latin, two-byte and four-byte characters, whose ends fall
    // anywhere in the blocks the line is held in.
    QStringList longFields;
    for (int f = 0; f < 40; ++f)
        longFields.append(QString(f % 7, u'a') + u"浦𠮷"_qs.repeated(10000 + f));
    const struct Case {
        const char* name;
        QString text;
        QList<QStringList> rows;  // for a table
        QStringList failure;      // sign, number, message, for no table
    } cases[] = {
        {"a long cell between short ones, then a short row",
         head + u"A|"_qs + QString(kLong, u'x') + u"|B|\r\nC|D|\r\n"_qs,
         {{u"A"_qs, QString(bound, u'x'), u"B"_qs}, {u"C"_qs, u"D"_qs}},
         {}},
        {"two-byte characters", head + QString(kLong, u'浦') + u"|\r\n"_qs, {{QString(bound, u'浦')}}, {}},
        {"a pair across the kept length",
         head + QString(bound - 1, u'a') + u"𠮷"_qs + QString(kLong, u'b') + u"|c|"_qs,
         {{QString(bound - 1, u'a'), u"c"_qs}},
         {}},
        {"many short cells in one line", head + u"abcd|"_qs.repeated(ParseRecv::kMaxCells / 2),
         {QStringList(ParseRecv::kMaxCells / 2, u"abcd"_qs)}, {}},
        {"a long status line", u"0"_qs + QString(kLong, u'z') + u"\r\n120|a|1|\r\nq|\r\n"_qs, {{u"q"_qs}}, {}},
        {"a CR that ends a piece", crAtPieceEnd(), {{u"r"_qs}, {u"s"_qs, u"t"_qs}}, {}},
        {"a failure's long message", u"F|-1|"_qs + QString(kLong, u'm') + u"|rest"_qs, {},
         {u"F"_qs, u"-1"_qs, QString(bound, u'm')}},
        {"a failure's message to its end", u"F|-1|"_qs + u"消息"_qs.repeated(kLong), {},
         {u"F"_qs, u"-1"_qs, u"消息"_qs.repeated(bound / 2)}},
        {"a long success without a line break", u"0|0|"_qs + QString(kLong, u'k') + u"|"_qs, {},
         {u"0"_qs, u"0"_qs, QString(bound, u'k')}},
        {"a failure's message with line breaks", u"F|-1|"_qs + (QString(30000, u'm') + u"\r\n"_qs).repeated(20) + u"|"_qs,
         {}, {u"F"_qs, u"-1"_qs, (QString(30000, u'm') + u"\r\n"_qs).repeated(3).first(bound)}},
        {"a row of fields each shorter than what is kept", head + longFields.join(u'|') + u"|\r\nz|\r\n"_qs,
         {longFields, {u"z"_qs}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = platform::TextCodec::encodeGb18030(c.text);
        for (const ParseRecv& answer : {parsedBytes(bytes), parsedCompressed(bytes)}) {
            if (c.failure.isEmpty()) {
                ASSERT_TRUE(answer.bsucflag) << answer.psErrorData.toStdString();
                EXPECT_EQ(answer.sData, c.rows);
                EXPECT_EQ(answer.nrownum, c.rows.size());
            } else {
                EXPECT_EQ((QStringList{answer.psErrorSign, answer.psErrorNum, answer.psErrorData}), c.failure);
                EXPECT_TRUE(answer.sData.isEmpty());
            }
        }
    }

    // A long column line keeps each title's start.
    const ParseRecv columns = parsed(u"0\r\n120|"_qs + QString(kLong, u'T') + u"|1|121|t|1|\r\nr|s|\r\n"_qs);
    EXPECT_EQ(ids(columns), (QList<int>{120, 121}));
    EXPECT_EQ(columns.sFieldColstr[0].m_sFieldName, QString(bound, u'T'));
    EXPECT_EQ(columns.sData, (QList<QStringList>{{u"r"_qs, u"s"_qs}}));

    // A byte that starts no character, in the part of a cell that is not
    // kept, still makes the inflated text undecodable.
    const QByteArray bad = platform::TextCodec::encodeGb18030(head) + "c|" + QByteArray(kLong, 'x') + "\x80x|\r\n";
    expectFailure(parsedCompressed(bad), "S", "-104", kUndecodable);
    // So does one past what a reading takes of a held line: after a failure's
    // message, or after the column line's last "|".
    QByteArray triples;
    for (int c = 0; c < 900; ++c)
        triples += QByteArray::number(200 + c) + "|" + QByteArray(100, 't') + "|1|";
    for (const QByteArray& text : {"F|-1|m|" + QByteArray("fffffffff|").repeated(kLong / 10) + "\x80|",
                                   "0\r\n" + triples + "\x80\r\nr|\r\n"}) {
        SCOPED_TRACE(text.left(8).toStdString());
        expectFailure(parsedCompressed(text), "S", "-104", kUndecodable);
    }
}

// One reading of a successful answer's whole text, as the answer's
// description gives it: lines end at CR LF, the line after the status line
// holds the columns when a line break ends it, fields end at "|", ids and
// types are the whole fields' leading numbers, and what is kept of a text is
// its start of at most kMaxTextLength units, never half a pair.
struct WholeReading {
    struct Column {
        int id;
        QString title;
        int type;
        bool operator==(const Column&) const = default;
        friend void PrintTo(const Column& column, std::ostream* out)
        {
            *out << column.id << " " << column.title.left(8).toStdString() << "… (" << column.title.size() << ") "
                 << column.type;
        }
    };
    QList<Column> columns;
    QList<QStringList> rows;

    explicit WholeReading(const QString& text)
    {
        const auto kept = [](QStringView field) {
            return platform::leadingCharacters(field, ParseRecv::kMaxTextLength).toString();
        };
        const auto leadingNumber = [](QStringView field) {
            const QString trimmed = field.toString().trimmed();
            qsizetype end = trimmed.startsWith(u'-') || trimmed.startsWith(u'+') ? 1 : 0;
            while (end < trimmed.size() && trimmed.at(end).isDigit())
                ++end;
            bool ok = false;
            const qlonglong value = trimmed.first(end).toLongLong(&ok);  // a few digits in these cases
            return ok ? int(value) : 0;
        };
        const QStringList lines = text.split(u"\r\n"_qs);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QStringList fields = lines[i].split(u'|');
            fields.removeLast();  // the text after the last "|" is no field
            if (i == 1 && lines.size() > 2) {
                for (qsizetype at = 0; at + 3 <= fields.size(); at += 3)
                    columns.append({leadingNumber(fields[at]), kept(fields[at + 1]), leadingNumber(fields[at + 2])});
            } else if (!fields.isEmpty()) {
                QStringList cells;
                for (const QString& field : fields)
                    cells.append(kept(field));
                rows.append(cells);
            }
        }
    }
};

// Ids, types, titles and cells across the kept length of a line longer than
// what the reader holds: the answer is the one reading of its whole text,
// plain or inflated in pieces.
TEST(TradeParseRecv, FieldsLongerThanWhatIsKeptReadAsTheWholeText)
{
    const qsizetype bound = ParseRecv::kMaxTextLength;
    const QString zeros(70000, u'0');
    const QString spaces(bound + 5, u' ');
    const QString pairAcross = QString(bound - 1, u'T') + u"𠮷"_qs + QString(9000, u't');
    const QString columns = zeros + u"120|名称|1|"_qs + u"121|"_qs + pairAcross + u"|"_qs + spaces + u"3|"_qs
                            + u"-"_qs + zeros + u"7|x|"_qs + zeros + u"|"_qs;
    // Short fields past the length held, then the long ones.
    QString manyColumns;
    for (int c = 0; c < 900; ++c)
        manyColumns += u"%1|"_qs.arg(200 + c) + QString(80, u'列') + u"|1|"_qs;
    manyColumns += columns;
    const struct Case {
        const char* name;
        QString text;
    } cases[] = {
        {"ids and types after the cut", u"0\r\n"_qs + columns + u"\r\nr|s|t|\r\n"_qs},
        {"cells across the cut", u"0\r\n120|a|1|\r\n"_qs + QString(bound, u'c') + u"|"_qs + pairAcross + u"|"_qs
                                     + zeros + u"5|\r\nq|\r\n"_qs},
        {"the column line last: a row", u"0\r\n"_qs + columns},
        {"long fields after many short ones", u"0\r\n"_qs + manyColumns + u"\r\n"_qs + u"abcd|"_qs.repeated(20000)
                                                  + pairAcross + u"|"_qs + zeros + u"|e|\r\n"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WholeReading whole(c.text);
        const QByteArray bytes = platform::TextCodec::encodeGb18030(c.text);
        ASSERT_GT(bytes.size(), 64 * 1024);
        for (const ParseRecv& answer : {parsedBytes(bytes), parsedCompressed(bytes)}) {
            ASSERT_TRUE(answer.bsucflag) << answer.psErrorData.toStdString();
            QList<WholeReading::Column> read;
            for (const RecvField& field : answer.sFieldColstr)
                read.append({field.m_dwFieldId, field.m_sFieldName, field.m_cFieldType});
            EXPECT_EQ(read, whole.columns);
            EXPECT_EQ(answer.sData, whole.rows);
            EXPECT_EQ(answer.nrownum, whole.rows.size());
        }
    }
    EXPECT_EQ(WholeReading(cases[0].text).columns.first(), (WholeReading::Column{120, u"名称"_qs, 1}));
    EXPECT_EQ(WholeReading(cases[0].text).columns.at(1), (WholeReading::Column{121, QString(bound - 1, u'T'), 3}));
    EXPECT_EQ(WholeReading(cases[0].text).columns.at(2).id, -7);
}

// A column is as wide as what a grid cell shows of its longest text.
TEST(TradeParseRecv, AColumnIsAsWideAsTheShownStartOfALongCell)
{
    const testkit::FakeTextMeasurer measurer(10);
    const ParseRecv answer = parsed(u"0\r\n141|证券名称|1|\r\n"_qs + QString(200000, u'浦') + u"|\r\n"_qs);
    EXPECT_EQ(answer.sFieldColstr[0].maxwidth, 10 * platform::kMaxShownText);
}

// Up to the column bound an answer is read whole, each column as wide as its
// widest text; one column more and it fails with nothing built and nothing
// measured. A row's cells and an incomplete triple are no columns.
TEST(TradeParseRecv, AnswersPastTheColumnBoundBuildNothing)
{
    const auto titles = [](int count) {
        QString line;
        for (int c = 0; c < count; ++c)
            line += u"%1|列%2|1|"_qs.arg(120 + c).arg(c);
        return line;
    };
    const testkit::FakeTextMeasurer measurer(10.7);
    const QString cells = u"ABCDEFGHIJ|"_qs.repeated(3 * ParseRecv::kMaxColumns + 3);

    const ParseRecv past = parsed(u"0\r\n"_qs + titles(ParseRecv::kMaxColumns + 1) + u"\r\n"_qs + cells);
    expectFailure(past, "S", "-104", kUndecodable);
    EXPECT_TRUE(past.sFieldColstr.isEmpty());
    EXPECT_TRUE(past.coldict.isEmpty());
    EXPECT_TRUE(past.sData.isEmpty());
    EXPECT_EQ(measurer.measured(), 0);

    const ParseRecv atBound = parsed(u"0\r\n"_qs + titles(ParseRecv::kMaxColumns) + u"130|x|\r\n"_qs + cells);
    ASSERT_TRUE(atBound.bsucflag);
    ASSERT_EQ(atBound.ncolnum, ParseRecv::kMaxColumns);
    EXPECT_EQ(atBound.sFieldColstr.size(), ParseRecv::kMaxColumns);
    EXPECT_EQ(atBound.coldict.size(), ParseRecv::kMaxColumns);
    EXPECT_EQ(atBound.sData.value(0).size(), 3 * ParseRecv::kMaxColumns + 3);
    for (const RecvField& column : atBound.sFieldColstr) {
        const int title = int(10.7 * double(column.m_sFieldName.size()));
        EXPECT_EQ(column.maxwidth, std::max(title, 107)) << column.m_sFieldName.toStdString();
    }

    const ParseRecv oneRow = parsed(u"0\r\n"_qs + cells);
    ASSERT_TRUE(oneRow.bsucflag);
    EXPECT_EQ(oneRow.ncolnum, 0);
    EXPECT_EQ(oneRow.sData.value(0).size(), 3 * ParseRecv::kMaxColumns + 3);
}

// The column bound is judged on a column line that decodes: one past the
// bound with a byte that does not, in a later block of the held line, is
// salvaged up to that byte as any other plain text (the line, last, is then
// a row); the same line decoding is refused.
TEST(TradeParseRecv, AColumnLineThatDoesNotDecodeIsSalvagedBeforeItsBoundIsJudged)
{
    QByteArray titles;
    qsizetype middle = 0;
    for (int c = 0; c < 8193; ++c) {
        titles += platform::TextCodec::encodeGb18030(u"%1|列%2|1|"_qs.arg(120 + c).arg(c));
        if (c == 6000)
            middle = titles.size();
    }
    const QByteArray head = "0\r\n";
    const QByteArray rows = "a|b|\r\nc|d|\r\n";
    // Past the first block the line is held in.
    ASSERT_GT(middle, 64 * 1024);
    expectFailure(parsedBytes(head + titles + "\r\n" + rows), "S", "-104", kUndecodable);

    for (const qsizetype at : {middle, titles.size()}) {
        SCOPED_TRACE(at);
        const ParseRecv answer = parsedBytes(head + QByteArray(titles).insert(at, '\xFF') + "\r\n" + rows);
        const ParseRecv salvaged = parsedBytes(head + titles.first(at));
        ASSERT_TRUE(salvaged.bsucflag);
        ASSERT_EQ(salvaged.nrownum, 1);
        expectSameAnswer(answer, salvaged);
    }
}

QByteArray readFixture(const QString& name)
{
    return testkit::readSourceFile(QStringLiteral("tests/fixtures/trade/") + name);
}

TEST(TradeParseRecv, DecodesEveryPayloadForm)
{
    const BodyKey key("Sim#Trade$001");
    const QJsonObject manifest = QJsonDocument::fromJson(readFixture(QStringLiteral("decode.json"))).object();
    const QString source = manifest.value(u"source").toString();
    ASSERT_TRUE(source.contains(u"𠮷"_qs));
    const uint64_t session = manifest.value(u"session").toString().toULongLong(nullptr, 16);
    const ParseRecv expected = parsed(source);
    ASSERT_EQ(expected.nrownum, 41);
    EXPECT_EQ(expected.sData[0], (QStringList{u"600000"_qs, u"浦发银行0"_qs, u"10.50"_qs, u"𠮷"_qs}));

    const QJsonArray cases = manifest.value(u"cases").toArray();
    ASSERT_GE(cases.size(), 15);
    for (const QJsonValue& value : cases) {
        const QJsonObject entry = value.toObject();
        SCOPED_TRACE(entry.value(u"name").toString().toStdString());
        const QByteArray packet = readFixture(entry.value(u"file").toString());
        ParseRecv answer;
        answer.rawlen = entry.value(u"rawlen").toInt();
        answer.parseit(packet, key);
        if (packet.size() >= 17) {
            EXPECT_EQ(answer.sessionID, session);
        }
        const QJsonValue want = entry.value(u"expected");
        if (want.isNull()) {
            expectFailure(answer, "S", "-104", kUndecodable);
        } else if (want.toString() == u"source") {
            EXPECT_TRUE(answer.bsucflag);
            EXPECT_EQ(answer.sFieldColstr, expected.sFieldColstr);
            EXPECT_EQ(answer.sData, expected.sData);
        } else {
            // Cut at Raw-Length: "F|7|a".
            expectFailure(answer, "F", "7", u"a"_qs);
        }
    }
}

// Every pair of head flags takes the steps of the decoding table: inflate
// only for (compressed 1, enciphered 0), decipher for enciphered 1 (then
// inflate for compressed 1, or cut at Raw-Length for compressed 0), and the
// payload read plain for any other enciphered flag, compressed or not.
TEST(TradeParseRecv, EveryPairOfHeadFlagsDecodesAsTheTableSays)
{
    const BodyKey key("Sim#Trade$001");
    const QByteArray failure = platform::TextCodec::encodeGb18030(u"F|7|明文ab"_qs);
    const QByteArray success = "0\r\n120|a|1|\r\nx|\r\n";
    uLongf length = compressBound(uLong(success.size()));
    QByteArray deflated(qsizetype(length), '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(deflated.data()), &length,
                        reinterpret_cast<const Bytef*>(success.constData()), uLong(success.size()), Z_BEST_SPEED),
              Z_OK);
    deflated.truncate(qsizetype(length));
    const QByteArray enciphered = key.enciphered(failure);
    const QByteArray encipheredDeflated = key.enciphered(deflated);
    // Raw-Length: the inflated text's length, and for the deciphered failure
    // a cut inside it, "F|7|明".
    const int inflatedLength = int(success.size());
    const int cut = 6;

    enum class Want { Table, Failure, CutFailure, ReadPlain };
    const struct Row {
        uint8_t compressed;
        uint8_t enciphered;
        const QByteArray& payload;
        int rawlen;
        Want want;
    } rows[] = {
        {0, 0, failure, 0, Want::Failure},
        {0, 0, deflated, inflatedLength, Want::ReadPlain},
        {0, 1, enciphered, cut, Want::CutFailure},
        {1, 0, deflated, inflatedLength, Want::Table},
        {1, 1, encipheredDeflated, inflatedLength, Want::Table},
        {2, 0, failure, 0, Want::Failure},
        {2, 0, deflated, inflatedLength, Want::ReadPlain},
        {2, 1, enciphered, cut, Want::Failure},
        {255, 0, failure, 0, Want::Failure},
        {255, 1, enciphered, cut, Want::Failure},
        {0, 2, failure, 0, Want::Failure},
        {0, 2, enciphered, cut, Want::ReadPlain},
        {1, 2, failure, inflatedLength, Want::Failure},
        {1, 2, deflated, inflatedLength, Want::ReadPlain},
        {1, 255, deflated, inflatedLength, Want::ReadPlain},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "compressed " << int(row.compressed) << ", enciphered "
                                        << int(row.enciphered) << ", rawlen " << row.rawlen);
        ParseRecv answer;
        answer.rawlen = row.rawlen;
        answer.parseit(answerHead(row.compressed, row.enciphered) + row.payload, key);
        EXPECT_EQ(answer.bcompressed, row.compressed != 0);
        EXPECT_EQ(answer.bencrypted, row.enciphered != 0);
        switch (row.want) {
        case Want::Table:
            EXPECT_TRUE(answer.bsucflag);
            EXPECT_EQ(ids(answer), QList<int>{120});
            EXPECT_EQ(answer.sData, QList<QStringList>{{u"x"_qs}});
            break;
        case Want::Failure: expectFailure(answer, "F", "7", u"明文ab"_qs); break;
        case Want::CutFailure: expectFailure(answer, "F", "7", u"明"_qs); break;
        case Want::ReadPlain:
            // Neither inflated nor deciphered: what the bytes say as GB 18030.
            EXPECT_FALSE(answer.bsucflag);
            expectSameAnswer(answer, parsedBytes(row.payload));
            break;
        }
    }
}

// A payload of many cipher pieces (some 64 KiB each) reads as its text:
// inflated after deciphering, or cut at a Raw-Length that falls in a later piece.
TEST(TradeParseRecv, ALongEncipheredAnswerReadsAsItsPlainText)
{
    const BodyKey key("Sim#Trade$001");
    std::mt19937 random(3);
    QByteArray text = "0\r\n120|a|1|121|b|1|\r\n";
    while (text.size() < 400 * 1024) {
        for (int i = 0; i < 40; ++i)
            text.append(char('A' + random() % 26));
        text.append(text.size() % 3 ? "|" : "|\r\n");
    }
    const ParseRecv plain = parsedBytes(text);
    ASSERT_GT(plain.nrownum, 1000);

    uLongf length = compressBound(uLong(text.size()));
    QByteArray deflated(qsizetype(length), '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(deflated.data()), &length,
                        reinterpret_cast<const Bytef*>(text.constData()), uLong(text.size()), Z_BEST_SPEED),
              Z_OK);
    deflated.truncate(qsizetype(length));
    ASSERT_GT(deflated.size(), 3 * 64 * 1024);
    ParseRecv inflated;
    inflated.rawlen = int(text.size());
    inflated.parseit(answerHead(1, 1) + key.enciphered(deflated), key);
    expectSameAnswer(inflated, plain);

    // Cut inside the third piece, after a row's line end.
    const qsizetype cut = text.indexOf("\r\n", 150 * 1024) + 2;
    ParseRecv deciphered;
    deciphered.rawlen = int(cut);
    deciphered.parseit(answerHead(0, 1) + key.enciphered(text), key);
    expectSameAnswer(deciphered, parsedBytes(text.first(cut)));
    EXPECT_LT(deciphered.nrownum, plain.nrownum);
}

// A head that says enciphered, with nothing after it: there is no text to
// decipher or inflate, and the answer is the client's own failure (under the
// sanitizers, nothing is wiped that was never taken).
TEST(TradeParseRecv, AnEncipheredAnswerWithoutPayloadIsTheClientsOwnFailure)
{
    const BodyKey key("Sim#Trade$001");
    for (const uint8_t compressed : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
        for (const int rawlen : {0, 24}) {
            SCOPED_TRACE(testing::Message() << "compressed " << int(compressed) << ", rawlen " << rawlen);
            ParseRecv answer;
            answer.rawlen = rawlen;
            answer.parseit(answerHead(compressed, 1), key);
            expectFailure(answer, "S", "-104", kUndecodable);
            EXPECT_TRUE(answer.bencrypted);
        }
    }
    // Deciphered, the head alone has an empty text.
    EXPECT_EQ(ParseRecv().decodePayload(answerHead(0, 1), key), std::optional<QString>(u""_qs));
    EXPECT_EQ(ParseRecv().getDecrypt(answerHead(0, 1), 20, key), std::optional<QString>(u""_qs));
}

TEST(TradeParseRecv, SalvagesThePlainTextBeforeTheFirstBadByte)
{
    const struct Row {
        const char* name;
        QByteArray payload;
        QString message;
    } rows[] = {
        {"stray 0x80", QByteArray("F|1|AB\x80" "CD"), u"AB"_qs},
        {"lead byte at the end", QByteArray("F|1|AB\xC4"), u"AB"_qs},
        {"four-byte character kept", QByteArray("F|1|AB\x95\x34\xB2\x35" "C\x80" "D"), u"AB𠮷C"_qs},
        {"bad second byte", QByteArray("F|1|AB\xC4\x20" "CD"), u"AB"_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ParseRecv answer = parsedBytes(row.payload);
        EXPECT_EQ(answer.psErrorSign, u"F"_qs);
        EXPECT_EQ(answer.psErrorData, row.message);
    }
    QByteArray buffer("A\x81\x30\x81\x30\xFF\xC4", 7);
    EXPECT_TRUE(ParseRecv::cleanHalfCharacter(buffer.data(), buffer.size()));
    EXPECT_EQ(buffer, QByteArray("A\x81\x30\x81\x30\0\0", 7));
}

TEST(TradeParseRecv, OwnFailuresAndTimeOuts)
{
    const struct Row {
        const char* sign;
        const char* num;
        bool timeOut;
        bool timeOut2;
    } rows[] = {
        {"T", "-100", true, true},  {"R", "-101", true, false}, {"R", "-102", true, false},
        {"R", "-103", true, false}, {"F", "423", true, false},  {"F", "-1", false, false},
        {"S", "-104", false, false},
    };
    for (const Row& row : rows) {
        ParseRecv answer;
        answer.psErrorSign = QString::fromUtf8(row.sign);
        answer.psErrorNum = QString::fromUtf8(row.num);
        EXPECT_EQ(answer.IsTimeOut(), row.timeOut) << row.sign << row.num;
        EXPECT_EQ(answer.IsTimeOut2(), row.timeOut2) << row.sign << row.num;
        answer.bsucflag = true;
        EXPECT_FALSE(answer.IsTimeOut());
        EXPECT_FALSE(answer.IsTimeOut2());
    }
    ParseRecv answer = parsed(u"0\r\n120|x|1|\r\na|"_qs);
    answer.generror();
    expectFailure(answer, "S", "-104", kUndecodable);
    EXPECT_EQ(answer.nrownum, 0);
    EXPECT_TRUE(answer.sData.isEmpty());
    EXPECT_TRUE(ParseRecv().btipflag);
}

TEST(TradeParseRecv, CellsByFieldId)
{
    const ParseRecv answer = parsed(u"0\r\n120|x|1|130|y|1|121|z|1|\r\na|b|c|\r\nd|\r\n"_qs);
    EXPECT_EQ(answer.getFieldData(0, 121), u"c"_qs);
    EXPECT_EQ(answer.getFieldData(0, 999), QString());
    EXPECT_EQ(answer.getFieldData(-1, 120), QString());
    EXPECT_EQ(answer.getFieldData(answer.nrownum, 120), QString());
    EXPECT_EQ(answer.getFieldData(1, 120), u"d"_qs);
    EXPECT_EQ(answer.getFieldData(1, 121), QString());
    EXPECT_EQ(answer.getNuvIdIndex(999), -1);
    EXPECT_EQ(answer.getNuvIdIndex(130), 0);
    EXPECT_EQ(answer.getNuvIdIndex(121), 1);
    EXPECT_EQ(ParseRecv().getFieldData(0, 120), QString());
}

TEST(TradeParseRecv, ColumnWidthsAreTheWidestTextInWholePixels)
{
    const testkit::FakeTextMeasurer measurer(10.7);
    const ParseRecv answer = parsed(u"0\r\n120|资金账号|1|121|z|1|\r\nA|AB|\r\nABCDEFG|ABC|extra|\r\n"_qs);
    EXPECT_EQ(answer.sFieldColstr[0].maxwidth, 74);
    EXPECT_EQ(answer.sFieldColstr[1].maxwidth, 32);
}

// 10.7 a character, 4.5 less for each "AV" or "To": a text's characters
// apart are wider than the text.
TEST(TradeParseRecv, ColumnWidthsAreTheWidestWholeMeasureThoughKerningNarrowsTexts)
{
    const testkit::FakeTextMeasurer measurer(10.7, 4.5);
    const ParseRecv answer =
        parsed(u"0\r\n120|代码|1|121|z|1|\r\nAVAV|To|\r\nABC|Tox|\r\nAVAVA|T|\r\nABCD|AVTo|\r\n"_qs);
    EXPECT_EQ(answer.sFieldColstr[0].maxwidth, 44); // AVAVA: 53.5 - 9
    EXPECT_EQ(answer.sFieldColstr[1].maxwidth, 33); // AVTo: 42.8 - 9
}

} // namespace

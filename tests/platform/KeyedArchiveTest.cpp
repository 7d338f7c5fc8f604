/*
 * Tests KeyedArchive, which writes a value under a root key into a property-list file and reads it
 * back, along with RecordWriter and RecordReader, which build and read field maps for a named
 * record. sampleRecord builds a record holding each field kind and two nested records, and
 * expectSampleRecord checks it after a round trip. When python3 and xmllint are installed, they
 * read and check the same file, which shows each field is stored under the record name joined to
 * the field name. Further tests cover truncated files, missing keys, lenient reads of mistyped
 * fields, and plistSafeText.
 */
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"

#include "ExternalTool.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <random>

using platform::KeyedArchive;
using platform::RecordReader;
using platform::RecordWriter;

namespace {

const QString kRootKey = QStringLiteral("root");

// The record the archive checks are built around: every field kind once,
// with an array of two nested records.
QVariantMap sampleRecord()
{
    // Two Kid records, nested as an array field of the outer record.
    const QVariantList children{RecordWriter("Kid").set("n", 1).set("name", QStringLiteral("甲")).map(),
                                RecordWriter("Kid").set("n", 2).set("name", QStringLiteral("乙")).map()};
    // The values sit at the edges of their types (the uint64 maximum, a large negative int32), so
    // any narrowing or sign error would show.
    return RecordWriter("GPRecord")
        .set("i16", int16_t(-12345))
        .set("i32", int32_t(-2000000000))
        .setUnsigned("u64", std::numeric_limits<uint64_t>::max())
        .set("d", 0.1)
        .set("b", true)
        .set("name", QStringLiteral("浦发银行"))
        .set("bytes", QByteArray("\x00\xff", 2))
        .set("kids", children)
        .map();
}

void expectSampleRecord(const QVariant& root)
{
    const RecordReader r(root, "GPRecord");
    EXPECT_EQ(r.int16("i16"), -12345);
    EXPECT_EQ(r.int32("i32"), -2000000000);
    EXPECT_EQ(r.uint64("u64"), std::numeric_limits<uint64_t>::max());
    // 0.1 is compared exactly, so the double must come back bit for bit.
    EXPECT_EQ(r.real("d"), 0.1);
    EXPECT_TRUE(r.boolean("b"));
    EXPECT_EQ(r.text("name"), QStringLiteral("浦发银行"));
    EXPECT_EQ(r.bytes("bytes"), QByteArray("\x00\xff", 2));
    const QVariantList kids = r.array("kids");
    ASSERT_EQ(kids.size(), 2);
    EXPECT_EQ(RecordReader(kids[0], "Kid").int32("n"), 1);
    EXPECT_EQ(RecordReader(kids[1], "Kid").text("name"), QStringLiteral("乙"));
}

class KeyedArchiveFile : public ::testing::Test {
protected:
    QString writeSample()
    {
        const QString path = dir.filePath("cache/sample.arch");
        QString error;
        // The cache folder does not exist yet, so writeFile has to make it.
        EXPECT_TRUE(KeyedArchive::writeFile(path, kRootKey, sampleRecord(), &error)) << error.toStdString();
        return path;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(KeyedArchiveFile, RecordRoundTripsThroughAFile)
{
    const QString path = writeSample();
    QString error;
    auto root = KeyedArchive::readFile(path, kRootKey, &error);
    ASSERT_TRUE(root) << error.toStdString();
    expectSampleRecord(*root);
}

TEST_F(KeyedArchiveFile, PythonPlistlibReadsTheSameValues)
{
    const QString python = findTool("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 not installed";
    // The script gathers every mismatch, prints it and exits 1 if there is any; the type checks
    // make sure the real stays a float and the boolean a bool rather than integers.
    const QString script = QStringLiteral(
        "import plistlib, sys\n"
        "with open(sys.argv[1], 'rb') as f:\n"
        "    r = plistlib.load(f)['root']\n"
        "kids = r['GPRecordkids']\n"
        "expected = [\n"
        "    (r['GPRecordi16'], -12345), (r['GPRecordi32'], -2000000000), (r['GPRecordu64'], 2**64 - 1),\n"
        "    (r['GPRecordd'], 0.1), (r['GPRecordb'], True), (r['GPRecordname'], '浦发银行'),\n"
        "    (r['GPRecordbytes'], b'\\x00\\xff'), (len(kids), 2), (kids[0]['Kidn'], 1),\n"
        "    (kids[0]['Kidname'], '甲'), (kids[1]['Kidn'], 2), (kids[1]['Kidname'], '乙'),\n"
        "    (type(r['GPRecordd']), float), (type(r['GPRecordb']), bool),\n"
        "]\n"
        "bad = [(got, want) for got, want in expected if got != want]\n"
        "print(bad)\n"
        "sys.exit(1 if bad else 0)\n");
    // With -c, the archive path arrives as sys.argv[1].
    const ToolResult result = runTool(python, {"-c", script, writeSample()});
    EXPECT_TRUE(result.succeeded()) << result.out.toStdString() << result.err.toStdString();
}

TEST_F(KeyedArchiveFile, XmllintAcceptsTheFile)
{
    const QString xmllint = findTool("xmllint");
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint not installed";
    // --nonet keeps xmllint from fetching the DTD over the network; without --valid, only
    // well-formedness is checked.
    const ToolResult result = runTool(xmllint, {"--noout", "--nonet", writeSample()});
    EXPECT_TRUE(result.succeeded()) << result.err.toStdString();
}

TEST_F(KeyedArchiveFile, TruncatedFilesFailClearly)
{
    const QString path = writeSample();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();

    // A fixed seed gives the same thousand cut points on every run.
    std::mt19937 random(7);
    // Cut lengths run from 0 to size - 2 bytes, so every copy lacks at least the last two bytes.
    std::uniform_int_distribution<qsizetype> cut(0, whole.size() - 2);
    const QString damaged = dir.filePath("damaged.arch");
    for (int i = 0; i < 1000; ++i) {
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(whole.left(cut(random)));
        out.close();
        QString error;
        EXPECT_FALSE(KeyedArchive::readFile(damaged, kRootKey, &error));
        // The error must begin with the damaged file's path.
        EXPECT_TRUE(error.startsWith(damaged)) << error.toStdString();
    }
}

TEST_F(KeyedArchiveFile, MissingFileOrRootKeyIsAnError)
{
    QString error;
    EXPECT_FALSE(KeyedArchive::readFile(dir.filePath("none.arch"), kRootKey, &error));
    EXPECT_FALSE(error.isEmpty());

    const QString path = writeSample();
    error.clear();
    // The file itself is valid; only the root key differs, and the error must name it.
    EXPECT_FALSE(KeyedArchive::readFile(path, "otherKey", &error));
    EXPECT_TRUE(error.contains("otherKey")) << error.toStdString();

    // An archive whose top level is a list has no root key to find.
    EXPECT_FALSE(KeyedArchive::decode(platform::plist::write(QVariantList{1}), kRootKey, &error));
}

TEST(KeyedArchive, ArchiveOfAnArrayOfTexts)
{
    const QVariantList codes{"1600000", "0000001"};
    // encode and decode work on bytes in memory, with no file involved.
    auto back = KeyedArchive::decode(KeyedArchive::encode(kRootKey, codes), kRootKey);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toList(), codes);
}

TEST(KeyedArchive, ValueWithoutAFormIsNotWritten)
{
    QTemporaryDir dir;
    QString error;
    // An invalid QVariant has no form to write, so writeFile fails and no file is created.
    EXPECT_FALSE(KeyedArchive::writeFile(dir.filePath("x.arch"), kRootKey, QVariant(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x.arch")));
}

TEST(RecordReader, WrongTypesAndWidthsReadAsAbsent)
{
    // A value read at a width it does not fit, with the wrong sign, or as an unrelated type gives
    // zero or empty; an integer still reads as a real.
    const QVariantMap m = RecordWriter("R")
                              .set("big", int64_t(1) << 40)
                              .set("neg", -1)
                              .set("text", QStringLiteral("12"))
                              .set("flag", true)
                              .set("real", 2.5)
                              .map();
    const RecordReader r(m, "R");
    EXPECT_EQ(r.int64("big"), int64_t(1) << 40);
    // 2^40 does not fit in 32 bits, so int32 and uint32 answer 0 rather than a truncated value.
    EXPECT_EQ(r.int32("big"), 0);
    EXPECT_EQ(r.uint32("big"), 0u);
    EXPECT_EQ(r.int16("big"), 0);
    EXPECT_EQ(r.uint64("neg"), 0u);
    EXPECT_EQ(r.uint16("neg"), 0u);
    EXPECT_EQ(r.int16("neg"), -1);
    EXPECT_EQ(r.int32("text"), 0);
    EXPECT_EQ(r.int32("flag"), 0);
    EXPECT_EQ(r.int32("real"), 0);
    EXPECT_EQ(r.real("neg"), -1.0);
    EXPECT_EQ(r.text("real"), QString());
    EXPECT_FALSE(r.boolean("text"));
    EXPECT_FALSE(r.record("text"));
    EXPECT_TRUE(r.array("text").isEmpty());
    EXPECT_TRUE(r.bytes("text").isEmpty());
    EXPECT_TRUE(r.has("flag"));
    EXPECT_FALSE(r.has("missing"));
    // A reader over something that is not a map finds no fields at all.
    EXPECT_FALSE(RecordReader(QVariant(5), "R").has("flag"));
}

TEST(RecordReader, ArrayKeepsNonRecordElements)
{
    // The map sits beside a string and a number; array returns all three without filtering out the
    // non-record elements.
    const QVariantList mixed{QVariantMap{{"Xa", 1}}, QStringLiteral("t"), 3};
    const RecordReader r(RecordWriter("R").set("list", mixed).map(), "R");
    EXPECT_EQ(r.array("list"), mixed);
    EXPECT_TRUE(RecordReader(RecordWriter("R").set("sub", RecordWriter("S").set("a", 1).map()).map(), "R").record("sub"));
}

TEST(PlistSafeText, CutsAtNulAndDropsWhatXmlForbids)
{
    struct Case {
        QString in;
        QString out;
    };
    // Text is kept up to the first NUL; the 0x1B control character, a lone surrogate and U+FFFF
    // are dropped, while tab, CR, LF and a valid pair outside the BMP stay.
    const Case cases[] = {
        {QStringLiteral("浦发银行"), QStringLiteral("浦发银行")},
        {QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QStringLiteral("ab")},
        {QStringLiteral("a") + QChar(0x1B) + QStringLiteral("b\tc\r\n"), QStringLiteral("ab\tc\r\n")},
        {QStringLiteral("x") + QChar(0xDC00) + QChar(0xFFFF), QStringLiteral("x")},
        {QString::fromUcs4(U"\U0001F600"), QString::fromUcs4(U"\U0001F600")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::plistSafeText(c.in), c.out);
    // The same cleaning applies to text that passes through a record, so the NUL case reads back
    // as ab.
    EXPECT_EQ(RecordReader(RecordWriter("R").set("t", cases[1].in).map(), "R").text("t"), QStringLiteral("ab"));
}

/*
 * Tests the XML property-list reader and writer. The tests cover: round trips and the type each
 * value comes back as; refusal of values that have no property-list form; reading hand-written and
 * third-party output; clear errors for malformed input; handling of entity declarations; and
 * fuzzing by truncation and random bytes. They also cross-check with xmllint and Python's plistlib
 * when these are installed. wrap supplies the XML declaration and the plist element around a body.
 * roundTrip writes and then reads, reporting the writer's error or the XML when a step fails.
 */
#include "platform/PropertyList.h"

#include "ExternalTool.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using platform::plist::read;
using platform::plist::write;

namespace {

QByteArray wrap(const QByteArray& body)
{
    // No DOCTYPE is added, so these bodies also show that the reader does not need one.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

QVariant roundTrip(const QVariant& value)
{
    QString error;
    // On failure the writer returns an empty array and fills error, as the refusal test relies on.
    const QByteArray xml = write(value, &error);
    EXPECT_FALSE(xml.isEmpty()) << error.toStdString();
    auto back = read(xml, &error);
    EXPECT_TRUE(back.has_value()) << error.toStdString() << "\n" << xml.toStdString();
    // An invalid QVariant on failure makes the caller's comparison fail instead of dereferencing
    // an empty optional.
    return back.value_or(QVariant());
}

} // namespace

TEST(PropertyList, ScalarsRoundTripWithTheirPropertyListTypes)
{
    struct Case {
        const char* name;
        QVariant in;
        QVariant out;
    };
    // Integers of any width come back as qint64, except values above the qint64 maximum, which
    // stay quint64. A float comes back as a double, a null QString as an empty string, and a
    // QStringList as a QVariantList of strings. For example, uint 5 reads back as qint64 5.
    const Case cases[] = {
        {"int", QVariant(int(-7)), QVariant(qint64(-7))},
        {"int64 min", QVariant(std::numeric_limits<qint64>::min()), QVariant(std::numeric_limits<qint64>::min())},
        {"int64 max", QVariant(std::numeric_limits<qint64>::max()), QVariant(std::numeric_limits<qint64>::max())},
        {"uint64 max", QVariant(std::numeric_limits<quint64>::max()), QVariant(std::numeric_limits<quint64>::max())},
        {"uint small", QVariant(uint(5)), QVariant(qint64(5))},
        {"double 0.1", QVariant(0.1), QVariant(0.1)},
        {"double tiny", QVariant(5e-324), QVariant(5e-324)},
        {"double large", QVariant(-1.7976931348623157e308), QVariant(-1.7976931348623157e308)},
        {"float", QVariant(0.5f), QVariant(0.5)},
        {"true", QVariant(true), QVariant(true)},
        {"false", QVariant(false), QVariant(false)},
        {"empty text", QVariant(QString()), QVariant(QString(""))},
        {"markup text", QVariant(QStringLiteral("a<b>&c]]>\"'")), QVariant(QStringLiteral("a<b>&c]]>\"'"))},
        {"line ends kept", QVariant(QStringLiteral("a\rb\r\nc\n\td")), QVariant(QStringLiteral("a\rb\r\nc\n\td"))},
        {"chinese", QVariant(QStringLiteral("浦发银行")), QVariant(QStringLiteral("浦发银行"))},
        {"beyond BMP", QVariant(QString::fromUcs4(U"\U00020000x")), QVariant(QString::fromUcs4(U"\U00020000x"))},
        {"bytes", QVariant(QByteArray("\x00\xff", 2)), QVariant(QByteArray("\x00\xff", 2))},
        {"no bytes", QVariant(QByteArray()), QVariant(QByteArray())},
        {"date", QVariant(QDateTime(QDate(2026, 1, 5), QTime(1, 2, 3), Qt::UTC)),
         QVariant(QDateTime(QDate(2026, 1, 5), QTime(1, 2, 3), Qt::UTC))},
        {"empty dict", QVariant(QVariantMap()), QVariant(QVariantMap())},
        {"empty array", QVariant(QVariantList()), QVariant(QVariantList())},
        {"string list", QVariant(QStringList{"1600000", "0000001"}), QVariant(QVariantList{"1600000", "0000001"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant back = roundTrip(c.in);
        // The type id is checked apart from equality, so the kind the reader picks is pinned down
        // and not just the value.
        EXPECT_EQ(back.typeId(), c.out.typeId());
        EXPECT_EQ(back, c.out);
    }
}

TEST(PropertyList, SpecialRealsRoundTrip)
{
    // NaN never equals itself, so it is checked with isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(roundTrip(std::numeric_limits<double>::quiet_NaN()).toDouble()));
    EXPECT_EQ(roundTrip(std::numeric_limits<double>::infinity()).toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(roundTrip(-std::numeric_limits<double>::infinity()).toDouble(), -std::numeric_limits<double>::infinity());
}

TEST(PropertyList, NestedContainersRoundTrip)
{
    const QVariantMap inner{{"k", QVariantList{1, QVariantMap{{"deep", "x"}}}}};
    const QVariantMap root{{"a", inner}, {"b", QVariantList{inner, inner}}, {"中文键", 3}};
    const QVariant back = roundTrip(root);
    EXPECT_EQ(back.toMap().value("中文键"), QVariant(qint64(3)));
    EXPECT_EQ(back.toMap().value("b").toList().at(1).toMap().value("k").toList().at(1).toMap().value("deep"),
              QVariant(QStringLiteral("x")));
}

TEST(PropertyList, TextsLoseOnlyWhatXmlCannotCarry)
{
    // NUL, U+0001, U+FFFE and a lone high surrogate are dropped and the rest are kept in order,
    // giving "abc". The second check shows the same filtering applies to dictionary keys.
    const QString in = QStringLiteral("a") + QChar(0) + QChar(0x1) + QStringLiteral("b") + QChar(0xFFFE)
        + QChar(0xD800) + QStringLiteral("c");
    EXPECT_EQ(roundTrip(in).toString(), QStringLiteral("abc"));
    EXPECT_EQ(roundTrip(QVariantMap{{QStringLiteral("k") + QChar(0x2), 1}}).toMap().firstKey(), QStringLiteral("k"));
}

TEST(PropertyList, ValuesWithoutAPropertyListFormAreRefused)
{
    // Refused cases: an invalid variant, an invalid date, an invalid value nested in a list, and
    // an unsupported type nested in a dictionary. The nested cases show that one bad element fails
    // the whole write.
    for (const QVariant& v : {QVariant(), QVariant(QDateTime()), QVariant(QVariantList{QVariant()}),
                              QVariant(QVariantMap{{"x", QVariant::fromValue(QObjectList())}})}) {
        QString error;
        EXPECT_TRUE(write(v, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(PropertyList, ReadsWhatOtherWritersProduce)
{
    // Input as other writers lay it out: a comment, base64 data spread over whitespace that
    // decodes to 0x00 0xFF, an integer with spaces and a plus sign, a real with an exponent, CDATA
    // plus an entity and a numeric character reference, and a self-closed empty string.
    const QByteArray xml = wrap("\n<!-- a comment -->\n<dict>\n\t<key>d</key>\n\t<data>\n\tAP8=\n\t</data>"
                                "<key>i</key><integer> +42 </integer><key>r</key><real>1e+300</real>"
                                "<key>c</key><string><![CDATA[<raw>]]>&amp;&#x6D4E;</string>"
                                "<key>e</key><string/></dict>\n");
    QString error;
    auto v = read(xml, &error);
    ASSERT_TRUE(v) << error.toStdString();
    const QVariantMap m = v->toMap();
    EXPECT_EQ(m.value("d").toByteArray(), QByteArray("\x00\xff", 2));
    EXPECT_EQ(m.value("i"), QVariant(qint64(42)));
    EXPECT_EQ(m.value("r").toDouble(), 1e300);
    EXPECT_EQ(m.value("c").toString(), QStringLiteral("<raw>&济"));
    EXPECT_EQ(m.value("e").toString(), QString());
}

TEST(PropertyList, MalformedPropertyListsGiveAClearError)
{
    // The integer cases include one past the quint64 maximum (2^64) and one below the qint64
    // minimum. The real cases include 1e999, which overflows a double.
    const QByteArray cases[] = {
        "",
        "not xml at all",
        "<?xml version=\"1.0\"?><notplist><string>x</string></notplist>",
        wrap(""),
        wrap("<string>a</string><string>b</string>"),
        wrap("<dict><key>a</key></dict>"),
        wrap("<dict><string>a</string><string>b</string></dict>"),
        wrap("<dict><key>a<b/></key><string>b</string></dict>"),
        wrap("<array>stray text<string>b</string></array>"),
        wrap("<integer>12x</integer>"),
        wrap("<integer></integer>"),
        wrap("<integer>18446744073709551616</integer>"),
        wrap("<integer>-9223372036854775809</integer>"),
        wrap("<real>1.5.2</real>"),
        wrap("<real>1e999</real>"),
        wrap("<data>!!!!</data>"),
        wrap("<date>yesterday</date>"),
        wrap("<true>x</true>"),
        wrap("<string><b/></string>"),
        wrap("<unknown/>"),
    };
    for (const QByteArray& xml : cases) {
        SCOPED_TRACE(xml.toStdString());
        QString error;
        EXPECT_FALSE(read(xml, &error));
        // Every failure message starts with the same prefix, whatever the cause.
        EXPECT_TRUE(error.startsWith("not a property list")) << error.toStdString();
    }
}

TEST(PropertyList, IntegerLimitsAreExact)
{
    // The qint64 minimum fits exactly and stays LongLong. The next case, 2^63, is one past the
    // qint64 maximum and so reads as ULongLong.
    EXPECT_EQ(read(wrap("<integer>-9223372036854775808</integer>"))->typeId(), QMetaType::LongLong);
    EXPECT_EQ(read(wrap("<integer>-9223372036854775808</integer>"))->toLongLong(),
              std::numeric_limits<qint64>::min());
    EXPECT_EQ(read(wrap("<integer>9223372036854775808</integer>"))->typeId(), QMetaType::ULongLong);
}

// Three DTDs: an internal entity, an external SYSTEM entity pointing at a temporary file, and
// nested expansion where d would grow to 10 × 8 × 8 × 8 = 5120 characters. Each must either be
// refused with an error or parse without the expanded text.
TEST(PropertyList, EntitiesAreNeverExpandedAndNothingIsFetched)
{
    QTemporaryDir dir;
    QFile secret(dir.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("TOPSECRET");
    secret.close();

    const QByteArray cases[] = {
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x \"boom\">]>"
        "<plist><string>&x;</string></plist>",
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM \"file://" + QFile::encodeName(secret.fileName())
            + "\">]><plist><string>&x;</string></plist>",
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<plist><string>&d;</string></plist>",
    };
    for (const QByteArray& xml : cases) {
        QString error;
        auto v = read(xml, &error);
        if (v)
            EXPECT_FALSE(v->toString().contains("TOPSECRET") || v->toString().contains("boom") || v->toString().contains("aaa"));
        else
            EXPECT_FALSE(error.isEmpty());
    }
}

TEST(PropertyList, ADocumentTypeThatDeclaresEntitiesIsRefused)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const QByteArray body = "<plist version=\"1.0\"><string>x</string></plist>\n";
    const QByteArray standard = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    // General, parameter and unparsed entity declarations in the internal subset are all refused
    // with the same "declares entities" message.
    for (const QByteArray& doctype : {QByteArray("<!DOCTYPE plist [<!ENTITY e \"unused\">]>\n"),
                                      QByteArray("<!DOCTYPE plist [<!ENTITY % p \"\">]>\n"),
                                      QByteArray("<!DOCTYPE plist [<!ENTITY u SYSTEM \"u.gif\" NDATA gif>]>\n")}) {
        QString error;
        EXPECT_FALSE(read(head + doctype + body, &error)) << doctype.toStdString();
        EXPECT_TRUE(error.contains("declares entities")) << error.toStdString();
    }
    // The standard DOCTYPE, and a subset that declares no entity, still load.
    for (const QByteArray& doctype : {standard, QByteArray("<!DOCTYPE plist [<!ELEMENT plist ANY>]>\n")}) {
        QString error;
        const auto value = read(head + doctype + body, &error);
        ASSERT_TRUE(value) << error.toStdString();
        EXPECT_EQ(value->toString(), QStringLiteral("x"));
    }
}

TEST(PropertyList, TruncatedAndRandomInputNeverCrashes)
{
    const QVariantMap root{{"list", QVariantList{1, 2.5, "浦发银行", QByteArray("\x01\x02"), true}},
                           {"nested", QVariantMap{{"x", QVariantList{QVariantMap{{"y", "z"}}}}}}};
    const QByteArray xml = write(root);
    ASSERT_TRUE(read(xml));

    // A fixed seed makes any failing input reproducible.
    std::mt19937 random(20260105);
    // Everything short of the closing tag is malformed.
    std::uniform_int_distribution<qsizetype> cut(0, xml.size() - 2);
    for (int i = 0; i < 1000; ++i) {
        const QByteArray truncated = xml.left(cut(random));
        QString error;
        EXPECT_FALSE(read(truncated, &error)) << truncated.size();
        EXPECT_FALSE(error.isEmpty());
    }
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<qsizetype> where(0, xml.size() - 1);
    for (int i = 0; i < 1000; ++i) {
        // Random buffers grow from 64 bytes, and none is expected to parse.
        QByteArray noisy(64 + i, Qt::Uninitialized);
        for (char& c : noisy)
            c = char(byte(random));
        EXPECT_FALSE(read(noisy));
        QByteArray flipped = xml;
        flipped[where(random)] = char(byte(random));
        // A single overwritten byte can leave valid XML, so only the absence of a crash is
        // checked.
        read(flipped);  // may or may not parse; must not crash
    }
}

TEST(PropertyListTools, XmllintAcceptsOurOutput)
{
    QTemporaryDir dir;
    const QString xmllint = findTool("xmllint");
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint not installed";
    QFile file(dir.filePath("out.plist"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(write(QVariantMap{{"t", QStringLiteral("a&<>\r\"浦")}, {"l", QVariantList{1, 0.1, QByteArray("x")}}}));
    file.close();
    // --noout and --nonet check the file's well-formedness without printing it or reaching the
    // network.
    const ToolResult lint = runTool(xmllint, {"--noout", "--nonet", file.fileName()});
    EXPECT_TRUE(lint.succeeded()) << lint.err.toStdString();
}

TEST(PropertyListTools, PythonPlistlibOutputReads)
{
    QTemporaryDir dir;
    const QString python = findTool("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 not installed";
    const QString path = dir.filePath("py.plist");
    // The script writes to the path given as its argument. 2**64 - 1 is the quint64 maximum, and
    // the 768 data bytes make plistlib spread the base64 over many lines.
    const ToolResult made = runTool(python, {"-c",
                             "import plistlib, sys\n"
                             "v = {'i': -5, 'u': 2**64 - 1, 'r': 0.1, 'b': False, 's': '浦发银行',"
                             " 'd': bytes(range(256)) * 3, 'a': [{'n': 1}, []]}\n"
                             "open(sys.argv[1], 'wb').write(plistlib.dumps(v))\n",
                             path});
    ASSERT_TRUE(made.succeeded()) << made.err.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    auto v = read(file.readAll(), &error);
    ASSERT_TRUE(v) << error.toStdString();
    const QVariantMap m = v->toMap();
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(m.value("i"), QVariant(qint64(-5)));
    EXPECT_EQ(m.value("u"), QVariant(std::numeric_limits<quint64>::max()));
    EXPECT_EQ(m.value("r"), QVariant(0.1));
    EXPECT_EQ(m.value("b"), QVariant(false));
    EXPECT_EQ(m.value("s"), QVariant(QStringLiteral("浦发银行")));
    EXPECT_EQ(m.value("d").toByteArray(), all + all + all);
    EXPECT_EQ(m.value("a").toList().at(0).toMap().value("n"), QVariant(qint64(1)));
}

#include "platform/TextCodec.h"

#include "ExternalTool.h"

#include <gtest/gtest.h>

#include <optional>

using platform::TextCodec;

namespace {

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    std::optional<QString> strict;
    QString lenient;
};

QByteArray operator""_b(const char* text, size_t length) { return QByteArray(text, qsizetype(length)); }

const DecodeCase kDecodeCases[] = {
    {"four characters", "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0"_b, QStringLiteral("浦发银行"), QStringLiteral("浦发银行")},
    {"four-byte sequence", "\x95\x32\x82\x36"_b, QString::fromUcs4(U"\U00020000"), QString::fromUcs4(U"\U00020000")},
    {"ascii", "600000 ok"_b, QStringLiteral("600000 ok"), QStringLiteral("600000 ok")},
    {"empty", ""_b, QString(), QString()},
    {"embedded NUL", "a\0b"_b, QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
     QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
    {"lone 0x80", "\xC6\xD6\xB7\xA2\x80"_b, std::nullopt, QStringLiteral("浦发")},
    {"lone 0x80 first", "\x80\xC6\xD6"_b, std::nullopt, QString()},
    {"0xFF", "ab\xFF"_b, std::nullopt, QStringLiteral("ab")},
    {"cut two-byte", "\xC6\xD6\xB7"_b, std::nullopt, QStringLiteral("浦")},
    {"cut four-byte", "a\x95\x32\x82"_b, std::nullopt, QStringLiteral("a")},
    {"bad second byte", "\xC6\x20"_b, std::nullopt, QString()},
    {"ascii between characters", "600000|\xC6\xD6\xB7\xA2|12.50|\x95\x32\x82\x36|"_b,
     QString::fromUcs4(U"600000|浦发|12.50|\U00020000|"), QString::fromUcs4(U"600000|浦发|12.50|\U00020000|")},
    {"second bytes in the ascii range", "\x81\x40|\x81\x7C|"_b, QStringLiteral("丂|亅|"), QStringLiteral("丂|亅|")},
    {"lone 0x80 after ascii", "ok \xC6\xD6 then \x80 more"_b, std::nullopt, QStringLiteral("ok 浦 then ")},
    {"ascii inside a four-byte sequence",
     "a\x95\x32\x41\x36"
     "b"_b,
     std::nullopt, QStringLiteral("a")},
    {"cut two-byte after ascii", "price \xC6"_b, std::nullopt, QStringLiteral("price ")},
};

} // namespace

TEST(TextCodec, DecodesStrictlyAndLeniently)
{
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextCodec::decodeGb18030(c.bytes), c.strict);
        EXPECT_EQ(TextCodec::decodeGb18030(c.bytes.constData(), size_t(c.bytes.size())), c.strict);
        EXPECT_EQ(TextCodec::decodeGb18030Lenient(c.bytes), c.lenient);
        // The bytes the lenient decoding takes decode strictly to its text.
        const size_t decodable = TextCodec::decodableLength(c.bytes.constData(), size_t(c.bytes.size()));
        EXPECT_EQ(TextCodec::decodeGb18030(c.bytes.first(qsizetype(decodable))), c.lenient);
        EXPECT_EQ(decodable == size_t(c.bytes.size()), c.strict.has_value());
    }
}

TEST(TextCodec, IconvCommandAgrees)
{
    const QString iconv = findTool("iconv");
    if (iconv.isEmpty())
        GTEST_SKIP() << "iconv command not installed";
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        const ToolResult oracle = runTool(iconv, {"-f", "GB18030", "-t", "UTF-8"}, c.bytes);
        ASSERT_TRUE(oracle.started);
        EXPECT_EQ(oracle.exitCode == 0, c.strict.has_value());
        if (c.strict) {
            EXPECT_EQ(oracle.out, c.strict->toUtf8());
        }
    }
}

TEST(TextCodec, EncodeThenDecodeReturnsTheText)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("浦发银行 600000"),
        QStringLiteral("错误信息:-1,委托失败\r\n"),
        QString::fromUcs4(U"\U00020000\U0001F600€·—"),
        QStringLiteral("ＡＢＣ１２３，。"),
    };
    for (const QString& text : texts) {
        bool ok = false;
        const QByteArray bytes = TextCodec::encodeGb18030(text, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(TextCodec::decodeGb18030(bytes), text);
    }
    EXPECT_EQ(TextCodec::encodeGb18030(QStringLiteral("浦发银行")), "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0"_b);
}

TEST(TextCodec, EncodingAnUnpairedSurrogateFails)
{
    bool ok = true;
    EXPECT_TRUE(TextCodec::encodeGb18030(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

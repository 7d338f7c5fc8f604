#include "Classes/hub/EGetData.h"
#include "Classes/trade/ParseRecv.h"
#include "tests/core/hub_support.h"
#include "tests/support/SourceFiles.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray fixture(const QString& name)
{
    return testkit::readSourceFile(QStringLiteral("tests/fixtures/trade/") + name);
}

QString sourceText()
{
    return QJsonDocument::fromJson(fixture(QStringLiteral("decode.json"))).object().value(u"source").toString();
}

using OlderDecoders = hubtest::HubTest;

// The hub's older decoders give the same text as the answer object's parse,
// with the trade connection's key (the sample configuration's pass phrase).
TEST_F(OlderDecoders, DecodeAsTheAnswerObjectDoes)
{
    const QString source = sourceText();
    ASSERT_FALSE(source.isEmpty());

    EXPECT_EQ(hub->getDecrypt(fixture(QStringLiteral("decode_des.bin")), 20), source);
    EXPECT_EQ(EGetData::getDepress(fixture(QStringLiteral("decode_zlib.bin")), 20, 1295), source);
    EXPECT_EQ(EGetData::getDepress(fixture(QStringLiteral("decode_gzip.bin")), 20, 1295), source);

    // No Raw-Length, a broken stream or an offset past the packet: no text.
    EXPECT_FALSE(EGetData::getDepress(fixture(QStringLiteral("decode_zlib.bin")), 20, 0));
    EXPECT_FALSE(EGetData::getDepress(fixture(QStringLiteral("decode_not_zlib.bin")), 20, 1295));
    EXPECT_FALSE(hub->getDecrypt(QByteArray(10, 'a'), 20));

    // dealTheData: flags from the head, Raw-Length 0, session id adopted.
    EXPECT_EQ(hub->dealTheData(fixture(QStringLiteral("decode_plain.bin"))), source);
    EXPECT_EQ(hub->dealTheData(fixture(QStringLiteral("decode_des.bin"))), source);
    EXPECT_NE(hub->inputSave().sessionID, 0u);
    EXPECT_EQ(hub->dealTheData(fixture(QStringLiteral("decode_zlib.bin"))), QString());
}

} // namespace

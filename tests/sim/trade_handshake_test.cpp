// The simulator's side of the secure-session exchange, through the raw
// client with OpenSSL's RSA for the client's key.
#include "tests/sim/trade_sim_fixture.h"
#include "tests/support/EventLoop.h"

#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <vector>

namespace tradetest {
namespace {

// The header lines for the 98 and 99 frames are taken from the simulator's own constants, so the
// raw client sends what the server expects.
const QByteArray kTouchLine = sim::kTouchRequestLine;
const QByteArray kShakeLine = sim::kShakeRequestLine;
// A fixed 13-character phrase, so tests can check what answer 99 seals and what later traffic is
// enciphered under.
const QByteArray kPhrase = "Ses#Key$0001x";
// Every refused exchange gets this same answer; only the server's handshake record tells the
// reasons apart.
const QString kRefused = QStringLiteral("F|-30|密钥交换失败|");

sim::TradeSimOptions handshakeOptions(const QByteArray& phrase = kPhrase)
{
    sim::TradeSimOptions options = fixtureOptions();
    options.handshakePhrase = phrase;
    return options;
}

// The key text after prefix in an "I|0|...|" answer.
QByteArray keyTextAfter(const QString& answer, const QString& prefix)
{
    // Returns empty when the prefix is missing or the answer lacks its closing '|'. Otherwise it
    // takes everything after the prefix and drops the final '|': "I|0|Key=AB|" with "Key=" gives
    // "AB".
    const qsizetype at = answer.indexOf(prefix);
    if (at < 0 || !answer.endsWith(u'|'))
        return {};
    return answer.mid(at + prefix.size()).chopped(1).toLatin1();
}

bool onlyKeyTextCharacters(const QByteArray& text)
{
    // Key text allows only letters, digits and %XX escapes with uppercase hex. A raw '+', '/' or
    // '=' from Base64 fails, and so does empty text, because the group must match at least once.
    return QRegularExpression(QStringLiteral("^([A-Za-z0-9]|%[0-9A-F]{2})+$"))
        .match(QString::fromLatin1(text))
        .hasMatch();
}

// The body of a 99: the client blob's Base64 text (or other) enciphered
// under the server's key.
QByteArray skeyBody(const QByteArray& cipher) { return "skey=" + sim::toKeyText(cipher) + "&"; }

class TradeSimHandshakeTest : public TradeSimTest {
protected:
    // Sends a 98 frame with the touch header and reads one answer. If none arrives, the EXPECT
    // records the failure and an empty RawAnswer is returned, so later checks fail instead of
    // stopping the run.
    RawAnswer touch(RawClient& on, const QByteArray& body = {}, uint16_t requestIndex = 98)
    {
        on.sendRaw(on.frame(body, requestIndex, 3, 0, kTouchLine));
        std::optional<RawAnswer> a = on.read();
        EXPECT_TRUE(a.has_value());
        return a.value_or(RawAnswer{});
    }
    RawAnswer shake(RawClient& on, const QByteArray& body)
    {
        on.sendRaw(on.frame(body, 99, 3, 0, kShakeLine));
        std::optional<RawAnswer> a = on.read();
        EXPECT_TRUE(a.has_value());
        return a.value_or(RawAnswer{});
    }
    // The server's key as answer 98 gives it.
    sim::SimRsaKey serverKeyOf(const RawAnswer& answer98)
    {
        // Each stage feeds the next (key text to bytes, bytes to blob fields, fields to key), and
        // a failed stage passes nullopt on.
        const auto blob = sim::fromKeyText(keyTextAfter(answer98.answer.text, QStringLiteral("&pkey=")));
        const auto fields = sim::SimPublicBlob::read(blob.value_or(QByteArray()));
        const auto key = fields ? sim::SimRsaKey::fromPublic(*fields) : std::nullopt;
        EXPECT_TRUE(key.has_value());
        return *key;
    }
    // 98, then 99 with a client key of OpenSSL's; the answer 99.
    RawAnswer exchange(RawClient& on, const sim::SimRsaKey& clientKey)
    {
        const sim::SimRsaKey server = serverKeyOf(touch(on));
        // The client's public blob is Base64-encoded, then enciphered under the server's key, then
        // wrapped as skey= key text. The malformed cases below each change one stage of this
        // order.
        return shake(on, skeyBody(server.encipher(clientKey.publicBlob().bytes().toBase64())));
    }
    static sim::SimRsaKey makeKey(int bits, unsigned long exponent)
    {
        std::optional<sim::SimRsaKey> key = sim::SimRsaKey::generate(bits, exponent);
        EXPECT_TRUE(key.has_value());
        return *key;
    }
};

TEST_F(TradeSimHandshakeTest, Answer98GivesTheServersKeyAndTheSizeAsked)
{
    start(handshakeOptions());
    const RawAnswer a = touch(*client);
    EXPECT_EQ(a.requestIndex, 98);
    EXPECT_TRUE(a.answer.text.startsWith(QStringLiteral("I|0|type=512&pkey="))) << a.answer.text.toStdString();
    const QByteArray text = keyTextAfter(a.answer.text, QStringLiteral("&pkey="));
    EXPECT_TRUE(onlyKeyTextCharacters(text));
    const std::optional<QByteArray> blob = sim::fromKeyText(text);
    ASSERT_TRUE(blob);
    // 260 bytes = a 4-byte header plus two 128-byte parts. The modulus fills bytes 4 to 131, and
    // the blob ends with the exponent 01 00 01.
    ASSERT_EQ(blob->size(), 260);
    EXPECT_EQ(blob->left(4), QByteArray::fromHex("00040000"));
    const sim::SimPublicBlob fields = server->handshake().serverKey().publicBlob();
    // The expected modulus is left-padded with zeros to 128 bytes, so a server modulus shorter
    // than 128 bytes still compares equal.
    EXPECT_EQ(blob->mid(4, 128), QByteArray(128 - fields.modulus.size(), '\0') + fields.modulus);
    EXPECT_EQ(blob->right(3), QByteArray::fromHex("010001"));
    // The 98 by itself leaves exactly one handshake record.
    EXPECT_EQ(server->handshakes().size(), 1);
}

TEST_F(TradeSimHandshakeTest, Answer99SealsThePhraseUnderTheClientsKeyAndTheRecordMatches)
{
    start(handshakeOptions());
    const sim::SimRsaKey clientKey = makeKey(512, 3);
    const RawAnswer a = exchange(*client, clientKey);
    ASSERT_TRUE(a.answer.text.startsWith(QStringLiteral("I|0|Key="))) << a.answer.text.toStdString();
    const QByteArray text = keyTextAfter(a.answer.text, QStringLiteral("Key="));
    EXPECT_TRUE(onlyKeyTextCharacters(text));
    const std::optional<QByteArray> sealed = sim::fromKeyText(text);
    ASSERT_TRUE(sealed);
    // Deciphering with the client's private key gives back the configured phrase, so 99 sealed it
    // under the key the client sent.
    EXPECT_EQ(clientKey.decipher(*sealed), kPhrase);

    // Two records: one for the 98 that exchange sent first, and one for this 99.
    ASSERT_EQ(server->handshakes().size(), 2);
    const sim::TradeSimHandshakeRecord& record = server->handshakes().last();
    EXPECT_EQ(record.requestIndex, 99);
    EXPECT_EQ(record.clientBits, 512u);
    EXPECT_EQ(record.clientModulus, clientKey.publicBlob().modulus);
    // The exponent 3 from makeKey(512, 3) is recorded as the single byte 0x03.
    EXPECT_EQ(record.clientExponent, QByteArray(1, '\3'));
    EXPECT_EQ(record.phrase, kPhrase);
    EXPECT_TRUE(record.refusal.isEmpty());
}

TEST_F(TradeSimHandshakeTest, TheConnectionRunsUnderThePhraseUntilANew98OrConnection)
{
    start(handshakeOptions());
    // Needed because the last step below makes the server record a protocol error on purpose.
    allowProtocolErrors = true;
    ASSERT_TRUE(exchange(*client, makeKey(512, 3)).answer.text.startsWith(QStringLiteral("I|0|Key=")));

    // After a successful 99 the client must encipher under the phrase, and login.enciphered
    // confirms the answer came back enciphered too.
    client->setPassPhrase(kPhrase);
    const RawAnswer login = client->call(loginBody(), 1, 2, 0);
    EXPECT_TRUE(login.answer.success) << login.answer.text.toStdString();
    EXPECT_TRUE(login.enciphered);

    // A second 98 on the same connection is back on the pass phrase.
    client->setPassPhrase("Sim#Trade$001");
    EXPECT_TRUE(touch(*client).answer.text.startsWith(QStringLiteral("I|0|type=512")));
    EXPECT_TRUE(client->call(loginBody(), 1, 2, 0).answer.success);

    // A new connection starts there too.
    RawClient fresh(server->port(0));
    EXPECT_TRUE(fresh.call(loginBody(), 1, 2, 0).answer.success);

    // The phrase's connection refuses a body under the pass phrase.
    RawClient other(server->port(0));
    ASSERT_TRUE(exchange(other, makeKey(512, 3)).answer.text.startsWith(QStringLiteral("I|0|Key=")));
    // This uses send, not call: the server closes the connection instead of answering, and
    // waitClosed observes that.
    other.send(loginBody(), 1, 2, 0);
    EXPECT_TRUE(other.waitClosed());
    ASSERT_FALSE(server->protocolErrors().isEmpty());
}

TEST_F(TradeSimHandshakeTest, MalformedExchangesAreRefusedWithTheirReason)
{
    start(handshakeOptions());
    const sim::SimRsaKey server512 = makeKey(512, 3);
    const QByteArray text = server512.publicBlob().bytes().toBase64();
    struct Case {
        const char* name;
        std::function<QByteArray(const sim::SimRsaKey& server)> body; // empty: no 98 first
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"99 before any 98", nullptr, "99 before 98"},
        {"skey not percent-encoded Base64", [](const sim::SimRsaKey&) { return QByteArray("skey=ab+c&"); },
         "not percent-encoded Base64"},
        {"length not 4 + a multiple of 128",
         [&](const sim::SimRsaKey& s) { return skeyBody(s.encipher(text).chopped(1)); }, "length not 4"},
        {"trailer 349", [&](const sim::SimRsaKey& s) { return skeyBody(s.encipher(text + "A")); }, "349"},
        {"a 1024-bit blob when 512 was asked",
         [&](const sim::SimRsaKey& s) {
             // A 1024-bit client key, when answer 98 asked for 512 through its type=512.
             return skeyBody(s.encipher(makeKey(1024, 3).publicBlob().bytes().toBase64()));
         },
         "1024 bits, 512 asked"},
        {"exponent 65537",
         [&](const sim::SimRsaKey& s) {
             return skeyBody(s.encipher(makeKey(512, 65537).publicBlob().bytes().toBase64()));
         },
         "exponent is not 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new connection and cleared records, so no earlier 98 or refusal carries
        // over and last() is this case's own record.
        RawClient on(server->port(0));
        server->clearRecords();
        QByteArray body = "skey=AAAA&";
        if (c.body)
            body = c.body(serverKeyOf(touch(on)));
        const RawAnswer a = shake(on, body);
        EXPECT_EQ(a.answer.text, kRefused);
        ASSERT_FALSE(server->handshakes().isEmpty());
        EXPECT_TRUE(server->handshakes().last().refusal.contains(QString::fromLatin1(c.reason)))
            << server->handshakes().last().refusal.toStdString();
    }
    SCOPED_TRACE("a 98 with a 24-byte body");
    server->clearRecords();
    // A 98 must carry no body. "x=1&" is refused, and the only record gives exactly that reason.
    EXPECT_EQ(touch(*client, "x=1&").answer.text, kRefused);
    ASSERT_EQ(server->handshakes().size(), 1);
    EXPECT_EQ(server->handshakes().first().refusal, QStringLiteral("98 with a body"));
}

TEST_F(TradeSimHandshakeTest, OptionsSetTheSizesAndTheSeedSetsThePhrases)
{
    sim::TradeSimOptions options = handshakeOptions();
    // The client size sets the type= that the 98 announces (1024). The key size sets the server's
    // own key (512), which gives a 64-byte modulus whose first byte has its top bit set.
    options.handshakeClientBits = 1024;
    options.handshakeKeyBits = 512;
    start(options);
    const RawAnswer a = touch(*client);
    EXPECT_TRUE(a.answer.text.startsWith(QStringLiteral("I|0|type=1024&pkey=")));
    const auto blob = sim::fromKeyText(keyTextAfter(a.answer.text, QStringLiteral("&pkey=")));
    ASSERT_TRUE(blob && blob->size() == 260);
    EXPECT_EQ(blob->left(4), QByteArray::fromHex("00020000"));
    EXPECT_EQ(sim::SimPublicBlob::read(*blob)->modulus.size(), 64);
    EXPECT_GE(uint8_t(sim::SimPublicBlob::read(*blob)->modulus[0]), 0x80);

    // Without a phrase set, each exchange draws one from the seed.
    const auto phrases = [&](uint64_t seed) {
        // An empty phrase means the server draws one from the seed for each exchange.
        sim::TradeSimOptions o = handshakeOptions({});
        o.seed = seed;
        // Each call restarts the server with the given seed, so two runs with seed 7 must draw the
        // same pair of phrases.
        start(o);
        QList<QByteArray> drawn;
        const sim::SimRsaKey clientKey = makeKey(512, 3);
        for (int i = 0; i < 2; ++i) {
            exchange(*client, clientKey);
            drawn.append(server->handshakes().last().phrase);
        }
        return drawn;
    };
    const QList<QByteArray> first = phrases(7);
    for (const QByteArray& phrase : first)
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^[A-Za-z0-9#$]{13}$")).match(QString::fromLatin1(phrase)).hasMatch())
            << phrase.toStdString();
    // Within one run, the two draws must differ.
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(phrases(7), first);
}

TEST(TradeSimHandshakeExecutable, TheFlagsSetTheExchange)
{
    QProcess server;
    // Listening on port 0 lets the system choose a port. The process prints it on its first line,
    // and the regex below reads it back.
    server.start(QStringLiteral(QELMAR_TRADESIM_PATH),
                 {"--listen", "127.0.0.1:0", "--handshake-key-bits", "512", "--handshake-client-bits", "768",
                  "--handshake-phrase", QString::fromLatin1(kPhrase)});
    ASSERT_TRUE(server.waitForStarted(10000));
    ASSERT_TRUE(testkit::waitUntil([&] { return server.canReadLine(); }, 20000));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^site 0 listening on 127\\.0\\.0\\.1:(\\d+)$"))
                                          .match(QString::fromUtf8(server.readLine()).trimmed());
    ASSERT_TRUE(m.hasMatch());
    {
        // The client is created inside this block, so it is destroyed before the server process is
        // terminated.
        RawClient client(quint16(m.captured(1).toUInt()));
        client.sendRaw(client.frame({}, 98, 3, 0, kTouchLine));
        const std::optional<RawAnswer> a = client.read(10000);
        ASSERT_TRUE(a);
        // The flag values 768 and 512 must show up in the answers just as the in-process options
        // did: type=768, and a header of 00020000 for the 512-bit server key.
        ASSERT_TRUE(a->answer.text.startsWith(QStringLiteral("I|0|type=768&pkey="))) << a->answer.text.toStdString();
        const auto blob = sim::fromKeyText(keyTextAfter(a->answer.text, QStringLiteral("&pkey=")));
        ASSERT_TRUE(blob && blob->size() == 260);
        EXPECT_EQ(blob->left(4), QByteArray::fromHex("00020000"));
        const sim::SimRsaKey serverKey = *sim::SimRsaKey::fromPublic(*sim::SimPublicBlob::read(*blob));
        const std::optional<sim::SimRsaKey> clientKey = sim::SimRsaKey::generate(768, 3);
        ASSERT_TRUE(clientKey);
        client.sendRaw(client.frame(skeyBody(serverKey.encipher(clientKey->publicBlob().bytes().toBase64())), 99, 3, 0,
                                    kShakeLine));
        const std::optional<RawAnswer> b = client.read(10000);
        ASSERT_TRUE(b);
        EXPECT_EQ(clientKey->decipher(*sim::fromKeyText(keyTextAfter(b->answer.text, QStringLiteral("Key=")))),
                  kPhrase);
    }
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(20000));
}

} // namespace
} // namespace tradetest

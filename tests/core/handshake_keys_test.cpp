// The client's key work of the secure-session exchange, against OpenSSL's
// raw RSA (the simulator's key code) and Qt's Base64 and percent codecs.
#include "Classes/trade/NuvT2EE.h"
#include "base/RandomSource.h"
#include "tools/sim/SimRsaKey.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A repeatable stream that counts what is drawn from it.
class CountingSource : public nuvbase::RandomSource {
public:
    // Each byte advances a 64-bit multiply-add state (wrapping modulo 2^64) and takes the state's
    // top byte. Every new source starts from the same state_, so two sources give the same bytes.
    // drawn adds up every count asked for, which lets a test tell whether any key work touched the
    // random source.
    void FillBytes(void* bytes, std::size_t count) override
    {
        auto* out = static_cast<unsigned char*>(bytes);
        for (std::size_t i = 0; i < count; ++i) {
            state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
            out[i] = static_cast<unsigned char>(state_ >> 56);
        }
        drawn += count;
    }
    std::size_t drawn = 0;

private:
    uint64_t state_ = 0x1234567;
};

// Makes a fresh key pair of the given size and public exponent through the simulator's OpenSSL
// code, to act as the server's key.
sim::SimRsaKey opensslKey(int bits, unsigned long exponent)
{
    std::optional<sim::SimRsaKey> key = sim::SimRsaKey::generate(bits, exponent);
    EXPECT_TRUE(key.has_value());
    return *key;
}

// The server's public blob, put into the key-text form that GetSecrityKey takes.
QByteArray serverText(const sim::SimRsaKey& key) { return sim::toKeyText(key.publicBlob().bytes()); }

// The client's blob inside a client key text, deciphered by OpenSSL.
struct ClientKeyText {
    QByteArray base64;   // before percent-decoding
    QByteArray sealed;   // enciphered blocks and trailer
    QByteArray blobText; // the deciphered Base64 text of the blob
    QByteArray blob;
};

// Undoes the client's layers in reverse order: percent-decoding, then Base64, then the server's
// private-key decipher, then Base64 again. A failed decipher leaves blobText and blob empty, so
// the size assertions that follow report it.
ClientKeyText open(const QString& text, const sim::SimRsaKey& server)
{
    ClientKeyText parts;
    parts.base64 = QByteArray::fromPercentEncoding(text.toLatin1());
    parts.sealed = QByteArray::fromBase64(parts.base64);
    parts.blobText = server.decipher(parts.sealed).value_or(QByteArray());
    parts.blob = QByteArray::fromBase64(parts.blobText);
    return parts;
}

class HandshakeKeys : public ::testing::Test {
protected:
    // The keys are static state on NuvT2EE, so they are wiped after every test and the next test
    // starts with no pair.
    void TearDown() override { NuvT2EE::wipeKeys(); }
    NuvT2EE keys;
};

TEST_F(HandshakeKeys, TheClientKeyTextIsItsPublicBlobEncipheredUnderTheServersKey)
{
    struct Case {
        int serverBits;
        unsigned long serverExponent;
        int clientBits;
        qsizetype blocks;
    };
    // blocks is (388 - 4) / server.blockBytes(): a 1024-bit server has 128-byte blocks, giving 384
    // / 128 = 3, and a 512-bit server has 64-byte blocks, giving 6. The sealed size is therefore
    // 388 for both server sizes and both client sizes.
    const Case cases[] = {{1024, 65537, 512, 3}, {1024, 65537, 1024, 3}, {512, 3, 512, 6}, {512, 3, 1024, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.serverBits << "-bit server key, " << c.clientBits << " asked");
        const sim::SimRsaKey server = opensslKey(c.serverBits, c.serverExponent);
        const QString text = keys.GetSecrityKey(c.clientBits, serverText(server));
        // Only letters, digits and upper-case escapes may appear, so Base64's '+', '/' and '=' all
        // arrive percent-encoded, and the two '=' of padding end the text as %3D%3D.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^([A-Za-z0-9]|%[0-9A-F]{2})+$")).match(text).hasMatch());
        EXPECT_TRUE(text.endsWith(QStringLiteral("%3D%3D")));
        const ClientKeyText parts = open(text, server);
        // 520 Base64 characters with two padding characters decode to 520 / 4 * 3 - 2 = 388 bytes.
        EXPECT_EQ(parts.base64.size(), 520);
        ASSERT_EQ(parts.sealed.size(), 388);
        EXPECT_EQ(parts.sealed.size() - 4, c.blocks * server.blockBytes());
        // Read little-endian, the trailer is 0x15C = 348, the length of the deciphered blob text
        // asserted next.
        EXPECT_EQ(parts.sealed.right(4), QByteArray::fromHex("5C010000"));
        ASSERT_EQ(parts.blobText.size(), 348);
        EXPECT_TRUE(parts.blobText.endsWith("AAAAAAM="));
        // 348 Base64 characters with one '=' give 261 - 1 = 260 bytes: a 4-byte bit count, a
        // 128-byte modulus field and a 128-byte exponent field. The bit count is little-endian, so
        // 00020000 is 512 and 00040000 is 1024.
        ASSERT_EQ(parts.blob.size(), 260);
        const std::optional<sim::SimPublicBlob> blob = sim::SimPublicBlob::read(parts.blob);
        EXPECT_EQ(blob->bits, uint32_t(c.clientBits));
        EXPECT_EQ(parts.blob.left(4),
                  c.clientBits == 512 ? QByteArray::fromHex("00020000") : QByteArray::fromHex("00040000"));
        // The modulus right-aligned with exactly that many bits.
        const qsizetype modulusStart = 4 + 128 - c.clientBits / 8;
        // For 512 bits, modulusStart = 4 + 128 - 64 = 68, so bytes 4 to 67 must be zero and byte
        // 68 must have its top bit set. For 1024 bits, modulusStart is 4 and there is no zero
        // fill.
        EXPECT_EQ(parts.blob.mid(4, modulusStart - 4), QByteArray(modulusStart - 4, '\0'));
        EXPECT_GE(uint8_t(parts.blob[modulusStart]), 0x80);
        // The exponent field is 127 zero bytes followed by 3, so the client's public exponent is
        // 3.
        EXPECT_EQ(parts.blob.mid(132), QByteArray(127, '\0') + '\3');
        // The server's key was wiped once it served; the client's pair waits.
        EXPECT_FALSE(NuvT2EE::keysWiped());
        // Only an explicit wipe clears the waiting client pair, which leaves the next row starting
        // from no keys.
        NuvT2EE::wipeKeys();
        EXPECT_TRUE(NuvT2EE::keysWiped());
    }
}

TEST_F(HandshakeKeys, TheSessionKeyIsTheDecipheredTextUpToItsFirstNulAndIsReadOnce)
{
    const sim::SimRsaKey server = opensslKey(1024, 65537);
    // The same stream makes the same client pair for every row.
    const auto makePair = [&] {
        // Each call builds its own source with the same starting state and routes the client's
        // draws to it for the length of the call. Every row therefore gets the pair whose public
        // half builds `client` below.
        CountingSource source;
        nuvbase::ScopedRandomSource use(source);
        return keys.GetSecrityKey(512, serverText(server));
    };
    const ClientKeyText parts = open(makePair(), server);
    // Built from the public half alone: texts sealed with it can be opened only by the private key
    // that the client holds.
    const sim::SimRsaKey client = *sim::SimRsaKey::fromPublic(*sim::SimPublicBlob::read(parts.blob));
    const auto sealed = [&](const QByteArray& message) { return client.encipher(message); };
    // Overwrites the first byte of the 4-byte trailer, the low byte of the declared length, which
    // is 13 for this phrase. A 512-bit client has 64-byte blocks, so 65 claims more than the one
    // block that was sealed.
    const auto withTrailer = [&](char length) {
        QByteArray text = sealed("Ses#Key$0001x");
        text[text.size() - 4] = length;
        return text;
    };

    struct Case {
        const char* name;
        QByteArray text;
        std::optional<QByteArray> key;
    };
    // The failing rows are: a NUL as the first byte (nothing before it), a block with one byte cut
    // out, a trailer with no block, text that is not valid percent encoding, empty text, and more
    // than 1024 bytes.
    const Case cases[] = {
        {"the phrase", sim::toKeyText(sealed("Ses#Key$0001x")), QByteArray("Ses#Key$0001x")},
        {"one byte", sim::toKeyText(sealed("A")), QByteArray("A")},
        {"a NUL inside", sim::toKeyText(sealed(QByteArray("Abc\0def", 7))), QByteArray("Abc")},
        {"a NUL first", sim::toKeyText(sealed(QByteArray("\0abc", 4))), std::nullopt},
        // The 14th byte is the block's zero fill: the key still ends at 13.
        {"trailer 14", sim::toKeyText(withTrailer(14)), QByteArray("Ses#Key$0001x")},
        {"trailer 65, more than its one block", sim::toKeyText(withTrailer(65)), std::nullopt},
        {"one byte short", sim::toKeyText(sealed("Ses#Key$0001x").remove(10, 1)), std::nullopt},
        {"a trailer alone", sim::toKeyText(QByteArray(4, '\0')), std::nullopt},
        {"not percent-encoded", "%ZZ", std::nullopt},
        {"empty", "", std::nullopt},
        {"more than 1024 bytes", sim::toKeyText(QByteArray(1100, 'x')), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GetDeskey wipes the keys whether it succeeds or fails, so each row needs a fresh pair.
        // The fixed stream makes that pair the same every time.
        makePair();
        const QByteArray key = keys.GetDeskey(c.text);
        EXPECT_EQ(key, c.key.value_or(QByteArray()));
        EXPECT_TRUE(NuvT2EE::keysWiped());
        if (c.key) {
            // The first read wiped the pair, so reading the same text again gives nothing.
            EXPECT_TRUE(keys.GetDeskey(c.text).isEmpty());
        }
    }
}

TEST_F(HandshakeKeys, KeySizesOutsideTheBoundsFailBeforeAnyKeyIsMade)
{
    const sim::SimRsaKey server = opensslKey(1024, 65537);
    // The bounds are 512 to 1024 inclusive. Sizes in bounds that are not 512 or 1024, such as 768
    // and 1000, must still succeed.
    for (int bits : {511, 1025, 0, -512, 512, 768, 1000, 1024}) {
        SCOPED_TRACE(bits);
        CountingSource source;
        nuvbase::ScopedRandomSource use(source);
        const bool inBounds = bits >= 512 && bits <= 1024;
        EXPECT_EQ(keys.GetSecrityKey(bits, serverText(server)).isEmpty(), !inBounds);
        EXPECT_EQ(source.drawn > 0, inBounds);
        // A successful call leaves the client pair waiting for GetDeskey, so the keys count as not
        // wiped. A refused call leaves them wiped.
        EXPECT_EQ(NuvT2EE::keysWiped(), !inBounds);
    }
}

TEST_F(HandshakeKeys, ServerKeysOfTheWrongFormOrSizeFailBeforeAnyKeyIsMade)
{
    const QByteArray blob = opensslKey(1024, 65537).publicBlob().bytes();
    // Writes bits little-endian into the blob's first four bytes and leaves the modulus and
    // exponent as they were.
    const auto withBits = [&](uint32_t bits) {
        QByteArray changed = blob;
        for (int i = 0; i < 4; ++i)
            changed[i] = char(bits >> (8 * i) & 0xFF);
        return changed;
    };
    // The header claims 1024 bits, but the modulus's first byte 0x7F has its top bit clear, so the
    // modulus really has 1023 bits.
    const sim::SimPublicBlob short1023{1024, QByteArray(1, '\x7F') + QByteArray(127, '\x55'),
                                       QByteArray("\x01\x00\x01", 3)};
    const struct {
        const char* name;
        QByteArray blob;
    } cases[] = {
        {"259 bytes", blob.left(259)}, {"261 bytes", blob + 'x'},
        {"bits 511", withBits(511)},   {"bits 1025", withBits(1025)},
        {"bits 4096", withBits(4096)}, {"bits 1024 with a 1023-bit modulus", short1023.bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingSource source;
        nuvbase::ScopedRandomSource use(source);
        EXPECT_TRUE(keys.GetSecrityKey(512, sim::toKeyText(c.blob)).isEmpty());
        // Refusal comes before any random byte is drawn, so no client key work was begun.
        EXPECT_EQ(source.drawn, 0u);
        EXPECT_TRUE(NuvT2EE::keysWiped());
    }
}

} // namespace

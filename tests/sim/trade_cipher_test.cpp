/*
 * Checks the simulator's body cipher against vectors read from a fixture file: single-block lane
 * output, the 24-byte key folded from a pass phrase, whole-body encryption, and decryption as the
 * inverse of encryption. vectors() maps the first word of each line to the remaining words, and
 * hex() writes upper-case hex so results compare directly with the file. Several results are also
 * pinned as literals, so the code and the file are each checked against a fixed value.
 */
#include "tools/sim/SimBodyCipher.h"

#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

namespace {

// Vectors made by tests/fixtures/trade/make_tradesim_cipher_vectors.py with
// the openssl command line, independent of this code.
QHash<QByteArray, QList<QByteArray>> vectors()
{
    QFile file(QStringLiteral(QELMAR_TRADE_FIXTURES "/tradesim_cipher_vectors.txt"));
    // EXPECT rather than ASSERT, because the helper returns a value. A missing file yields an
    // empty map, and the callers' size checks then fail.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QHash<QByteArray, QList<QByteArray>> out;
    for (const QByteArray& line : file.readAll().split('\n')) {
        QList<QByteArray> parts = line.trimmed().split(' ');
        // Lines with fewer than two words, such as the empty piece after a trailing newline, are
        // skipped. A repeated name replaces the earlier entry in the hash.
        if (parts.size() >= 2)
            out.insert(parts.takeFirst(), parts);
    }
    return out;
}

QByteArray hex(const QByteArray& bytes)
{
    return bytes.toHex().toUpper();
}

QByteArray keyHex(const sim::SimBodyCipher::Key& key)
{
    // The key is exactly 24 bytes, so that many are read from data().
    return hex(QByteArray(reinterpret_cast<const char*>(key.data()), 24));
}

TEST(TradeCipher, DesLaneMatchesPublishedVectors)
{
    const auto v = vectors();
    // Each row holds three hex words: key, plain block and expected eight-byte result. desLane is
    // called with true for all of them.
    for (const char* name : {"des0", "des1", "des2"}) {
        SCOPED_TRACE(name);
        const QList<QByteArray> row = v.value(name);
        ASSERT_EQ(row.size(), 3);
        const QByteArray key = QByteArray::fromHex(row[0]);
        const QByteArray plain = QByteArray::fromHex(row[1]);
        const auto lane = sim::SimBodyCipher::desLane(reinterpret_cast<const uint8_t*>(key.constData()),
                                                      reinterpret_cast<const uint8_t*>(plain.constData()), true);
        EXPECT_EQ(hex(QByteArray(reinterpret_cast<const char*>(lane.data()), 8)), row[2]);
    }
    // The published ciphertexts themselves, so a regenerated file cannot drift.
    EXPECT_EQ(v.value("des0").value(2), "85E813540F0AB405");
    EXPECT_EQ(v.value("des1").value(2), "3FA40E8A984D4815");
    EXPECT_EQ(v.value("des2").value(2), "95F8A5E5DD31D900");
}

TEST(TradeCipher, FoldingAndBlocksMatchTheCommandLine)
{
    const auto v = vectors();
    // Every fold is checked twice, once against a literal and once against the file entry, so the
    // two cannot change together.
    EXPECT_EQ(keyHex(sim::SimBodyCipher::foldPassPhrase("")), "585DEB09BDE0AE0A2C82846DA93B5B66F4DF838EF154B6BF");
    EXPECT_EQ(keyHex(sim::SimBodyCipher::foldPassPhrase("Sim#Trade$001")),
              "E6337DCCBAC1797679655BC7757FFF040DDBAE38A8EEB637");
    EXPECT_EQ(keyHex(sim::SimBodyCipher::foldPassPhrase("")), v.value("fold_empty").value(0));
    EXPECT_EQ(keyHex(sim::SimBodyCipher::foldPassPhrase("Sim#Trade$001")), v.value("fold_sim").value(0));
    // 25 characters: a second block step starting again at byte 0.
    EXPECT_EQ(keyHex(sim::SimBodyCipher::foldPassPhrase("ABCDEFGHIJKLMNOPQRSTUVWXY")), v.value("fold_25").value(0));
    // The top bit of a character is dropped.
    EXPECT_EQ(sim::SimBodyCipher::foldPassPhrase("Sim#Trade$001"), sim::SimBodyCipher::foldPassPhrase("Sim#Trade\xA4" "001"));

    // The block is the bytes 0 to 23, exactly one 24-byte unit, so no padding is involved.
    const sim::SimBodyCipher cipher("Sim#Trade$001");
    QByteArray block;
    for (int i = 0; i < 24; ++i)
        block.append(char(i));
    EXPECT_EQ(hex(cipher.encrypt(block)), "23F399F2E660FA4881D6355CC1130D8FD96EB3C012425062");
    EXPECT_EQ(hex(cipher.encrypt(block)), v.value("block_sim").value(0));
    EXPECT_EQ(hex(cipher.encrypt(QByteArray::fromHex(v.value("body72_plain").value(0)))), v.value("body72_sim").value(0));
}

TEST(TradeCipher, DecipheringInvertsEnciphering)
{
    const sim::SimBodyCipher cipher("Sim#Trade$001");
    // Sizes run from 0 to 480 in steps of 24, so there is no padding and the size stays the same.
    // The difference check is skipped for n = 0, because an empty body stays empty.
    for (int n = 0; n <= 20; ++n) {
        QByteArray plain;
        for (int i = 0; i < 24 * n; ++i)
            plain.append(char((i * 131 + n) & 0xFF));
        const QByteArray enciphered = cipher.encrypt(plain);
        ASSERT_EQ(enciphered.size(), plain.size());
        if (n > 0) {
            EXPECT_NE(enciphered, plain);
        }
        EXPECT_EQ(cipher.decrypt(enciphered), plain) << "n = " << n;
    }
    // A short body is padded with zeros to the next 24 bytes.
    EXPECT_EQ(cipher.encrypt("abc").size(), 24);
    // Decryption keeps the padding: "abc" comes back as 3 bytes followed by 21 zeros, 24 in all.
    EXPECT_EQ(cipher.decrypt(cipher.encrypt("abc")), QByteArray("abc") + QByteArray(21, '\0'));
}

} // namespace

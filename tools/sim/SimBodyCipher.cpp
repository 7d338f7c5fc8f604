/*
 * Implements the 24-byte block cipher on OpenSSL single DES. laneOp does one DES ECB operation on
 * an 8-byte lane. cryptBlock24 runs three passes over the three lanes and exchanges words between
 * them after the first two. foldPassPhrase mixes a pass phrase into a fixed table and enciphers
 * the result under that table. run pads the data and processes it block by block.
 */
#include "tools/sim/SimBodyCipher.h"

#include <openssl/des.h>

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

constexpr SimBodyCipher::Key kDefaultKey = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                            0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10,
                                            0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67};

void laneOp(const uint8_t* key8, uint8_t* lane, bool encipher)
{
    DES_cblock key;
    std::memcpy(key, key8, 8);
    DES_key_schedule schedule;
    // The schedule is rebuilt on each call, and the unchecked setter does not reject a key for its
    // parity bits.
    DES_set_key_unchecked(&key, &schedule);  // parity bits are ignored
    DES_cblock in;
    DES_cblock out;
    std::memcpy(in, lane, 8);
    DES_ecb_encrypt(&in, &out, &schedule, encipher ? DES_ENCRYPT : DES_DECRYPT);
    std::memcpy(lane, out, 8);
}

// Bytes 4-7 trade with 8-11, then 12-15 with 16-19.
void exchangeWords(uint8_t* block)
{
    // The exchange is its own inverse: done twice, it restores the block, so deciphering uses the
    // same exchange as enciphering.
    std::swap_ranges(block + 4, block + 8, block + 8);
    std::swap_ranges(block + 12, block + 16, block + 16);
}

} // namespace

SimBodyCipher::SimBodyCipher() : key_(foldPassPhrase(QByteArray())) {}

SimBodyCipher::SimBodyCipher(const QByteArray& passPhrase) : key_(foldPassPhrase(passPhrase)) {}

void SimBodyCipher::setPassPhrase(const QByteArray& passPhrase)
{
    key_ = foldPassPhrase(passPhrase);
}

std::array<uint8_t, 8> SimBodyCipher::desLane(const uint8_t* key8, const uint8_t* block8, bool encipher)
{
    std::array<uint8_t, 8> lane;
    std::memcpy(lane.data(), block8, 8);
    laneOp(key8, lane.data(), encipher);
    return lane;
}

void SimBodyCipher::cryptBlock24(const Key& key, uint8_t* block, Mode mode)
{
    // Mode 0: E(K1), D(K2), E(K3); mode 1 inverts it: D(K3), E(K2), D(K1).
    const uint8_t* first = mode == Encipher ? key.data() : key.data() + 16;
    const uint8_t* last = mode == Encipher ? key.data() + 16 : key.data();
    // Deciphering undoes the steps in reverse order: the key order is reversed and each pass flips
    // between enciphering and deciphering, which with the self-inverse exchange makes Decipher the
    // exact inverse of Encipher.
    const bool outer = mode == Encipher;
    const struct {
        const uint8_t* key;
        bool encipher;
    } passes[3] = {{first, outer}, {key.data() + 8, !outer}, {last, outer}};
    for (int pass = 0; pass < 3; ++pass) {
        for (int lane = 0; lane < 3; ++lane)
            laneOp(passes[pass].key, block + 8 * lane, passes[pass].encipher);
        if (pass < 2)
            exchangeWords(block);
    }
}

void SimBodyCipher::cryptBlock24(uint8_t* block, Mode mode) const
{
    cryptBlock24(key_, block, mode);
}

SimBodyCipher::Key SimBodyCipher::foldPassPhrase(const QByteArray& passPhrase)
{
    Key out = kDefaultKey;
    // Only the bytes before the first NUL count, and each is cut to 7 bits before it is XORed in.
    const int length = int(qstrnlen(passPhrase.constData(), passPhrase.size()));  // up to the first NUL
    int i = 0;
    // The do-while enciphers at least once whatever the length. A 30-byte phrase takes two rounds:
    // 24 bytes are XORed in and enciphered, then the last 6 are XORed in and enciphered.
    do {
        for (int at = 0; at < 24 && i < length; ++at, ++i)
            out[at] ^= uint8_t(passPhrase[i]) & 0x7F;
        // Each round enciphers under the fixed table, not under the key built so far.
        cryptBlock24(kDefaultKey, out.data(), Encipher);
    } while (i < length);
    return out;
}

QByteArray SimBodyCipher::run(const QByteArray& data, Mode mode) const
{
    QByteArray buffer = data;
    // Sizes already a multiple of 24 get no padding: 30 bytes grow to 48, and 24 or 0 bytes stay
    // as they are.
    buffer.append(QByteArray((24 - buffer.size() % 24) % 24, '\0'));
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    for (qsizetype offset = 0; offset < buffer.size(); offset += 24)
        cryptBlock24(key_, bytes + offset, mode);
    return buffer;
}

QByteArray SimBodyCipher::encrypt(const QByteArray& plain) const
{
    return run(plain, Encipher);
}

QByteArray SimBodyCipher::decrypt(const QByteArray& cipher) const
{
    // The output keeps all of its padding; nothing is trimmed after deciphering.
    return run(cipher, Decipher);
}

} // namespace sim

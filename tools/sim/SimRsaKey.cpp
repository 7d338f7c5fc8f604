/*
 * Converts RSA keys between OpenSSL and the 260-byte public blob, and runs unpadded RSA block by
 * block over whole messages. A SimRsaKey holds its OpenSSL key through a shared_ptr, so copies
 * share one key and the last copy frees it. encipher pads the message into k-byte blocks and
 * appends its length as a 4-byte trailer. decipher checks that trailer against the block count
 * before decrypting each block and trimming the result. toKeyText and fromKeyText wrap bytes in
 * Base64 plus percent-encoding, and fromKeyText accepts back only that exact form.
 */
#include "tools/sim/SimRsaKey.h"

#include <algorithm>
#include <cctype>
#include <openssl/bn.h>
#include <openssl/rsa.h>

namespace sim {

namespace {

// The big-endian magnitude with no leading zero bytes. A zero number gives an empty array because
// BN_num_bytes is then 0.
QByteArray bigEndian(const BIGNUM* number)
{
    QByteArray bytes(BN_num_bytes(number), '\0');
    BN_bn2bin(number, reinterpret_cast<unsigned char*>(bytes.data()));
    return bytes;
}

// Pads with leading zeros up to kFieldBytes, so number must not be longer than that; bytes()
// checks this first. For example, the 3-byte exponent 01 00 01 becomes 125 zero bytes followed by
// those 3.
QByteArray rightAligned(const QByteArray& number)
{
    return QByteArray(SimPublicBlob::kFieldBytes - number.size(), '\0') + number;
}

// Gives the same minimal form that bigEndian produces. An all-zero field yields an empty array,
// which fromPublic refuses.
QByteArray withoutLeadingZeros(QByteArrayView bytes)
{
    qsizetype at = 0;
    while (at < bytes.size() && bytes[at] == '\0')
        ++at;
    return bytes.sliced(at).toByteArray();
}

// Byte i holds bits 8i to 8i+7, so 1024 (0x400) becomes 00 04 00 00.
QByteArray littleEndian32(uint32_t value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * i) & 0xFF);
    return bytes;
}

} // namespace

// Empty when a field would not fit in 128 bytes, as with a modulus over 1024 bits. Otherwise the
// result is 4 + 128 + 128 = 260 bytes, which is kBytes.
QByteArray SimPublicBlob::bytes() const
{
    if (modulus.size() > kFieldBytes || exponent.size() > kFieldBytes)
        return {};
    return littleEndian32(bits) + rightAligned(modulus) + rightAligned(exponent);
}

// The bit count is read from byte 3 down to byte 0, shifting each time, so byte 0 lands in the
// lowest bits. The modulus and exponent keep only their significant bytes.
std::optional<SimPublicBlob> SimPublicBlob::read(QByteArrayView blob)
{
    if (blob.size() != kBytes)
        return std::nullopt;
    SimPublicBlob fields;
    for (int i = 3; i >= 0; --i)
        fields.bits = fields.bits << 8 | uint8_t(blob[i]);
    fields.modulus = withoutLeadingZeros(blob.sliced(4, kFieldBytes));
    fields.exponent = withoutLeadingZeros(blob.sliced(4 + kFieldBytes, kFieldBytes));
    return fields;
}

// Owns the OpenSSL RSA object. RSA_free does nothing on a null pointer, so a Key whose RSA_new
// failed is still destroyed without effect.
struct SimRsaKey::Key {
    ~Key() { RSA_free(rsa); }
    RSA* rsa = nullptr;
};

// e is needed only during generation, so it is freed on both paths. When generation fails, key
// goes out of scope and its destructor frees the RSA object.
std::optional<SimRsaKey> SimRsaKey::generate(int bits, unsigned long exponent)
{
    auto key = std::make_shared<Key>();
    key->rsa = RSA_new();
    BIGNUM* e = BN_new();
    const bool made =
        key->rsa && e && BN_set_word(e, exponent) == 1 && RSA_generate_key_ex(key->rsa, bits, e, nullptr) == 1;
    BN_free(e);
    if (!made)
        return std::nullopt;
    return SimRsaKey(key);
}

// An empty field is refused because it would make a zero modulus or exponent. RSA_set0_key takes
// ownership of n and e only when it succeeds, so they are freed here only on the failure path.
std::optional<SimRsaKey> SimRsaKey::fromPublic(const SimPublicBlob& blob)
{
    if (blob.modulus.isEmpty() || blob.exponent.isEmpty())
        return std::nullopt;
    auto key = std::make_shared<Key>();
    key->rsa = RSA_new();
    BIGNUM* n =
        BN_bin2bn(reinterpret_cast<const unsigned char*>(blob.modulus.constData()), int(blob.modulus.size()), nullptr);
    BIGNUM* e = BN_bin2bn(reinterpret_cast<const unsigned char*>(blob.exponent.constData()), int(blob.exponent.size()),
                          nullptr);
    if (!key->rsa || !n || !e || RSA_set0_key(key->rsa, n, e, nullptr) != 1) {
        BN_free(n);
        BN_free(e);
        return std::nullopt;
    }
    return SimRsaKey(key);
}

int SimRsaKey::bits() const { return RSA_bits(key_->rsa); }

// The result holds minimal big-endian n and e; call bytes() on it for the 260-byte wire form.
SimPublicBlob SimRsaKey::publicBlob() const
{
    const BIGNUM* n = nullptr;
    const BIGNUM* e = nullptr;
    RSA_get0_key(key_->rsa, &n, &e, nullptr);
    return {uint32_t(bits()), bigEndian(n), bigEndian(e)};
}

// RSA_NO_PADDING needs each block's value to be below the modulus; if any block fails, the whole
// result is empty. For example, with a 1024-bit key k is 128, and a 200-byte message makes two
// blocks (128 bytes, then 72 bytes plus 56 zeros). That gives 256 bytes plus the trailer 200, 260
// bytes in all.
QByteArray SimRsaKey::encipher(QByteArrayView message) const
{
    const int k = blockBytes();
    QByteArray out;
    for (qsizetype at = 0; at < message.size(); at += k) {
        QByteArray block = message.sliced(at, std::min<qsizetype>(k, message.size() - at)).toByteArray();
        block.append(QByteArray(k - block.size(), '\0'));
        QByteArray cipher(k, '\0');
        if (RSA_public_encrypt(k, reinterpret_cast<const unsigned char*>(block.constData()),
                               reinterpret_cast<unsigned char*>(cipher.data()), key_->rsa, RSA_NO_PADDING)
            != k)
            return {};
        out += cipher;
    }
    return out + littleEndian32(uint32_t(message.size()));
}

std::optional<QByteArray> SimRsaKey::decipher(QByteArrayView cipher, QString* why) const
{
    // Sets *why only when a pointer was given, and returns nullopt so that each check can return
    // fail(...).
    const auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const int k = blockBytes();
    if (cipher.size() < 4 || (cipher.size() - 4) % k != 0)
        return fail(QStringLiteral("length not 4 + a multiple of %1").arg(k));
    // The trailer is the last 4 bytes, little-endian; the blocks come before it.
    const qsizetype blocks = (cipher.size() - 4) / k;
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = length << 8 | uint8_t(cipher[cipher.size() - 4 + i]);
    // The length must end inside the last block: (blocks-1)*k < length <= blocks*k. With k = 128
    // and two blocks, only lengths from 129 to 256 pass.
    if (length == 0 || length > uint32_t(blocks * k) || length <= uint32_t((blocks - 1) * k))
        return fail(QStringLiteral("trailer %1 does not fit %2 blocks").arg(length).arg(blocks));
    const BIGNUM* d = nullptr;
    // d is null for a key made by fromPublic, which has no private half.
    RSA_get0_key(key_->rsa, nullptr, nullptr, &d);
    if (!d)
        return fail(QStringLiteral("no private key"));
    QByteArray plain;
    for (qsizetype b = 0; b < blocks; ++b) {
        QByteArray block(k, '\0');
        // Each block is decrypted raw, on its own. The call fails when the block's value is not
        // below the modulus.
        if (RSA_private_decrypt(k, reinterpret_cast<const unsigned char*>(cipher.data() + b * k),
                                reinterpret_cast<unsigned char*>(block.data()), key_->rsa, RSA_NO_PADDING)
            != k)
            return fail(QStringLiteral("block %1 not below the modulus").arg(b));
        plain += block;
    }
    // Drops the zero fill that encipher added to the last block.
    return plain.left(length);
}

QByteArray toKeyText(QByteArrayView bytes)
{
    // Base64 holds no byte that Qt would keep besides letters and digits.
    return bytes.toByteArray().toBase64().toPercentEncoding();
}

std::optional<QByteArray> fromKeyText(QByteArrayView text)
{
    // Lets through only letters, digits and %XX escapes; any other byte, or a % without two hex
    // digits after it, rejects the text before any decoding.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (alnum)
            continue;
        if (c != '%' || i + 2 >= text.size() || !isxdigit(uchar(text[i + 1])) || !isxdigit(uchar(text[i + 2])))
            return std::nullopt;
        i += 2;
    }
    const QByteArray base64 = QByteArray::fromPercentEncoding(text.toByteArray());
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // AbortOnBase64DecodingErrors makes invalid Base64 fail. An empty text is refused explicitly,
    // even though it would decode to empty bytes.
    if (!decoded || base64.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

} // namespace sim

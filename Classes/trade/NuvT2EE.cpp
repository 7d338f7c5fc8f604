#include "Classes/trade/NuvT2EE.h"

#include "base/TextCodecs.h"
#include "platform/Logging.h"
#include "security/TPKI.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string.h>

namespace {

constexpr int32_t kBufferBytes = 1024;
constexpr int32_t kPublicBlobBytes = 260;
constexpr int32_t kPrivateBlobBytes = 708;
constexpr int32_t kPublicBlobText = 348; // Base64 characters of a public blob
constexpr int32_t kFieldBytes = 128;     // modulus and exponent fields of a public blob
constexpr int32_t kKeyTypeRsa = 0;

// The one key set of the process.
struct KeyStore {
    std::array<unsigned char, kPublicBlobBytes> serverPublic{};
    std::array<unsigned char, kPublicBlobBytes> clientPublic{};
    std::array<unsigned char, kPrivateBlobBytes> clientPrivate{};
    bool clientPairMade = false;
};

KeyStore& store()
{
    static KeyStore keys;
    return keys;
}

// A work buffer that is zero on entry and wiped on every return.
class WorkBuffer {
public:
    WorkBuffer() = default;
    ~WorkBuffer() { explicit_bzero(bytes_.data(), bytes_.size()); }
    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;

    char* text() { return bytes_.data(); }
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(bytes_.data()); }

private:
    std::array<char, kBufferBytes> bytes_{};
};

// The text NUL-terminated in a work buffer; false when it does not fit.
bool copyText(QByteArrayView text, WorkBuffer& into)
{
    if (text.size() >= kBufferBytes || text.contains('\0'))
        return false;
    std::memcpy(into.text(), text.data(), size_t(text.size()));
    return true;
}

uint32_t littleEndian32(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// The bit length of a big-endian number.
int32_t bitLength(const unsigned char* number, int32_t size)
{
    for (int32_t i = 0; i < size; ++i) {
        if (number[i] != 0) {
            int32_t bits = 8;
            while (!(number[i] & 0x80u >> (8 - bits)))
                --bits;
            return (size - i - 1) * 8 + bits;
        }
    }
    return 0;
}

// A server key the client can encipher under: a size it accepts and a
// modulus of exactly that size, or the block size and the modulus disagree.
bool serverKeyAccepted(const unsigned char* blob)
{
    const uint32_t bits = littleEndian32(blob);
    if (bits < uint32_t(NuvT2EE::kMinKeyBits) || bits > uint32_t(NuvT2EE::kMaxKeyBits))
        return false;
    const unsigned char* exponent = blob + 4 + kFieldBytes;
    return bitLength(blob + 4, kFieldBytes) == int32_t(bits) && bitLength(exponent, kFieldBytes) > 0;
}

QString refuse(const char* why)
{
    qCWarning(lcTrade) << "secure-session key exchange failed:" << why;
    NuvT2EE::wipeKeys();
    return {};
}

} // namespace

void NuvT2EE::wipeKeys()
{
    KeyStore& keys = store();
    explicit_bzero(keys.serverPublic.data(), keys.serverPublic.size());
    explicit_bzero(keys.clientPublic.data(), keys.clientPublic.size());
    explicit_bzero(keys.clientPrivate.data(), keys.clientPrivate.size());
    keys.clientPairMade = false;
}

bool NuvT2EE::keysWiped()
{
    const KeyStore& keys = store();
    const auto zero = [](const auto& area) {
        return std::all_of(area.begin(), area.end(), [](unsigned char byte) { return byte == 0; });
    };
    return zero(keys.serverPublic) && zero(keys.clientPublic) && zero(keys.clientPrivate) && !keys.clientPairMade;
}

QString NuvT2EE::GetSecrityKey(int32_t bits, QByteArrayView pubkey)
{
    wipeKeys();
    // Below 512 bits a key factors at once, and the key search for tiny
    // sizes does not end; the store holds keys up to 1024 bits.
    if (bits < kMinKeyBits || bits > kMaxKeyBits)
        return refuse("key size out of range");
    KeyStore& keys = store();
    WorkBuffer first, second, third;
    if (!copyText(pubkey, third) || nuvbase::UrlDecode(third.text(), first.text(), kBufferBytes) < 0)
        return refuse("server key text not percent-encoded");
    // Decoded into a whole work buffer: a blob of exactly 260 bytes must fit
    // with room for the decoder's NUL.
    if (nuvbase::Base64Decode(first.text(), second.bytes(), kBufferBytes) != kPublicBlobBytes)
        return refuse("server key is not a public key blob");
    if (!serverKeyAccepted(second.bytes()))
        return refuse("server key size refused");
    std::memcpy(keys.serverPublic.data(), second.bytes(), kPublicBlobBytes);

    nuvsecurity::TPKI pki;
    if (pki.GenerateKeyPair(keys.clientPublic.data(), kPublicBlobBytes, keys.clientPrivate.data(), kPrivateBlobBytes,
                            kKeyTypeRsa, uint32_t(bits), 0)
        != 0)
        return refuse("no key pair made");
    keys.clientPairMade = true;

    WorkBuffer plain, cipher, encoded;
    if (nuvbase::Base64Encode(keys.clientPublic.data(), kPublicBlobBytes, plain.text(), kBufferBytes)
        != kPublicBlobText)
        return refuse("client key not encoded");
    std::memcpy(cipher.text(), plain.text(), kPublicBlobText + 1);
    const int32_t length = pki.PublicEncrypt(kKeyTypeRsa, cipher.bytes(), kPublicBlobText, kBufferBytes,
                                             keys.serverPublic.data(), kPublicBlobBytes);
    // The server's key has served its one purpose.
    explicit_bzero(keys.serverPublic.data(), keys.serverPublic.size());
    if (length <= 0)
        return refuse("client key not enciphered");
    if (nuvbase::Base64Encode(cipher.bytes(), length, plain.text(), kBufferBytes) <= 0
        || nuvbase::UrlEncode(plain.text(), encoded.text(), kBufferBytes) < 0)
        return refuse("client key text too long");
    return QString::fromLatin1(encoded.text());
}

QByteArray NuvT2EE::GetDeskey(QByteArrayView text)
{
    KeyStore& keys = store();
    QByteArray key;
    WorkBuffer decoded, cipher;
    const auto done = [&](const char* why) {
        if (why)
            qCWarning(lcTrade) << "secure-session key exchange failed:" << why;
        wipeKeys();
    };
    if (!keys.clientPairMade) {
        done("no client key");
        return {};
    }
    int32_t length = -1;
    if (copyText(text, cipher) && nuvbase::UrlDecode(cipher.text(), decoded.text(), kBufferBytes) >= 0) {
        explicit_bzero(cipher.bytes(), kBufferBytes);
        length = nuvbase::Base64Decode(decoded.text(), cipher.bytes(), kBufferBytes);
    }
    if (length <= 0) {
        done("session key text not percent-encoded Base64");
        return {};
    }
    nuvsecurity::TPKI pki;
    const int32_t plain = pki.PrivateDecrypt(kKeyTypeRsa, cipher.bytes(), length, kBufferBytes,
                                             keys.clientPrivate.data(), kPrivateBlobBytes);
    if (plain <= 0 || plain >= kBufferBytes) {
        done("session key not deciphered");
        return {};
    }
    cipher.bytes()[plain] = 0;
    const size_t keyLength = strnlen(cipher.text(), size_t(plain));
    if (keyLength == 0) {
        done("empty session key");
        return {};
    }
    key = QByteArray(cipher.text(), qsizetype(keyLength));
    done(nullptr);
    return key;
}

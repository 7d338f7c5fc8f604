#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace sim {

// The fields of a 260-byte public key blob: the bit length (little-endian),
// then the modulus and the public exponent, big-endian, right-aligned in
// 128-byte fields.
struct SimPublicBlob {
    static constexpr int kBytes = 260;
    static constexpr int kFieldBytes = 128;

    uint32_t bits = 0;
    QByteArray modulus;  // without leading zeros
    QByteArray exponent; // without leading zeros

    QByteArray bytes() const;
    // Empty when blob is not 260 bytes.
    static std::optional<SimPublicBlob> read(QByteArrayView blob);
};

// Raw RSA (no padding) on OpenSSL, the simulator's own and the tests' oracle
// of the handshake's public-key blocks. A message is cut into k-byte blocks
// (k the modulus' byte size), the last zero-filled, each enciphered on its
// own, followed by the message length as 4 bytes little-endian.
class SimRsaKey {
public:
    // A new key pair of bits bits with the public exponent given.
    static std::optional<SimRsaKey> generate(int bits, unsigned long exponent);
    // A public key alone.
    static std::optional<SimRsaKey> fromPublic(const SimPublicBlob& blob);

    int bits() const;
    int blockBytes() const { return (bits() + 7) / 8; }
    SimPublicBlob publicBlob() const;

    QByteArray encipher(QByteArrayView message) const;
    // The message the trailer announces; nullopt and *why for a length that
    // is not 4 plus whole blocks, a trailer that disagrees, a block not below
    // the modulus, or a key without its private half.
    std::optional<QByteArray> decipher(QByteArrayView cipher, QString* why = nullptr) const;

private:
    struct Key;
    explicit SimRsaKey(std::shared_ptr<Key> key) : key_(std::move(key)) {}
    std::shared_ptr<Key> key_;
};

// Key texts on the wire: Base64, then percent-encoded keeping only A-Z, a-z
// and 0-9 (Qt's codecs).
QByteArray toKeyText(QByteArrayView bytes);
// The bytes of a key text; nullopt unless it is exactly that form.
std::optional<QByteArray> fromKeyText(QByteArrayView text);

} // namespace sim

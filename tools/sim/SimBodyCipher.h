#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

namespace sim {

// The trade body cipher built from libcrypto's single DES: each 24-byte block
// is three 8-byte lanes passed through DES three times, with 32-bit words
// exchanged between neighbouring lanes after the first and second pass. The
// 24-byte key is folded out of a pass phrase. Serves the simulated trade
// server and, as an independent reference, the client's tests.
class SimBodyCipher {
public:
    using Key = std::array<uint8_t, 24>;
    enum Mode { Encipher = 0, Decipher = 1 };

    SimBodyCipher();                                  // key folded from ""
    explicit SimBodyCipher(const QByteArray& passPhrase);

    void setPassPhrase(const QByteArray& passPhrase);
    void setKey(const Key& key) { key_ = key; }
    const Key& key() const { return key_; }

    // Pads with zero bytes up to a multiple of 24, then enciphers.
    QByteArray encrypt(const QByteArray& plain) const;
    // Deciphers; a length that is not a multiple of 24 is zero-padded first.
    QByteArray decrypt(const QByteArray& cipher) const;
    // One block in place under this key.
    void cryptBlock24(uint8_t* block, Mode mode) const;

    // The folding of a pass phrase into 24 key bytes.
    static Key foldPassPhrase(const QByteArray& passPhrase);
    // One DES block operation, the primitive of every lane.
    static std::array<uint8_t, 8> desLane(const uint8_t* key8, const uint8_t* block8, bool encipher);

private:
    static void cryptBlock24(const Key& key, uint8_t* block, Mode mode);
    QByteArray run(const QByteArray& data, Mode mode) const;

    Key key_{};
};

} // namespace sim

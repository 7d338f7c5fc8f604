#pragma once

#include "Classes/trade/BodyCipher.h"

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// One 24-byte key of the body cipher with its pass schedules for both
// directions, built once when the key is set, not per call. The key bytes are
// not kept: the schedules are all it needs. Wiped when the key is replaced,
// cleared or destroyed. Until a key is set it is the all-zero key.
class BodyKey {
public:
    BodyKey();
    // The folded pass phrase (see MakeTripleKey).
    explicit BodyKey(QByteArrayView phrase);
    // A key of 24 bytes as they are.
    static BodyKey fromBytes(const std::array<uint8_t, 24>& key);
    ~BodyKey();
    BodyKey(const BodyKey&) = delete;
    BodyKey& operator=(const BodyKey&) = delete;
    BodyKey(BodyKey&& other) noexcept;
    BodyKey& operator=(BodyKey&& other) noexcept;

    void setPhrase(QByteArrayView phrase);
    // Back to the all-zero key; the schedules are wiped.
    void clear();

    // Encipher or decipher in place every byte up to roundUpToBlock(length).
    // A buffer shorter than that is refused untouched (false, with a log line).
    bool encipher(std::span<uint8_t> buffer, size_t length) const;
    bool decipher(std::span<uint8_t> buffer, size_t length) const;

    // The bytes zero-filled up to a multiple of 24, enciphered or deciphered:
    // the one form in which bodies and answers go through the cipher. The
    // clear bytes exist only in the caller's buffer.
    QByteArray enciphered(QByteArrayView clear) const;
    QByteArray deciphered(QByteArrayView payload) const;

private:
    void setBytes(const uint8_t key24[24]);
    bool crypt(const BlockSchedules& schedules, std::span<uint8_t> buffer, size_t length) const;
    QByteArray padded(const BlockSchedules& schedules, QByteArrayView bytes) const;

    BlockSchedules encipher_;
    BlockSchedules decipher_;
};

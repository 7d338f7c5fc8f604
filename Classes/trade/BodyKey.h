#pragma once

#include "Classes/trade/BodyCipher.h"

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// A caller's copy of the three pass schedules of one direction: 32 words a
// pass, in pass order. Key material: wiped when it goes.
struct ScheduleWords {
    static constexpr size_t kPassWords = 32;

    ScheduleWords() = default;
    ScheduleWords(const ScheduleWords&) = delete;
    ScheduleWords& operator=(const ScheduleWords&) = delete;
    ~ScheduleWords();

    // The 32 words of one pass.
    std::span<uint32_t, kPassWords> pass(CipherPass which);
    std::span<const uint32_t, kPassWords> pass(CipherPass which) const;

    std::array<uint32_t, 3 * kPassWords> words{};
};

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

    // The pass schedules of one direction out to a caller's area and back in,
    // all three or one pass alone (its words of the area, the others left as
    // they are). Schedules put in stay until the next key is set.
    void copySchedulesOut(CipherMode mode, ScheduleWords& into) const;
    void copySchedulesIn(CipherMode mode, const ScheduleWords& from);
    void copyScheduleOut(CipherMode mode, CipherPass pass, ScheduleWords& into) const;
    void copyScheduleIn(CipherMode mode, CipherPass pass, const ScheduleWords& from);

private:
    void setBytes(const uint8_t key24[24]);
    bool crypt(const BlockSchedules& schedules, std::span<uint8_t> buffer, size_t length) const;
    QByteArray padded(const BlockSchedules& schedules, QByteArrayView bytes) const;
    DesSchedule& schedule(CipherMode mode, CipherPass pass);
    const DesSchedule& schedule(CipherMode mode, CipherPass pass) const;

    BlockSchedules encipher_;
    BlockSchedules decipher_;
};

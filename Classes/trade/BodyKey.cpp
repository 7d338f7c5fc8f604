/*
 * Holds the encipher and decipher pass schedules of one body-cipher key and runs buffers through
 * them. Every way of setting a key ends in setBytes, which builds both directions from 24 key
 * bytes: the default zero key, a pass phrase, raw bytes and clear. The key bytes exist only in
 * locals, which are wiped. encipher and decipher work in place on whole blocks up to the rounded
 * length, while enciphered and deciphered return a zero-padded copy. The copy functions move
 * schedule words to and from a ScheduleWords area, one pass at a time.
 */
#include "Classes/trade/BodyKey.h"

#include "platform/Logging.h"

#include <algorithm>
#include <utility>
#include <string.h>  // explicit_bzero

namespace {

template <typename T>
void wipe(T& value)
{
    // explicit_bzero zeroes the object's whole storage and is not dropped as a dead store; it is
    // used here only on plain arrays and schedule structs.
    explicit_bzero(&value, sizeof value);
}

// The order in which the copy-all functions walk the passes.
constexpr CipherPass kPasses[] = {CipherPass::First, CipherPass::Second, CipherPass::Third};

// The words of one pass, of a const area or not.
template <typename Words>
auto passWords(Words& words, CipherPass which)
{
    // Pass p starts at word p * 32, so Third covers words 64 to 95 of the 96. first<n>() fixes the
    // extent at 32 to match ScheduleWords::pass.
    constexpr size_t n = ScheduleWords::kPassWords;
    return std::span(words).subspan(size_t(which) * n).template first<n>();
}

} // namespace

ScheduleWords::~ScheduleWords()
{
    wipe(words);
}

std::span<uint32_t, ScheduleWords::kPassWords> ScheduleWords::pass(CipherPass which)
{
    return passWords(words, which);
}

std::span<const uint32_t, ScheduleWords::kPassWords> ScheduleWords::pass(CipherPass which) const
{
    return passWords(words, which);
}

BodyKey::BodyKey()
{
    // The default key goes through setBytes like any other, built from 24 zero bytes.
    const std::array<uint8_t, 24> zero{};
    setBytes(zero.data());
}

BodyKey::BodyKey(QByteArrayView phrase)
{
    setPhrase(phrase);
}

BodyKey BodyKey::fromBytes(const std::array<uint8_t, 24>& key)
{
    // Built as the zero key first, then overwritten with the given bytes.
    BodyKey made;
    made.setBytes(key.data());
    return made;
}

BodyKey::~BodyKey()
{
    wipe(encipher_);
    wipe(decipher_);
}

BodyKey::BodyKey(BodyKey&& other) noexcept : encipher_(other.encipher_), decipher_(other.decipher_)
{
    // The moved-from key is wiped and reset to the zero key, so it stays usable and holds none of
    // the moved schedules.
    other.clear();
}

BodyKey& BodyKey::operator=(BodyKey&& other) noexcept
{
    // Without this guard, a self-move would wipe the schedules it had just assigned.
    if (this != &other) {
        encipher_ = other.encipher_;
        decipher_ = other.decipher_;
        other.clear();
    }
    return *this;
}

void BodyKey::setPhrase(QByteArrayView phrase)
{
    std::array<uint8_t, 24> key = MakeTripleKey(phrase);
    setBytes(key.data());
    // The folded bytes are wiped once both schedules exist, since only the schedules are kept.
    wipe(key);
}

void BodyKey::clear()
{
    wipe(encipher_);
    wipe(decipher_);
    const std::array<uint8_t, 24> zero{};
    setBytes(zero.data());
}

void BodyKey::setBytes(const uint8_t key24[24])
{
    encipher_ = MakeBlockSchedules(key24, CipherMode::Encipher);
    decipher_ = MakeBlockSchedules(key24, CipherMode::Decipher);
}

bool BodyKey::encipher(std::span<uint8_t> buffer, size_t length) const
{
    return crypt(encipher_, buffer, length);
}

bool BodyKey::decipher(std::span<uint8_t> buffer, size_t length) const
{
    return crypt(decipher_, buffer, length);
}

bool BodyKey::crypt(const BlockSchedules& schedules, std::span<uint8_t> buffer, size_t length) const
{
    // For example, length 25 rounds to 48, so a 40-byte buffer is refused. Length 0 rounds to 0
    // and succeeds with nothing changed. rounded < length catches a wrap of size_t for lengths
    // near its maximum.
    const size_t rounded = roundUpToBlock(length);
    if (buffer.size() < rounded || rounded < length) {
        qCWarning(lcTrade) << "body cipher: buffer of" << buffer.size() << "bytes refused for length" << length;
        return false;
    }
    CryptBlocks(schedules, buffer.first(rounded));
    return true;
}

QByteArray BodyKey::padded(const BlockSchedules& schedules, QByteArrayView bytes) const
{
    QByteArray buffer = BodyPadded(bytes);
    // BodyPadded's size is a multiple of 24, so every byte goes through the cipher.
    CryptBlocks(schedules, std::span<uint8_t>(reinterpret_cast<uint8_t*>(buffer.data()), size_t(buffer.size())));
    return buffer;
}

QByteArray BodyKey::enciphered(QByteArrayView clear) const
{
    return padded(encipher_, clear);
}

QByteArray BodyKey::deciphered(QByteArrayView payload) const
{
    return padded(decipher_, payload);
}

DesSchedule& BodyKey::schedule(CipherMode mode, CipherPass pass)
{
    // The non-const overload reuses the const one's choice of direction and pass.
    return const_cast<DesSchedule&>(std::as_const(*this).schedule(mode, pass));
}

const DesSchedule& BodyKey::schedule(CipherMode mode, CipherPass pass) const
{
    const BlockSchedules& schedules = mode == CipherMode::Encipher ? encipher_ : decipher_;
    return schedules.pass[size_t(pass)];
}

void BodyKey::copyScheduleOut(CipherMode mode, CipherPass pass, ScheduleWords& into) const
{
    // Only this pass's 32 words of the area are written; the other passes keep their words.
    std::ranges::copy(schedule(mode, pass).words, into.pass(pass).begin());
}

void BodyKey::copyScheduleIn(CipherMode mode, CipherPass pass, const ScheduleWords& from)
{
    std::ranges::copy(from.pass(pass), schedule(mode, pass).words.begin());
}

void BodyKey::copySchedulesOut(CipherMode mode, ScheduleWords& into) const
{
    for (CipherPass pass : kPasses)
        copyScheduleOut(mode, pass, into);
}

void BodyKey::copySchedulesIn(CipherMode mode, const ScheduleWords& from)
{
    for (CipherPass pass : kPasses)
        copyScheduleIn(mode, pass, from);
}

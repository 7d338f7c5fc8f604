#include "Classes/trade/SecretKeeper.h"

#include "Classes/trade/BodyCipher.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/random.h>

namespace secretkeeper {

namespace {

const std::array<uint8_t, 24>& processKey()
{
    static const std::array<uint8_t, 24> key = [] {
        std::array<uint8_t, 24> bytes{};
        size_t filled = 0;
        while (filled < bytes.size()) {
            const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw std::runtime_error("no random source for the secret key");
            }
            filled += size_t(n);
        }
        return bytes;
    }();
    return key;
}

void transform(QByteArray& buffer, CipherMode mode)
{
    BlockSchedules schedules = MakeBlockSchedules(processKey().data(), mode);
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    for (qsizetype offset = 0; offset < buffer.size(); offset += qsizetype(kBodyBlock))
        CryptBlock24(schedules, bytes + offset, bytes + offset);
    explicit_bzero(&schedules, sizeof schedules);
}

} // namespace

QByteArray keep(QByteArrayView clear)
{
    QByteArray buffer(qsizetype(roundUpToBlock(size_t(clear.size()))), '\0');
    if (!clear.isEmpty())
        std::memcpy(buffer.data(), clear.data(), size_t(clear.size()));
    transform(buffer, CipherMode::Encipher);
    return buffer;
}

QByteArray read(QByteArrayView kept)
{
    QByteArray buffer(qsizetype(roundUpToBlock(size_t(kept.size()))), '\0');
    if (!kept.isEmpty())
        std::memcpy(buffer.data(), kept.data(), size_t(kept.size()));
    transform(buffer, CipherMode::Decipher);
    const qsizetype end = buffer.indexOf('\0');
    QByteArray clear = end < 0 ? buffer : buffer.left(end);
    explicit_bzero(buffer.data(), size_t(buffer.size()));
    return clear;
}

} // namespace secretkeeper

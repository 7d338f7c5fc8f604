#include "Classes/trade/SecretKeeper.h"

#include "Classes/trade/BodyKey.h"
#include "base/RandomSource.h"

#include <array>
#include <cstring>

namespace secretkeeper {

namespace {

const BodyKey& processKey()
{
    static const BodyKey key = [] {
        std::array<uint8_t, 24> bytes{};
        nuvbase::RandomSource::Fill(bytes.data(), bytes.size());
        BodyKey made = BodyKey::fromBytes(bytes);
        explicit_bzero(bytes.data(), bytes.size());
        return made;
    }();
    return key;
}

} // namespace

QByteArray keep(QByteArrayView clear)
{
    return processKey().enciphered(clear);
}

QByteArray read(QByteArrayView kept)
{
    QByteArray clear = processKey().deciphered(kept);
    const qsizetype end = clear.indexOf('\0');
    if (end >= 0) {
        // Cut in place: no second copy, and nothing left past the end.
        explicit_bzero(clear.data() + end, size_t(clear.size() - end));
        clear.truncate(end);
    }
    return clear;
}

} // namespace secretkeeper

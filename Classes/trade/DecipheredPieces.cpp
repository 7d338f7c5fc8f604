#include "Classes/trade/DecipheredPieces.h"

#include "Classes/trade/BodyCipher.h"
#include "Classes/trade/BodyKey.h"

#include <algorithm>
#include <cstring>
#include <string.h>  // explicit_bzero

DecipheredPieces::DecipheredPieces(QByteArrayView payload, const BodyKey& key) : payload_(payload), key_(key) {}

DecipheredPieces::~DecipheredPieces()
{
    // An empty payload never took a buffer, and there is nothing to wipe.
    if (!piece_.empty())
        explicit_bzero(piece_.data(), piece_.size());
}

std::span<const uint8_t> DecipheredPieces::next()
{
    const size_t length = size_t(std::min<qsizetype>(payload_.size() - at_, qsizetype(kPieceLength)));
    if (length == 0)
        return {};
    const size_t rounded = roundUpToBlock(length);
    piece_.resize(std::max(piece_.size(), rounded));
    std::memcpy(piece_.data(), payload_.data() + at_, length);
    // The last block's missing bytes are zeros, as padding gives them.
    std::fill(piece_.begin() + ptrdiff_t(length), piece_.begin() + ptrdiff_t(rounded), uint8_t(0));
    at_ += qsizetype(length);
    key_.decipher(piece_, rounded);
    return std::span(piece_).first(rounded);
}

#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <span>
#include <vector>

class BodyKey;

// An enciphered payload deciphered a piece at a time, each piece in the same
// small buffer: the bytes are the payload zero-filled up to a multiple of 24
// and deciphered, as a whole deciphering gives them, but an answer of many
// MiB is never held deciphered whole. The buffer holds clear text: it is
// wiped when the pieces go.
class DecipheredPieces {
public:
    // A multiple of the cipher's 24-byte block.
    static constexpr size_t kPieceLength = 24 * 2731;

    DecipheredPieces(QByteArrayView payload, const BodyKey& key);
    ~DecipheredPieces();
    DecipheredPieces(const DecipheredPieces&) = delete;
    DecipheredPieces& operator=(const DecipheredPieces&) = delete;

    // The next piece, valid until the next call; empty after the last.
    std::span<const uint8_t> next();

private:
    QByteArrayView payload_;
    const BodyKey& key_;
    qsizetype at_ = 0;
    std::vector<uint8_t> piece_;
};

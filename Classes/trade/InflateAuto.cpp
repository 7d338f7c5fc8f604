#include "Classes/trade/InflateAuto.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string.h>  // explicit_bzero
#include <utility>
#include <vector>

namespace {

// zlib's own memory (its window holds the last 32 KiB of clear text) is
// wiped before it is freed; each block keeps its size in front of it.
constexpr size_t kSizeField = alignof(std::max_align_t);

voidpf allocateWiped(voidpf, uInt items, uInt size)
{
    const size_t bytes = size_t(items) * size;
    auto* block = static_cast<unsigned char*>(std::malloc(kSizeField + bytes));
    if (!block)
        return Z_NULL;
    std::memcpy(block, &bytes, sizeof bytes);
    return block + kSizeField;
}

void freeWiped(voidpf, voidpf address)
{
    auto* block = static_cast<unsigned char*>(address) - kSizeField;
    size_t bytes = 0;
    std::memcpy(&bytes, block, sizeof bytes);
    explicit_bzero(block, kSizeField + bytes);
    std::free(block);
}

z_stream wipingStream()
{
    z_stream stream{};
    stream.zalloc = allocateWiped;
    stream.zfree = freeWiped;
    return stream;
}

// One zlib inflation over the wiping allocator; its memory goes at end() or
// with it.
class Inflation {
public:
    explicit Inflation(int windowBits) : stream_(wipingStream()), ready_(inflateInit2(&stream_, windowBits) == Z_OK) {}
    ~Inflation()
    {
        if (ready_)
            inflateEnd(&stream_);
    }
    Inflation(const Inflation&) = delete;
    Inflation& operator=(const Inflation&) = delete;

    // Inflates into room; Z_OK while the stream goes on, Z_STREAM_END at its end.
    int run(std::span<const uint8_t>& input, std::span<uint8_t> room, size_t* made)
    {
        stream_.next_in = const_cast<Bytef*>(input.data());
        stream_.avail_in = uInt(std::min<size_t>(input.size(), std::numeric_limits<uInt>::max()));
        stream_.next_out = room.data();
        stream_.avail_out = uInt(std::min<size_t>(room.size(), std::numeric_limits<uInt>::max()));
        const uInt availIn = stream_.avail_in;
        const uInt availOut = stream_.avail_out;
        const int status = ready_ ? inflate(&stream_, Z_NO_FLUSH) : Z_STREAM_ERROR;
        input = input.subspan(availIn - stream_.avail_in);
        *made = availOut - stream_.avail_out;
        return status;
    }
    // zlib's memory is freed and wiped; false when it reports an error.
    bool end()
    {
        const bool ended = ready_ && inflateEnd(&stream_) == Z_OK;
        ready_ = false;
        return ended;
    }

private:
    z_stream stream_;
    bool ready_;
};

} // namespace

int InflateAuto(std::span<const uint8_t> input, size_t maxOutput,
                const std::function<bool(std::span<const uint8_t> piece)>& take)
{
    return InflateAuto(wholeInput(input), maxOutput, take);
}

InflateInput wholeInput(std::span<const uint8_t> bytes)
{
    return [rest = bytes]() mutable { return std::exchange(rest, {}); };
}

int InflateAuto(const InflateInput& nextInput, size_t maxOutput,
                const std::function<bool(std::span<const uint8_t> piece)>& take)
{
    // Pieces small enough to stay in the cache, and for take to stop early.
    constexpr size_t kPiece = 256 * 1024;
    std::vector<uint8_t> piece(std::clamp<size_t>(maxOutput, 1, kPiece));
    Inflation inflation(15 + 32);  // 47: zlib or gzip, detected
    size_t out = 0;
    int status = Z_OK;
    std::span<const uint8_t> input;
    // Z_BUF_ERROR: no progress, the input ended early or maxOutput is reached.
    while (status == Z_OK) {
        if (input.empty())
            input = nextInput();
        size_t made = 0;
        status = inflation.run(input, std::span(piece).first(std::min(piece.size(), maxOutput - out)), &made);
        out += made;
        if ((status == Z_OK || status == Z_STREAM_END) && made > 0 && !take(std::span(piece).first(made)))
            status = Z_DATA_ERROR;
    }
    explicit_bzero(piece.data(), piece.size());
    return inflation.end() && status == Z_STREAM_END ? 0 : -1;
}

int InflateRaw(std::span<const uint8_t> input, std::span<uint8_t> output, size_t* produced)
{
    Inflation inflation(-15);
    size_t out = 0;
    int status = Z_OK;
    // A full output ends the inflation with what fits.
    while (status == Z_OK && out < output.size()) {
        size_t made = 0;
        status = inflation.run(input, output.subspan(out), &made);
        out += made;
    }
    const bool ended = status == Z_STREAM_END || status == Z_OK;
    if (!inflation.end() || !ended)
        return -1;
    *produced = out;
    return 0;
}

int DeflateRaw(std::span<const uint8_t> input, std::span<uint8_t> output, size_t* produced)
{
    if (input.size() > size_t(std::numeric_limits<int>::max()))
        return -1;
    z_stream stream = wipingStream();
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return -1;
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = uInt(input.size());
    // zlib takes no output pointer for an output without room.
    Bytef noRoom = 0;
    stream.next_out = output.empty() ? &noRoom : output.data();
    // Beyond 4 GiB of room the stream of at most INT_MAX input bytes fits anyway.
    stream.avail_out = uInt(std::min<size_t>(output.size(), std::numeric_limits<uInt>::max()));
    const int status = deflate(&stream, Z_FINISH);
    const size_t left = stream.avail_in;
    const size_t out = stream.total_out;
    // An unfinished stream ends with Z_DATA_ERROR; its memory is freed all the same.
    const bool freed = deflateEnd(&stream) == Z_OK;
    if (status == Z_STREAM_END) {
        if (!freed)
            return -1;
        *produced = out;
        return 0;
    }
    if (status == Z_OK || status == Z_BUF_ERROR)
        return int(std::max<size_t>(left, 1));
    return -1;
}

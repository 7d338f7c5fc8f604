#include "Classes/trade/InflateAuto.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string.h>  // explicit_bzero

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

// What a full output means to an inflation.
enum class WhenFull { Fails, Ends };

z_stream wipingStream()
{
    z_stream stream{};
    stream.zalloc = allocateWiped;
    stream.zfree = freeWiped;
    return stream;
}

int inflateInto(int windowBits, WhenFull whenFull, std::span<const uint8_t> input, std::span<uint8_t> output,
                size_t* produced, const std::function<bool(size_t)>& keepGoing)
{
    // Output pieces are small enough for keepGoing to stop a stream early.
    constexpr size_t kPiece = 256 * 1024;
    const size_t chunkLimit = keepGoing ? kPiece : std::numeric_limits<uInt>::max();
    z_stream stream = wipingStream();
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return -1;
    const bool fullEnds = whenFull == WhenFull::Ends;
    size_t in = 0;
    size_t out = 0;
    int status = Z_OK;
    while (status == Z_OK && !(fullEnds && out == output.size())) {
        stream.next_in = const_cast<Bytef*>(input.data() + in);
        stream.avail_in = uInt(std::min(input.size() - in, chunkLimit));
        stream.next_out = output.data() + out;
        stream.avail_out = uInt(std::min(output.size() - out, chunkLimit));
        const uInt availIn = stream.avail_in;
        const uInt availOut = stream.avail_out;
        status = inflate(&stream, Z_NO_FLUSH);
        in += availIn - stream.avail_in;
        out += availOut - stream.avail_out;
        // Z_BUF_ERROR: no progress, the input ended early or the output is full.
        if (keepGoing && (status == Z_OK || status == Z_STREAM_END) && !keepGoing(out))
            status = Z_DATA_ERROR;
    }
    const bool ended = status == Z_STREAM_END || (fullEnds && status == Z_OK);
    if (inflateEnd(&stream) != Z_OK || !ended)
        return -1;
    *produced = out;
    return 0;
}

} // namespace

int InflateAuto(std::span<const uint8_t> input, std::span<uint8_t> output, size_t* produced,
                const std::function<bool(size_t)>& keepGoing)
{
    return inflateInto(15 + 32, WhenFull::Fails, input, output, produced, keepGoing);  // 47: zlib or gzip, detected
}

int InflateRaw(std::span<const uint8_t> input, std::span<uint8_t> output, size_t* produced)
{
    return inflateInto(-15, WhenFull::Ends, input, output, produced, {});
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

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

// The zlib wrappers of the trade answers. None of them writes past its output
// span, and zlib's own memory is wiped before it is freed.

// Inflates zlib or gzip data (the header tells which) piece by piece: each
// piece of output goes to take as it comes, in a buffer that the next piece
// reuses, so that the whole output is never held. The stream must reach its
// end within the input and within maxOutput bytes of output: a stream that
// stops early, would pass maxOutput or is not such data gives -1, and so does
// take returning false. What follows the end of the stream (cipher padding)
// is ignored. On success returns 0.
int InflateAuto(std::span<const uint8_t> input, size_t maxOutput,
                const std::function<bool(std::span<const uint8_t> piece)>& take);

// An inflation's input that comes in pieces: each call gives the next one,
// valid until the next call, and an empty one after the last.
using InflateInput = std::function<std::span<const uint8_t>()>;
// The bytes as the one piece of an input.
InflateInput wholeInput(std::span<const uint8_t> bytes);
// InflateAuto over input that comes in pieces.
int InflateAuto(const InflateInput& nextInput, size_t maxOutput,
                const std::function<bool(std::span<const uint8_t> piece)>& take);

// Inflates a raw deflate stream (no header, window bits -15) into the output
// span. A full output ends the inflation without an error, with what fits; a
// stream that stops early or is not raw deflate data gives -1. On success
// returns 0 and writes the produced length to *produced.
int InflateRaw(std::span<const uint8_t> input, std::span<uint8_t> output, size_t* produced);

// Deflates into a raw stream: zlib's default level, method deflate, window
// bits -15, memory level 8, default strategy. Returns 0 and writes the
// produced length to *produced when the whole stream fits the output; when
// the output fills up first, the count of input bytes not yet taken in, at
// least 1 (the input was taken but the stream's end did not fit); -1 when
// zlib fails or the input is longer than INT_MAX bytes.
int DeflateRaw(std::span<const uint8_t> input, std::span<uint8_t> output, size_t* produced);

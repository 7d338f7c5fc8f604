#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

// Inflates zlib or gzip data (the header tells which) into the output span.
// The stream must reach its end within the input and fit the output: a
// stream that stops early, needs more room or is not such data gives -1.
// What follows the end of the stream (cipher padding) is ignored. On
// success returns 0 and writes the produced length to *produced.
// keepGoing, when given, is asked after every piece of output with the
// length produced so far; false stops the inflation there (-1).
int InflateAuto(std::span<const uint8_t> input, std::span<uint8_t> output, size_t* produced,
                const std::function<bool(size_t)>& keepGoing = {});

/*
 * Parses the leading decimal integer of a text with a small state machine that can be fed in
 * pieces; leadingInt is the case of a single piece.
 */
#include "Classes/state/LeadingInt.h"

#include <limits>

namespace state {

namespace {

// One past the largest value: where the magnitude saturates, so that a
// negative one still reaches the 32-bit least.
constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

void LeadingIntScan::add(QStringView piece)
{
    // The stage is kept between add calls, so add("  -4") then add("2x") ends at -42, just as "
    // -42x" does; once Done, later pieces are ignored.
    for (qsizetype i = 0; i < piece.size() && stage_ != Stage::Done; ++i) {
        const QChar c = piece[i];
        if (stage_ == Stage::Space) {
            if (c.isSpace())
                continue;
            stage_ = Stage::Sign;
        }
        if (stage_ == Stage::Sign) {
            stage_ = Stage::Digits;
            if (c == u'+' || c == u'-') {
                negative_ = c == u'-';
                continue;
            }
        }
        if (!isDigit(c)) {
            stage_ = Stage::Done;
            break;
        }
        magnitude_ = std::min(magnitude_ * 10 + (c.unicode() - u'0'), kLimit);
    }
}

int LeadingIntScan::value() const
{
    if (negative_)
        return int(-magnitude_);
    // Only the positive side needs clamping: a capped negative magnitude of 2147483648 gives
    // exactly the 32-bit least.
    return magnitude_ >= kLimit ? std::numeric_limits<int32_t>::max() : int(magnitude_);
}

int leadingInt(QStringView text)
{
    LeadingIntScan scan;
    scan.add(text);
    return scan.value();
}

} // namespace state

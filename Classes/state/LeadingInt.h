#pragma once

#include <QStringView>

#include <cstdint>

namespace state {

// The leading decimal integer of a text: white space, an optional sign, then
// digits; 0 when there are none. Values beyond the 32-bit range saturate.
int leadingInt(QStringView text);

// The same, read from a text that comes in pieces: the value of all the
// pieces added so far, as leadingInt gives it for them joined.
class LeadingIntScan {
public:
    void add(QStringView piece);
    int value() const;

private:
    enum class Stage { Space, Sign, Digits, Done };
    Stage stage_ = Stage::Space;
    bool negative_ = false;
    int64_t magnitude_ = 0;
};

} // namespace state

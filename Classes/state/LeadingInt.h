#pragma once

#include <QStringView>

namespace state {

// The leading decimal integer of a text: white space, an optional sign, then
// digits; 0 when there are none. Values beyond the 32-bit range saturate.
int leadingInt(QStringView text);

} // namespace state

#pragma once

namespace state {

// Colours the client state chooses for texts and rows; the views map them to
// the shared colour constants.
enum class StateColour { Red, Blue, Black, White };

} // namespace state

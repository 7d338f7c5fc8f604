// Linked into every benchmark: it starts as the client starts, so that a
// change of the start's settings shows in every figure.
#include "platform/AllocatorSettings.h"

namespace {

const bool started = (platform::setUpAllocator(), true);

} // namespace

#pragma once

#include <cstdint>

// The process-wide debug-break flag, touched only by atomic exchange: one
// thread sets it, another that polls CatchDebugBreak then ends the process.
namespace nuvbase {

// Stores the value; traces a banner when the flag was 0.
void SetDebugBreak(int32_t value);
// Clears the flag. When it was set, traces a banner and ends the process
// through exit with status 0 (exit handlers run); otherwise returns 0.
int32_t CatchDebugBreak();

} // namespace nuvbase

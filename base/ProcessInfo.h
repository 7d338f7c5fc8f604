#pragma once

#include <cstdint>

// Process services: processor time, the last error, login and machine names,
// the environment entry points (which keep nothing), pointer checks, the
// search path and the process exit.
namespace nuvbase {

// Whole seconds of processor time the process has used.
uint32_t GetProcessorSeconds();
// The calling thread's system error number.
int32_t GetLastErrorCode();

// Copy the name cut to length-1 characters when a buffer and a length above 0
// are given, then set length to the full name's length. Result 1.
int32_t GetLoginName(char* buffer, int32_t* length);
int32_t GetMachineName(char* buffer, int32_t* length);

// No variable is ever found: empties the buffer and returns 0.
int32_t GetEnvironmentValue(const char* name, char* buffer, int32_t size);
// Keeps nothing: returns 0 with errno ENOSYS. (A ";"-joined search path in
// PATH would break every child process.)
int32_t SetEnvironmentValue(const char* name, const char* value);

// Only null counts as bad; the size is not looked at.
int32_t IsBadReadPointer(const void* pointer, uint32_t size);
int32_t IsBadWritePointer(void* pointer, uint32_t size);
int32_t IsValidPointer(const void* pointer, uint32_t size, int32_t writable);

// Appends the folder to the ";"-separated search path unless listed; as the
// environment entry points keep nothing, nothing lasts.
void AddToSearchPath(const char* folder);
// Ends the process with status 0 through exit, so exit handlers run.
[[noreturn]] void ExitProcessNow();

} // namespace nuvbase

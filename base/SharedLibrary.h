#pragma once

#include <cstdint>

// Shared libraries through the dynamic loader; a handle of null means none.
namespace nuvbase {

using LibraryHandle = void*;

// Binds every symbol at once. On failure prints "\r\ndlopen failed: <name>
// <loader's text>\r\n" to standard output and returns null.
LibraryHandle LoadSharedLibrary(const char* name);
// Offers the name's folder to the search path first, which keeps nothing in
// this library: the same as LoadSharedLibrary.
LibraryHandle LoadSharedLibraryOnPath(const char* name);
void* FindLibrarySymbol(LibraryHandle library, const char* symbol);
int32_t UnloadSharedLibrary(LibraryHandle library); // 1 or 0

} // namespace nuvbase

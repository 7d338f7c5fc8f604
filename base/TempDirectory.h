#pragma once


// The process-wide temporary folder, "/var/tmp/" at first. File names are
// appended to it directly, so a folder set here ends with "/".
namespace nuvbase {

// The folder's text itself, not a copy: callers set the folder before other
// threads read it.
const char* GetTempDirectory();
// Keeps at most 259 characters of the folder and returns the folder's text; a
// null or empty argument empties it and is returned as it is.
const char* SetTempDirectory(const char* folder);
// Copies the folder into 260 bytes under the lock that SetTempDirectory
// holds, for the library's own readers.
void CopyTempDirectory(char (&copy)[260]);

} // namespace nuvbase

#pragma once

#include "base/SharedLibrary.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>

// Win32-style file operations over POSIX: wildcard searches, attributes and
// times, copying and deleting files and trees, folder paths and the running
// program's own path. Failures are results (0 or -1); the cause stays in errno.
namespace nuvbase {

struct FileSearchEntry {
    uint32_t attributes = 0; // 16 for a directory, else 0
    int32_t changeTime = 0;  // status change, seconds since the epoch
    int32_t accessTime = 0;
    int32_t modifyTime = 0;
    uint32_t size = 0;       // the low 32 bits
    char name[260] = {};
};

struct FileFindData {
    uint32_t attributes = 0; // 16 for a directory, 128 for anything else
    char name[260] = {};
    uint32_t reserved = 0;
    uint32_t size = 0;
    int32_t creationTime = 0; // the status-change time
    int32_t lastAccessTime = 0;
    int32_t lastWriteTime = 0;
};

// A running search; -1 stands for none.
using FileSearchHandle = intptr_t;

// Searches the folder of "folder/pattern" for names that match the pattern
// ("*", "?"), in byte order; FIFOs never qualify. A path without "/" or longer
// than 259 characters finds nothing.
FileSearchHandle FileSearchOpen(const char* path, FileSearchEntry* entry);
int32_t FileSearchNext(FileSearchHandle search, FileSearchEntry* entry); // 0, or -1 at the end
int32_t FileSearchClose(FileSearchHandle search);                        // 0
int32_t FileSearchRelease(FileSearchHandle search);                      // 1, or 0 for none
// The same search with Win32-style records: 0 instead of -1 when nothing
// matches, and 1 or 0 for the next entry.
FileSearchHandle FindFirstFileData(const char* path, FileFindData* data);
int32_t FindNextFileData(FileSearchHandle search, FileFindData* data);

// 16 for a directory, 128 for anything else (a link too), plus 1 when the
// caller may not write it; 0 when the path does not exist.
uint32_t GetFileAttributeBits(const char* path);
int32_t SetFileAttributeBits(const char* path, uint32_t bits); // 0; changes nothing
int32_t GetFileModifiedTime(const char* path); // a link's own; 0 on failure
int32_t FileExists(const char* path);
int32_t IsFileReadable(const char* path);
// The length of an open file; its position stays. -1 when it cannot be found
// or does not fit 32 bits.
int32_t GetFileLength(int fileDescriptor);
int32_t RemoveFile(const char* path);
int32_t RemoveDirectory(const char* path); // only an empty one
int32_t MakeDirectory(const char* path);   // mode 0700
// Makes every missing folder of the path ("\" counts as "/"), mode 0700.
void MakeDirectoryPath(const char* path);

// Copies the whole source into a temporary file beside the target and renames
// it over the target only when every step succeeded (see WriteFileWhole).
// Only a regular file is copied. With refuseExisting set an existing target
// is never replaced. 1 or 0.
int32_t CopyOneFile(const char* source, const char* target, int32_t refuseExisting);
// Copies the files matching the source pattern, and the sub-folders whose
// names match it, into the target folder (its text with or without the
// separator); names starting with "." stay. A source without wildcards is
// copied to the target file.
void CopyFileTree(const char* source, const char* target, int32_t refuseExisting, int32_t clearReadOnly);
// Deletes everything in the folder (its text with or without the separator)
// except names starting with "."; the folder stays. Refuses "/", the home folder and,
// with guardRoot, a drive root such as "C:/"; does not enter another file
// system and removes links as links.
void DeleteDirectoryContents(const char* directory, int32_t guardRoot);
// Whether DeleteDirectoryContents refuses the folder.
bool IsProtectedFromDeletion(const char* directory, int32_t guardRoot);
// Removes the files of the folder (its text with or without the separator)
// that match the pattern.
void DeleteMatchingFiles(const char* directory, const char* pattern);

// The running program's path (no library) or the library's "_getsoname"
// text, cut to size-1 characters. Its length, or 0.
int32_t GetModulePath(LibraryHandle library, char* buffer, int32_t size);
// The module path up to and including its last separator. Without a buffer,
// a process-wide text (filled once) for the program, or a per-thread one.
char* GetModuleDirectory(LibraryHandle library, char* buffer, int32_t size);
// The name completed against the program's folder.
char* MakeModulePath(const char* name, char* buffer, int32_t size);
// MakeModulePath's path, uncut; cut tells whether the 259-character working
// limit would have cut it (and so named another file).
std::string CompleteModulePath(const char* name, bool* cut);

// Writes a file whole or not at all: write fills a temporary file beside the
// target (beside a link's target when the target is a link), checked to the
// last fsync and close, which is then renamed over the target. The file keeps
// the replaced file's permission bits, else gets newFileMode. A target the
// caller may not write, or a link that names no file, is refused. With
// refuseExisting a target that exists by then is not replaced. On failure
// the target is untouched and no temporary file stays. Temporary files that
// an earlier write of the target left behind (killed before its rename) are
// removed once they are an hour old. written receives the new file's status.
bool WriteFileWhole(const std::string& target, mode_t newFileMode, bool refuseExisting,
                    const std::function<bool(int fileDescriptor)>& write, struct stat* written);
// Writes every byte, going on after interrupted and partial writes.
bool WriteAllBytes(int fileDescriptor, const char* bytes, size_t count);

} // namespace nuvbase

#pragma once

#include "base/CriticalSection.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The INI profile store: read and write keys of INI files through a cache of
// the 10 most recently used files, under one recursive lock. Every write
// saves at once, atomically (temporary file and rename), and checks the save;
// between calls the cache holds no unsaved change.
namespace nuvbase {

struct ProfileKey {
    std::string name;
    std::optional<std::string> value; // none for a line without "=" (comments too)
};

struct ProfileSection {
    std::string name; // empty for the lines before the first header
    std::vector<ProfileKey> keys;

    // Whether the section goes by the name, ignoring ASCII case and white
    // space around either; the unnamed section goes by none.
    bool IsNamed(std::string_view other) const;
};

// One version of a file on disk: any difference means the file changed.
struct ProfileStamp {
    bool found = false;
    timespec modified{};
    off_t size = 0;
    ino_t inode = 0;

    bool operator==(const ProfileStamp& other) const;
};

struct ProfileFile {
    int32_t changed = 0; // 1 from a modification to its save, within one call
    std::vector<ProfileSection> sections;
    std::string path;    // empty while the slot is empty
    ProfileStamp stamp;
};

class CProfileAccess {
public:
    CProfileAccess();
    virtual ~CProfileAccess();
    CProfileAccess(const CProfileAccess&) = delete;
    CProfileAccess& operator=(const CProfileAccess&) = delete;

    void Lock();
    void Unlock();

    // The inner operations run only while the lock is held; a ProfileFile
    // handed out is valid until it is released.
    // The cached profile of the path, read again when the file changed; or
    // null when the file can be neither read nor (with create) made. A
    // profile read from the file takes the place of the least recently used
    // one. A write (create) always reads the file again: it holds the file's
    // lock, so what it reads is the file's current version, whereas the
    // cache's stamp can miss a quick rewrite that reused an inode.
    ProfileFile* OpenProfile(const std::string& path, bool create);
    // Finds (or with create adds) a key; with append a new key is always added.
    // New names are kept without the white space around them.
    static ProfileKey* FindProfileKey(std::vector<ProfileSection>& sections, const char* section, const char* key,
                                      bool create, bool append);
    // Sets a key (key and value), deletes a key (key alone) or a section (no
    // key). 1, or 0 when the key could not be made.
    static int32_t SetProfileEntry(ProfileFile& profile, const char* section, const char* key, const char* value,
                                   bool append);
    // Writes a changed profile; false (the profile stays changed, the file
    // as it was) when the file could not be written whole. The caller then
    // drops the profile, so that no later call saves the change.
    bool SaveProfile(ProfileFile& profile);
    // The names (and values) of a section's keys as a NUL-separated list ended
    // by one more NUL; its length before that NUL.
    static int32_t ListSectionKeys(const std::vector<ProfileSection>& sections, const char* section, char* buffer,
                                   uint32_t size, bool withValues);
    // Empties the profile's slot.
    void DropProfile(ProfileFile& profile);

private:
    ProfileFile& keepRead(ProfileFile read);

    CriticalSection m_criticalSection;
    std::array<ProfileFile, 10> MRUProfile; // the most recently used first
};

// The profile functions. A relative file name is taken relative to the
// program's folder; the WinIni forms use "win.ini". Names match ignoring
// ASCII case and surrounding white space. A write holds the file's lock
// between processes (FileLock) from its reading of the file to the save, so
// writers in several processes lose none of each other's keys. It waits for
// that lock at most kFileLockWait, before it takes the store's lock (reads
// and writes of other files go on meanwhile), and then returns 0 with errno
// ETIMEDOUT. A write that returns 0 wrote nothing and never will: the cache
// forgets a change whose save failed (errno tells why).
int32_t ProfileReadString(const char* section, const char* key, const char* defaultValue, char* buffer, uint32_t size,
                          const char* file);
int32_t WinIniReadString(const char* section, const char* key, const char* defaultValue, char* buffer, uint32_t size);
int32_t ProfileReadInt(const char* section, const char* key, int32_t defaultValue, const char* file);
int32_t WinIniReadInt(const char* section, const char* key, int32_t defaultValue);
int32_t ProfileWriteString(const char* section, const char* key, const char* value, const char* file);
int32_t ProfileWriteInt(const char* section, const char* key, int32_t value, const char* file);
int32_t WinIniWriteString(const char* section, const char* key, const char* value);
int32_t ProfileWriteStruct(const char* section, const char* key, const void* data, int32_t count, const char* file);
int32_t ProfileReadStruct(const char* section, const char* key, void* buffer, int32_t count, const char* file);
int32_t ProfileReadSectionNames(char* buffer, uint32_t size, const char* file);
int32_t ProfileReadSection(const char* section, char* buffer, uint32_t size, const char* file);
int32_t WinIniReadSection(const char* section, char* buffer, uint32_t size);
int32_t ProfileWriteSection(const char* section, const char* list, const char* file);
int32_t WinIniWriteSection(const char* section, const char* list);

} // namespace nuvbase

#include "base/ProfileAccess.h"

#include "base/AsciiText.h"
#include "base/FileSystem.h"
#include "base/NoThrow.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvbase {

namespace {

// A larger file is no profile; reading it whole would only cost memory.
constexpr off_t kLargestProfile = 16 * 1024 * 1024;

bool isProfileSpace(char c) { return IsAsciiSpace(c) || c == '\x1A'; }

std::string_view trimStart(std::string_view text)
{
    while (!text.empty() && isProfileSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view trimEnd(std::string_view text)
{
    while (!text.empty() && isProfileSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view trimBoth(std::string_view text) { return trimEnd(trimStart(text)); }

ProfileStamp stampOf(const struct stat& status)
{
    return {true, status.st_mtim, status.st_size, status.st_ino};
}

ProfileStamp stampOfPath(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? stampOf(status) : ProfileStamp{};
}

std::vector<ProfileSection> parseProfile(std::string_view bytes)
{
    std::vector<ProfileSection> sections;
    if (bytes.empty())
        return sections;
    sections.emplace_back(); // the lines before the first header
    size_t at = 0;
    while (at < bytes.size()) {
        // A line ends at the next line feed; with none left, at the next carriage return.
        size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos)
            end = bytes.find('\r', at);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = trimBoth(bytes.substr(at, end - at));
        at = end + 1;
        if (line.empty())
            continue;
        const size_t close = line.rfind(']');
        if (line.front() == '[' && close != std::string_view::npos) {
            sections.push_back({std::string(line.substr(1, close - 1)), {}});
            continue;
        }
        // A "[" line without "]" is kept as a key, so that it is written back.
        std::vector<ProfileKey>& keys = sections.back().keys;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            keys.push_back({std::string(line), std::nullopt});
            continue;
        }
        const std::string_view name = trimEnd(line.substr(0, equals));
        if (name.empty() && !keys.empty() && keys.back().name.empty())
            continue;
        keys.push_back({std::string(name), std::string(trimStart(line.substr(equals + 1)))});
    }
    return sections;
}

std::string formatProfile(const std::vector<ProfileSection>& sections)
{
    std::string text;
    for (size_t i = 0; i < sections.size(); ++i) {
        // Only the leading unnamed section goes without a header; a "[]" read
        // from the file is written back, or its keys would join the section before.
        if (i > 0 || !sections[i].name.empty())
            text += "[" + sections[i].name + "]\r\n";
        for (const ProfileKey& key : sections[i].keys) {
            text += key.name;
            if (key.value)
                text += "=" + *key.value;
            text += "\r\n";
        }
    }
    return text;
}

// Reads a profile file whole; false when it is no regular file, too large or
// unreadable.
bool readProfileFile(int fileDescriptor, std::string& bytes, ProfileStamp& stamp)
{
    struct stat status {};
    if (fstat(fileDescriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (status.st_size > kLargestProfile) {
        errno = EFBIG;
        return false;
    }
    stamp = stampOf(status);
    bytes.reserve(size_t(status.st_size));
    char block[65536];
    while (true) {
        const ssize_t n = read(fileDescriptor, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(block, size_t(n));
        if (off_t(bytes.size()) > kLargestProfile) {
            errno = EFBIG;
            return false;
        }
    }
}

int openProfileFile(const std::string& path, bool create)
{
    // Non-blocking: a FIFO in the profile's place must not hang the caller.
    int fileDescriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fileDescriptor < 0 && create)
        fileDescriptor = open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
    return fileDescriptor;
}

} // namespace

bool ProfileSection::IsNamed(std::string_view other) const
{
    const std::string_view own = trimBoth(name);
    return !own.empty() && EqualsIgnoringAsciiCase(own, trimBoth(other));
}

bool ProfileStamp::operator==(const ProfileStamp& other) const
{
    return found == other.found && modified.tv_sec == other.modified.tv_sec
           && modified.tv_nsec == other.modified.tv_nsec && size == other.size && inode == other.inode;
}

CProfileAccess::CProfileAccess() { CriticalSectionInit(&m_criticalSection); }

CProfileAccess::~CProfileAccess()
{
    Lock();
    for (ProfileFile& profile : MRUProfile)
        profile = ProfileFile{};
    Unlock();
    CriticalSectionDestroy(&m_criticalSection);
}

void CProfileAccess::Lock() { CriticalSectionEnter(&m_criticalSection); }

void CProfileAccess::Unlock() { CriticalSectionLeave(&m_criticalSection); }

ProfileFile* CProfileAccess::OpenProfile(const std::string& path, bool create)
{
    const auto cached = std::find_if(MRUProfile.begin(), MRUProfile.end(),
                                     [&](const ProfileFile& profile) { return !profile.path.empty() && profile.path == path; });
    if (cached != MRUProfile.end()) {
        std::rotate(MRUProfile.begin(), cached, cached + 1);
        ProfileFile& front = MRUProfile.front();
        if (!create && stampOfPath(path) == front.stamp)
            return &front;
        front = ProfileFile{};
    }

    const int fileDescriptor = openProfileFile(path, create);
    if (fileDescriptor < 0)
        return nullptr;
    ProfileFile read;
    std::string bytes;
    const bool complete = ResultOrFailure<bool>(false, [&] {
        if (!readProfileFile(fileDescriptor, bytes, read.stamp))
            return false;
        read.sections = parseProfile(bytes);
        read.path = path;
        return true;
    });
    close(fileDescriptor);
    if (!complete)
        return nullptr;
    return &keepRead(std::move(read));
}

ProfileFile& CProfileAccess::keepRead(ProfileFile read)
{
    // An empty slot, else the least recently used one.
    auto slot = std::find_if(MRUProfile.begin(), MRUProfile.end(),
                             [](const ProfileFile& profile) { return profile.path.empty(); });
    if (slot == MRUProfile.end())
        slot = MRUProfile.end() - 1;
    *slot = std::move(read);
    std::rotate(MRUProfile.begin(), slot, slot + 1);
    return MRUProfile.front();
}

ProfileKey* CProfileAccess::FindProfileKey(std::vector<ProfileSection>& sections, const char* section, const char* key,
                                           bool create, bool append)
{
    if (!section || !key)
        return nullptr;
    const std::string_view sectionName = trimBoth(section);
    const std::string_view keyName = trimBoth(key);
    auto found = std::find_if(sections.begin(), sections.end(),
                              [&](const ProfileSection& candidate) { return candidate.IsNamed(sectionName); });
    if (!append && found != sections.end()) {
        for (ProfileKey& candidate : found->keys) {
            if (EqualsIgnoringAsciiCase(candidate.name, keyName))
                return &candidate;
        }
    }
    if (!create)
        return nullptr;
    const bool newSection = found == sections.end();
    try {
        // Names as a read of the file gives them back, so that the next
        // write finds this key rather than adding another.
        if (newSection) {
            sections.push_back({std::string(sectionName), {}});
            found = sections.end() - 1;
        }
        found->keys.push_back({std::string(keyName), std::nullopt});
        return &found->keys.back();
    } catch (...) {
        if (newSection && found != sections.end())
            sections.pop_back();
        return nullptr;
    }
}

int32_t CProfileAccess::SetProfileEntry(ProfileFile& profile, const char* section, const char* key, const char* value,
                                        bool append)
{
    if (!section)
        return 0;
    if (key && value) {
        std::string newValue(trimStart(value));
        ProfileKey* entry = FindProfileKey(profile.sections, section, key, true, append);
        if (!entry)
            return 0;
        if (entry->value && *entry->value == newValue)
            return 1;
        entry->value = std::move(newValue);
        profile.changed = 1;
        return 1;
    }
    for (auto at = profile.sections.begin(); at != profile.sections.end(); ++at) {
        if (!at->IsNamed(section))
            continue;
        if (!key) {
            profile.sections.erase(at);
            profile.changed = 1;
            return 1;
        }
        const std::string_view keyName = trimBoth(key);
        const auto doomed = std::find_if(at->keys.begin(), at->keys.end(), [&](const ProfileKey& candidate) {
            return EqualsIgnoringAsciiCase(candidate.name, keyName);
        });
        if (doomed != at->keys.end()) {
            at->keys.erase(doomed);
            profile.changed = 1;
            return 1;
        }
    }
    return 1;
}

bool CProfileAccess::SaveProfile(ProfileFile& profile)
{
    if (!profile.changed)
        return true;
    return ResultOrFailure<bool>(false, [&] {
        const std::string text = formatProfile(profile.sections);
        struct stat written {};
        if (!WriteFileWhole(profile.path, 0600, false,
                            [&](int fileDescriptor) { return WriteAllBytes(fileDescriptor, text.data(), text.size()); },
                            &written))
            return false;
        profile.stamp = stampOf(written);
        profile.changed = 0;
        return true;
    });
}

int32_t CProfileAccess::ListSectionKeys(const std::vector<ProfileSection>& sections, const char* section, char* buffer,
                                        uint32_t size, bool withValues)
{
    if (!buffer || size == 0)
        return 0;
    buffer[0] = '\0';
    if (size == 1)
        return 0;
    const std::string_view name = section ? section : "";
    const auto found = std::find_if(sections.begin(), sections.end(),
                                    [&](const ProfileSection& candidate) { return candidate.IsNamed(name); });
    if (found == sections.end()) {
        buffer[1] = '\0';
        return 0;
    }
    uint32_t room = size;
    uint32_t at = 0;
    bool cut = false;
    for (const ProfileKey& key : found->keys) {
        if (room <= 2)
            break;
        if (key.name.empty() || key.name.front() == ';' || (!withValues && !key.value))
            continue;
        std::string_view entry = key.name;
        std::string joined;
        if (withValues && key.value) {
            joined = key.name + "=" + *key.value;
            entry = joined;
        }
        if (entry.size() + 2 > room) {
            entry = entry.substr(0, room - 2); // room for its NUL and the list's
            cut = true;
        }
        std::copy(entry.begin(), entry.end(), buffer + at);
        at += uint32_t(entry.size());
        buffer[at++] = '\0';
        room -= uint32_t(entry.size()) + 1;
        if (cut)
            break;
    }
    buffer[at] = '\0';
    return cut || at == size - 1 ? int32_t(size - 2) : int32_t(at);
}

void CProfileAccess::DropProfile(ProfileFile& profile) { profile = ProfileFile{}; }

} // namespace nuvbase

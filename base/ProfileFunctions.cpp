#include "base/ProfileAccess.h"

#include "base/AsciiText.h"
#include "base/FileLock.h"
#include "base/FileSystem.h"
#include "base/NoThrow.h"
#include "base/Print.h"
#include "base/StartUp.h"
#include "base/StringUtils.h"
#include "base/TextCodecs.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace nuvbase {

namespace {

constexpr const char* kWinIni = "win.ini";

// Holds the store's lock for a scope.
class ProfileLock {
public:
    explicit ProfileLock(CProfileAccess& store)
        : m_store(store)
    {
        m_store.Lock();
    }
    ~ProfileLock() { m_store.Unlock(); }
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

private:
    CProfileAccess& m_store;
};

// Runs body(store, profile) under the lock with the file's profile (null when
// it cannot be opened). A path that the 259-character limit would cut names
// another file: it counts as one that cannot be opened. A write (create)
// also holds the file's lock between processes, so that no other process
// saves the file between this one's reading and saving it; it waits for
// that lock before it takes the store's, which other threads need meanwhile.
template <typename Result, typename Body>
Result withProfile(const char* file, bool create, Result failure, Body body)
{
    CProfileAccess* store = TheProfileAccess();
    if (!store)
        return failure;
    return ResultOrFailure<Result>(failure, [&] {
        bool cut = false;
        const std::string path = CompleteModulePath(file ? file : kWinIni, &cut);
        std::optional<FileLock> writing;
        const bool usable = !cut && (!create || writing.emplace(path, true).locked());
        ProfileLock lock(*store);
        if (!usable)
            return body(*store, nullptr);
        ProfileFile* profile = store->OpenProfile(path, create);
        const Result result = ResultOrFailure<Result>(failure, [&] { return body(*store, profile); });
        // A change the call did not save is forgotten, not saved by a later
        // call: the caller was told it failed, and a later save, from this
        // copy, would undo what other processes wrote meanwhile.
        if (profile && profile->changed)
            store->DropProfile(*profile);
        return result;
    });
}

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string_view trimmedSpaces(std::string_view text)
{
    while (!text.empty() && (IsAsciiSpace(text.front()) || text.front() == '\x1A'))
        text.remove_prefix(1);
    while (!text.empty() && (IsAsciiSpace(text.back()) || text.back() == '\x1A'))
        text.remove_suffix(1);
    return text;
}

// Names and values that would read back as something else are refused.
bool isWritableSectionName(const char* section)
{
    return !hasLineBreak(section) && !trimmedSpaces(section).empty();
}

bool isWritableKeyName(std::string_view key)
{
    const std::string_view name = trimmedSpaces(key);
    return !hasLineBreak(key) && !name.empty() && name.find('=') == std::string_view::npos && name.front() != '[';
}

bool isWritableEntry(const char* section, const char* key, const char* value)
{
    return (!section || isWritableSectionName(section)) && (!key || isWritableKeyName(key))
           && (!value || !hasLineBreak(value));
}

// The list's texts one by one: each ended by a NUL, the list by one more.
template <typename Visit>
void forEachListText(const char* list, Visit visit)
{
    for (const char* text = list; text && *text; text += std::strlen(text) + 1)
        visit(std::string_view(text));
}

bool isWritableList(const char* list)
{
    bool writable = true;
    forEachListText(list, [&](std::string_view text) {
        const size_t equals = text.find('=');
        if (equals != std::string_view::npos)
            writable = writable && !hasLineBreak(text) && isWritableKeyName(text.substr(0, equals));
    });
    return writable;
}

int32_t copyText(std::string_view text, char* buffer, uint32_t size)
{
    const size_t copied = std::min(text.size(), size_t(size - 1));
    std::copy_n(text.begin(), copied, buffer);
    buffer[copied] = '\0';
    return int32_t(copied);
}

std::string_view unquoted(std::string_view text)
{
    if (text.size() >= 2 && text.front() == text.back() && (text.front() == '"' || text.front() == '\''))
        return text.substr(1, text.size() - 2);
    return text;
}

int32_t listSectionNames(const std::vector<ProfileSection>& sections, char* buffer, uint32_t size)
{
    if (!buffer || size == 0)
        return 0;
    buffer[0] = '\0';
    if (size == 1)
        return 0;
    uint32_t room = size - 1;
    uint32_t at = 0;
    for (const ProfileSection& section : sections) {
        if (section.name.empty())
            continue;
        if (section.name.size() + 1 < room) {
            std::memcpy(buffer + at, section.name.data(), section.name.size());
            at += uint32_t(section.name.size());
            buffer[at++] = '\0';
            room -= uint32_t(section.name.size()) + 1;
            continue;
        }
        // Cut to the room left; the list's NUL takes the last byte.
        std::memcpy(buffer + at, section.name.data(), room - 1);
        buffer[at + room - 1] = '\0';
        buffer[size - 1] = '\0';
        return int32_t(size - 2);
    }
    buffer[at] = '\0';
    return int32_t(at);
}

// Forgets the file's profile (no change is ever left to save), so that the
// next call reads the file again.
int32_t forgetProfile(const char* file)
{
    return withProfile<int32_t>(file, true, 0, [](CProfileAccess& store, ProfileFile* profile) {
        if (profile)
            store.DropProfile(*profile);
        return 0;
    });
}

} // namespace

int32_t ProfileReadString(const char* section, const char* key, const char* defaultValue, char* buffer, uint32_t size,
                          const char* file)
{
    std::string_view fallback;
    const bool hasDefault = defaultValue != nullptr;
    if (hasDefault) {
        fallback = defaultValue;
        while (fallback.size() > 1 && fallback.back() == ' ')
            fallback.remove_suffix(1);
    }
    return withProfile<int32_t>(file, false, 0, [&](CProfileAccess&, ProfileFile* profile) -> int32_t {
        if (!profile)
            return buffer && size > 0 && hasDefault ? copyText(fallback, buffer, size) : 0;
        if (!section)
            return listSectionNames(profile->sections, buffer, size);
        if (!buffer || size == 0)
            return 0;
        std::string_view text = fallback;
        if (key && *key) {
            const ProfileKey* found = CProfileAccess::FindProfileKey(profile->sections, section, key, false, false);
            if (found && found->value)
                text = *found->value;
        } else if (!key) {
            if (!*section) {
                buffer[0] = '\0';
                return 0;
            }
            const int32_t listed = CProfileAccess::ListSectionKeys(profile->sections, section, buffer, size, false);
            if (listed > 0)
                return listed;
        }
        return copyText(unquoted(text), buffer, size);
    });
}

int32_t WinIniReadString(const char* section, const char* key, const char* defaultValue, char* buffer, uint32_t size)
{
    return ProfileReadString(section, key, defaultValue, buffer, size, kWinIni);
}

int32_t ProfileReadInt(const char* section, const char* key, int32_t defaultValue, const char* file)
{
    char text[30];
    return ProfileReadString(section, key, "", text, sizeof text, file) > 0 ? TextToLong(text) : defaultValue;
}

int32_t WinIniReadInt(const char* section, const char* key, int32_t defaultValue)
{
    return ProfileReadInt(section, key, defaultValue, kWinIni);
}

int32_t ProfileWriteString(const char* section, const char* key, const char* value, const char* file)
{
    if (!section && !key && !value)
        return forgetProfile(file);
    if (!section || !isWritableEntry(section, key, value))
        return 0;
    return withProfile<int32_t>(file, true, 0, [&](CProfileAccess& store, ProfileFile* profile) {
        if (!profile)
            return 0;
        const int32_t result = CProfileAccess::SetProfileEntry(*profile, section, key, value, false);
        return store.SaveProfile(*profile) ? result : 0;
    });
}

int32_t ProfileWriteInt(const char* section, const char* key, int32_t value, const char* file)
{
    char text[260];
    __nsprintf(text, sizeof text, "%d", value);
    return ProfileWriteString(section, key, text, file);
}

int32_t WinIniWriteString(const char* section, const char* key, const char* value)
{
    return ProfileWriteString(section, key, value, kWinIni);
}

int32_t ProfileWriteStruct(const char* section, const char* key, const void* data, int32_t count, const char* file)
{
    if (!section && !key && !data)
        return forgetProfile(file);
    return ResultOrFailure<int32_t>(0, [&] {
        if (count <= 0 || !data)
            return ProfileWriteString(section, key, "00", file);
        // The bytes as hex digits, then their sum modulo 256.
        std::string text(2 * size_t(count) + 3, '\0');
        BytesToHex(data, uint32_t(count), text.data(), int32_t(text.size()));
        const auto* bytes = static_cast<const uint8_t*>(data);
        uint8_t sum = 0;
        for (int32_t i = 0; i < count; ++i)
            sum = uint8_t(sum + bytes[i]);
        BytesToHex(&sum, 1, text.data() + 2 * size_t(count), 3);
        return ProfileWriteString(section, key, text.c_str(), file);
    });
}

int32_t ProfileReadStruct(const char* section, const char* key, void* buffer, int32_t count, const char* file)
{
    return withProfile<int32_t>(file, false, 0, [&](CProfileAccess&, ProfileFile* profile) {
        if (!profile || !section || !key)
            return 0;
        const ProfileKey* found = CProfileAccess::FindProfileKey(profile->sections, section, key, false, false);
        if (!found || !found->value)
            return 0;
        const std::string& text = *found->value;
        const auto isHex = [](char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); };
        if (text.size() < 2 || int64_t((text.size() - 2) / 2) != count || !std::all_of(text.begin(), text.end(), isHex))
            return 0;
        if (count > 0 && !buffer)
            return 0;
        HexToBytes(text.data(), uint32_t(2 * count), buffer, uint32_t(count));
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        uint8_t sum = 0;
        for (int32_t i = 0; i < count; ++i)
            sum = uint8_t(sum + bytes[i]);
        return HexToUInt(text.data() + text.size() - 2, 2) == sum ? 1 : 0;
    });
}

int32_t ProfileReadSectionNames(char* buffer, uint32_t size, const char* file)
{
    return withProfile<int32_t>(file, false, 0, [&](CProfileAccess&, ProfileFile* profile) {
        return profile ? listSectionNames(profile->sections, buffer, size) : 0;
    });
}

int32_t ProfileReadSection(const char* section, char* buffer, uint32_t size, const char* file)
{
    if (!section || !buffer)
        return 0;
    return withProfile<int32_t>(file, false, 0, [&](CProfileAccess&, ProfileFile* profile) {
        return profile ? CProfileAccess::ListSectionKeys(profile->sections, section, buffer, size, true) : 0;
    });
}

int32_t WinIniReadSection(const char* section, char* buffer, uint32_t size)
{
    return ProfileReadSection(section, buffer, size, kWinIni);
}

int32_t ProfileWriteSection(const char* section, const char* list, const char* file)
{
    if (!section && !list)
        return forgetProfile(file);
    if (!section || !isWritableSectionName(section) || !isWritableList(list))
        return 0;
    return withProfile<int32_t>(file, true, 0, [&](CProfileAccess& store, ProfileFile* profile) {
        if (!profile)
            return 0;
        int32_t result = 1;
        if (!list) {
            CProfileAccess::SetProfileEntry(*profile, section, nullptr, nullptr, false);
        } else {
            for (ProfileSection& candidate : profile->sections) {
                if (candidate.IsNamed(section) && !candidate.keys.empty()) {
                    candidate.keys.clear();
                    profile->changed = 1;
                }
            }
            forEachListText(list, [&](std::string_view text) {
                const size_t equals = text.find('=');
                if (equals == std::string_view::npos)
                    return;
                const std::string key(text.substr(0, equals));
                const std::string value(text.substr(equals + 1));
                result = CProfileAccess::SetProfileEntry(*profile, section, key.c_str(), value.c_str(), true);
            });
        }
        return store.SaveProfile(*profile) ? result : 0;
    });
}

int32_t WinIniWriteSection(const char* section, const char* list)
{
    return ProfileWriteSection(section, list, kWinIni);
}

} // namespace nuvbase

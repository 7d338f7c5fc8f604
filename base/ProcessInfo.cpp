#include "base/ProcessInfo.h"

#include "base/AsciiText.h"
#include "base/NoThrow.h"
#include "base/Seams.h"
#include "base/Tokenizers.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace nuvbase {

namespace {

int32_t handOutName(std::string_view name, char* buffer, int32_t* length)
{
    if (buffer && length && *length > 0) {
        const size_t copied = std::min(name.size(), size_t(*length - 1));
        std::copy_n(name.begin(), copied, buffer);
        buffer[copied] = '\0';
    }
    if (length)
        *length = int32_t(name.size());
    return 1;
}

std::string loginName()
{
    char name[LOGIN_NAME_MAX + 1] = {};
    if (getlogin_r(name, sizeof name) == 0 && name[0])
        return name;
    // No controlling terminal (a service, CI): the real user's passwd entry.
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> scratch(16384);
    if (getpwuid_r(getuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return {};
}

} // namespace

uint32_t GetProcessorSeconds()
{
    // clock() counts microseconds (CLOCKS_PER_SEC is 1,000,000); -1 means unknown.
    const std::clock_t ticks = ActiveSeams().ProcessorClock();
    return ticks < 0 ? 0 : uint32_t(uint64_t(ticks) / 1000000u);
}

int32_t GetLastErrorCode() { return errno; }

int32_t GetLoginName(char* buffer, int32_t* length)
{
    // No name (not even memory for one) is an empty name.
    return handOutName(ResultOrFailure<std::string>(std::string(), loginName), buffer, length);
}

int32_t GetMachineName(char* buffer, int32_t* length)
{
    char name[260] = {};
    gethostname(name, sizeof name - 1);
    return handOutName(name, buffer, length);
}

int32_t GetEnvironmentValue(const char* /*name*/, char* buffer, int32_t size)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
    return 0;
}

int32_t SetEnvironmentValue(const char* /*name*/, const char* /*value*/)
{
    errno = ENOSYS;
    return 0;
}

int32_t IsBadReadPointer(const void* pointer, uint32_t /*size*/) { return pointer ? 0 : 1; }

int32_t IsBadWritePointer(void* pointer, uint32_t /*size*/) { return pointer ? 0 : 1; }

int32_t IsValidPointer(const void* pointer, uint32_t /*size*/, int32_t /*writable*/) { return pointer ? 1 : 0; }

void AddToSearchPath(const char* folder)
{
    if (!folder)
        return;
    ResultOrFailure<int>(0, [&] {
        char value[4096];
        GetEnvironmentValue("PATH", value, sizeof value);
        std::string joined = value;
        std::vector<char*> entries(1024);
        const int32_t count = SplitFields(value, ';', 0, entries.data(), int32_t(entries.size()));
        for (int32_t i = 0; i < count; ++i) {
            if (EqualsIgnoringAsciiCase(entries[size_t(i)], folder))
                return 0;
        }
        joined = (joined + ";" + folder).substr(0, sizeof value - 1);
        SetEnvironmentValue("PATH", joined.c_str());
        return 0;
    });
}

void ExitProcessNow() { std::exit(0); }

} // namespace nuvbase

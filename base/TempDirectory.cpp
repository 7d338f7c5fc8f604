#include "base/TempDirectory.h"

#include <cstring>
#include <mutex>

namespace nuvbase {

namespace {

std::mutex tempDirectoryLock;
char tempDirectory[260] = "/var/tmp/";

} // namespace

const char* GetTempDirectory() { return tempDirectory; }

const char* SetTempDirectory(const char* folder)
{
    const std::lock_guard<std::mutex> lock(tempDirectoryLock);
    if (!folder || !*folder) {
        tempDirectory[0] = '\0';
        return folder;
    }
    const size_t length = strnlen(folder, sizeof tempDirectory - 1);
    std::memcpy(tempDirectory, folder, length);
    tempDirectory[length] = '\0';
    return tempDirectory;
}

void CopyTempDirectory(char (&copy)[260])
{
    const std::lock_guard<std::mutex> lock(tempDirectoryLock);
    std::memcpy(copy, tempDirectory, sizeof copy);
}

} // namespace nuvbase

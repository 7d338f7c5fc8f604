#include "base/SharedLibrary.h"

#include "base/ProcessInfo.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace nuvbase {

LibraryHandle LoadSharedLibrary(const char* name)
{
    LibraryHandle library = name ? dlopen(name, RTLD_NOW) : nullptr;
    if (!library) {
        const char* reason = dlerror();
        std::printf("\r\ndlopen failed: %s %s\r\n", name ? name : "", reason ? reason : "");
        std::fflush(stdout);
    }
    return library;
}

LibraryHandle LoadSharedLibraryOnPath(const char* name)
{
    const char* slash = name ? std::strrchr(name, '/') : nullptr;
    const char* backslash = name ? std::strrchr(name, '\\') : nullptr;
    const char* end = slash > backslash ? slash : backslash;
    if (end) {
        const std::string folder(name, size_t(end - name));
        char path[4096];
        GetEnvironmentValue("PATH", path, sizeof path);
        const std::string value = path;
        bool listed = false;
        for (size_t at = value.find(folder); at != std::string::npos && !listed; at = value.find(folder, at + 1)) {
            const size_t after = at + folder.size();
            listed = after == value.size() || value[after] == ';';
        }
        if (!listed)
            SetEnvironmentValue("PATH", (value + ";" + folder).c_str());
    }
    return LoadSharedLibrary(name);
}

void* FindLibrarySymbol(LibraryHandle library, const char* symbol)
{
    return library && symbol ? dlsym(library, symbol) : nullptr;
}

int32_t UnloadSharedLibrary(LibraryHandle library) { return library && dlclose(library) == 0 ? 1 : 0; }

} // namespace nuvbase

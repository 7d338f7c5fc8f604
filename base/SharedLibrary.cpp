#include "base/SharedLibrary.h"

#include "base/NoThrow.h"
#include "base/ProcessInfo.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <string_view>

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
    const std::string_view path = name ? name : "";
    if (const size_t end = path.find_last_of("/\\"); end != std::string_view::npos) {
        ResultOrFailure<int>(0, [&] {
            const std::string folder(path.substr(0, end));
            char value[4096];
            GetEnvironmentValue("PATH", value, sizeof value);
            const std::string_view entries = value;
            bool listed = false;
            for (size_t at = entries.find(folder); at != std::string_view::npos && !listed; at = entries.find(folder, at + 1)) {
                const size_t after = at + folder.size();
                listed = after == entries.size() || entries[after] == ';';
            }
            if (!listed)
                SetEnvironmentValue("PATH", (std::string(entries) + ";" + folder).c_str());
            return 0;
        });
    }
    return LoadSharedLibrary(name);
}

void* FindLibrarySymbol(LibraryHandle library, const char* symbol)
{
    return library && symbol ? dlsym(library, symbol) : nullptr;
}

int32_t UnloadSharedLibrary(LibraryHandle library) { return library && dlclose(library) == 0 ? 1 : 0; }

} // namespace nuvbase

#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layering {

// One quoted include of a project file: who includes what, both as paths
// relative to the tree's root ("Classes/hq/EComm.h").
struct Include {
    std::string from;
    std::string to;
};

// The project's own includes of every source and header file under the
// folders below the tests (platform, Classes, app, base, security, tools).
std::vector<Include> readIncludes(const std::filesystem::path& root);

// The includes of the web engine's headers outside its module
// (Classes/webengine), one text each: "path: include line".
std::vector<std::string> engineIncludesOutsideModule(const std::filesystem::path& root);

// The includes that point the wrong way, one text each: "from -> to".
std::vector<std::string> forbiddenIncludes(const std::vector<Include>& includes);

// Every include circle between files, each as "a -> b -> ... -> a", starting
// at its smallest path so that each circle is reported once.
std::vector<std::string> includeCircles(const std::vector<Include>& includes);

} // namespace layering

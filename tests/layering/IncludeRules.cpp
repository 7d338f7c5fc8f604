/*
 * Reads a source tree's project includes and checks them against layer rules and for include
 * circles. readIncludes scans fixed top folders and returns sorted (from, to) pairs of
 * root-relative paths. forbiddenIncludes maps both sides to a layer by path prefix and asks
 * forbidden whether that direction is refused, and includeCircles walks the same pairs depth first
 * as a graph. engineIncludesOutsideModule reads the files on its own and looks only at
 * angle-bracket includes.
 */
#include "IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>

namespace layering {

namespace fs = std::filesystem;

namespace {

// A missing folder is skipped. Files under tools get no layer, so their own includes are refused
// only when they reach into the web engine module.
const char* const kScanned[] = {"platform", "Classes", "app", "base", "security", "tools"};

bool isSource(const fs::path& file)
{
    const std::string ext = file.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".c" || ext == ".mm";
}

// A prefix check that must end at a slash, so "Classes/klineX/a.h" is not under "Classes/kline";
// paths must use '/', hence generic_string() in the callers.
bool under(const std::string& path, const std::string& folder) { return path.rfind(folder + "/", 0) == 0; }

// The layer a file belongs to; "" for a file no rule is about.
std::string layerOf(const std::string& path)
{
    // First match wins, so "Classes/kline/calc" must stay before "Classes/kline". A Classes path
    // in none of these folders, such as "Classes/Stray.h", gets "".
    for (const char* layer : {"Classes/kline/calc", "Classes/webengine", "Classes/state", "Classes/net", "Classes/hq",
                              "Classes/trade", "Classes/hub", "Classes/widgets", "Classes/shell", "Classes/views",
                              "Classes/kline", "Classes/tradeui", "platform", "app", "base", "security"}) {
        if (under(path, layer))
            return layer;
    }
    return {};
}

const char* const kWebEngineInterface = "Classes/views/WebEngineModule.h";

// The screen folders, each with the screen folders it may include: what
// every screen shares at the bottom, the application above all.
const std::map<std::string, std::set<std::string>> kScreenLayersBelow = {
    {"Classes/widgets", {}},
    {"Classes/kline", {"Classes/widgets"}},
    {"Classes/views", {"Classes/widgets", "Classes/kline"}},
    {"Classes/tradeui", {"Classes/widgets"}},
    {"Classes/shell", {"Classes/widgets", "Classes/kline", "Classes/views", "Classes/tradeui"}},
    {"app", {"Classes/widgets", "Classes/kline", "Classes/views", "Classes/tradeui", "Classes/shell"}},
};

bool isScreenLayer(const std::string& layer) { return kScreenLayersBelow.count(layer) > 0; }

// Whether a file of the layer from may include the file to.
bool forbidden(const std::string& from, const std::string& toPath)
{
    // Returns true when the include is refused. The first check that applies decides, so any
    // include within one layer passes, even between two unlayered files.
    const std::string to = layerOf(toPath);
    if (from == to)
        return false;
    // The web engine module is loaded, never linked, and links none of the
    // client's libraries: it sees the interface it implements and nothing else.
    if (to == "Classes/webengine")
        return true;
    if (from == "Classes/webengine")
        return toPath != kWebEngineInterface;
    // Unlayered files may include anything outside the web engine module.
    if (from.empty())
        return false;
    // A screen may include any non-screen layer, such as views including hub, but among screens
    // only those listed below it: kline including views is refused.
    if (isScreenLayer(from))
        return isScreenLayer(to) && kScreenLayersBelow.at(from).count(to) == 0;
    if (isScreenLayer(to))
        return true;
    if (from == "base" || from == "Classes/kline/calc")
        return true;  // nothing outside itself
    if (from == "security")
        return to != "base";
    // Any path under Classes counts, layered or not, so platform including "Classes/Stray.h" is
    // refused.
    if (from == "platform")
        return under(toPath, "Classes") || to == "base" || to == "security";
    if (from == "Classes/state")
        return to != "platform";
    if (from == "Classes/net")
        return to != "platform" && to != "Classes/state";
    if (from == "Classes/hq" || from == "Classes/trade")
        return to == "Classes/hub" || to == "Classes/hq" || to == "Classes/trade" || to == "Classes/kline/calc";
    // Whatever remains, such as the hub, may include any non-screen layer outside the module.
    return false;
}

} // namespace

std::vector<Include> readIncludes(const fs::path& root)
{
    static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> includes;
    for (const char* folder : kScanned) {
        const fs::path top = root / folder;
        if (!fs::is_directory(top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            if (!entry.is_regular_file() || !isSource(entry.path()))
                continue;
            const std::string from = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            while (std::getline(in, line)) {
                // Only includes naming an existing file relative to the root are kept, so one
                // written relative to the including file's own folder is dropped. An include
                // repeated in one file is kept twice.
                if (std::regex_search(line, match, quoted) && fs::exists(root / match[1].str()))
                    includes.push_back({from, match[1].str()});
            }
        }
    }
    // Sorting makes the results independent of the order the directory iterator yields files.
    std::sort(includes.begin(), includes.end(),
              [](const Include& a, const Include& b) { return std::tie(a.from, a.to) < std::tie(b.from, b.to); });
    return includes;
}

std::vector<std::string> engineIncludesOutsideModule(const fs::path& root)
{
    // Spaces around '#' are allowed, and the header name must start with QtWebEngine or
    // QWebEngine. "<QtWebEngineWidgets/QWebEngineView>" is caught, but "<QWidget>" followed by a
    // comment naming the engine is not.
    static const std::regex engine(R"(^\s*#\s*include\s*<(QtWebEngine|QWebEngine)[^>]*>)");
    std::vector<std::string> found;
    for (const char* folder : kScanned) {
        const fs::path top = root / folder;
        if (!fs::is_directory(top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            const std::string path = fs::relative(entry.path(), root).generic_string();
            if (!entry.is_regular_file() || !isSource(entry.path()) || under(path, "Classes/webengine"))
                continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line))
                if (std::regex_search(line, engine))
                    found.push_back(path + ": " + line);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> forbiddenIncludes(const std::vector<Include>& includes)
{
    std::vector<std::string> found;
    for (const Include& include : includes) {
        if (forbidden(layerOf(include.from), include.to))
            found.push_back(include.from + " -> " + include.to);
    }
    return found;
}

std::vector<std::string> includeCircles(const std::vector<Include>& includes)
{
    std::map<std::string, std::vector<std::string>> edges;
    for (const Include& include : includes)
        edges[include.from].push_back(include.to);

    std::set<std::string> reported;
    std::vector<std::string> path;
    std::set<std::string> onPath, finished;
    // onPath holds the current chain of includes and finished holds the fully walked files, so
    // each file is walked once and the recursion depth equals the longest chain.
    const std::function<void(const std::string&)> walk = [&](const std::string& file) {
        path.push_back(file);
        onPath.insert(file);
        for (const std::string& next : edges[file]) {
            // An include back onto the chain closes a circle; a file that includes itself gives "f
            // -> f".
            if (onPath.count(next)) {
                // The circle is the path from next's place; report it from its smallest file.
                std::vector<std::string> circle(std::find(path.begin(), path.end(), next), path.end());
                // Rotating to the smallest path makes the text independent of where the walk
                // entered. Entered at C, [C, A, B] becomes [A, B, C], giving "A -> B -> C -> A".
                std::rotate(circle.begin(), std::min_element(circle.begin(), circle.end()), circle.end());
                std::string text;
                for (const std::string& member : circle)
                    text += member + " -> ";
                // Because reported is a set, a circle found twice is stored once and returned
                // sorted.
                reported.insert(text + circle.front());
            } else if (!finished.count(next)) {
                walk(next);
            }
        }
        onPath.erase(file);
        finished.insert(file);
        path.pop_back();
    };
    for (const auto& [file, targets] : edges) {
        if (!finished.count(file))
            walk(file);
    }
    return {reported.begin(), reported.end()};
}

} // namespace layering

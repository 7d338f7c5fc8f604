/*
 * Splits, joins and cleans file paths and reads URL schemes, writing results into caller buffers
 * that copyCut cuts to capacity and ends with a NUL. The path readers first cut their input with
 * cutText, mostly to kPathLimit characters. ResolvePathText does the main work: it cleans a name,
 * joins it to a base as its form requires, and hands everything after the root or network server
 * prefix to normalisedPart. Each reader that builds strings runs inside ResultOrFailure, so an
 * allocation failure returns the output buffer or an error value instead of throwing.
 */
#include "base/PathUrl.h"

#include "base/AsciiText.h"
#include "base/NoThrow.h"
#include "base/Tokenizers.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace nuvbase {

namespace {

// Base paths, file names and relative joins are cut to this many characters.
constexpr size_t kPathLimit = 259;

bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

std::string trimmedOf(const std::string& text, bool (*trimmed)(char))
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && trimmed(text[begin]))
        ++begin;
    while (end > begin && trimmed(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool isSpaceOnly(char c) { return c == ' '; }

// Copies at most capacity-1 characters and a NUL; nothing for capacity < 1.
char* copyCut(const std::string& text, char* output, int32_t capacity)
{
    if (!output || capacity < 1)
        return output;
    const size_t copied = std::min(text.size(), size_t(capacity - 1));
    std::memcpy(output, text.data(), copied);
    output[copied] = '\0';
    return output;
}

std::string cutText(const char* text, size_t limit, bool* cut)
{
    // strnlen scans at most limit + 1 characters, enough to detect a longer text; the flag is only
    // ever set, never cleared, so one flag can collect cuts from several calls.
    const size_t length = text ? strnlen(text, limit + 1) : 0;
    if (length > limit)
        *cut = true;
    return std::string(text ? text : "", std::min(length, limit));
}

size_t lastSeparatorEnd(const std::string& path)
{
    const size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? 0 : at + 1;
}

// Spaces beside the characters that end a path or a name are dropped.
std::string withoutSpacesAroundMarks(const std::string& text)
{
    static const char kMarks[] = "/\\:?\"*|<>";
    std::string rewritten;
    bool skipSpaces = false;
    for (const char c : text) {
        if (std::strchr(kMarks, c)) {
            while (!rewritten.empty() && rewritten.back() == ' ')
                rewritten.pop_back();
            rewritten += c;
            skipSpaces = true;
        } else if (c != ' ' || !skipSpaces) {
            rewritten += c;
            skipSpaces = false;
        }
    }
    return rewritten;
}

bool startsAsNetworkPath(const std::string& path)
{
    return path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1]);
}

// Where a network path's server name ends: just after the separator that
// follows it (the whole text when none does).
size_t afterServerName(const std::string& path)
{
    // Example: for "\\srv\share\x" the separator after "srv" is at index 5, so the prefix is
    // "\\srv\".
    const size_t at = path.find_first_of("/\\", 2);
    return at == std::string::npos ? path.size() : at + 1;
}

// Resolves "\", separator runs and dot segments after the prefix. A segment
// of k dots takes k-1 segments before it; the levels it cannot take stay as a
// dot segment that later ones cannot take either.
std::string normalisedPart(std::string part)
{
    std::replace(part.begin(), part.end(), '\\', '/');
    struct Segment {
        std::string text; // with its "/"
        bool removable;
    };
    std::vector<Segment> segments;
    size_t at = 0;
    while (at < part.size()) {
        if (part[at] == '/') {
            ++at;
            continue;
        }
        const size_t slash = part.find('/', at);
        const std::string name = part.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (slash == std::string::npos) {
            segments.push_back({name, false}); // a last "." or ".." stays
            break;
        }
        at = slash + 1;
        // Any name that is not all dots is kept and can be removed by a later dot segment; an
        // empty name cannot reach here because runs of "/" are skipped above.
        if (name.find_first_not_of('.') != std::string::npos) {
            segments.push_back({name + "/", true});
            continue;
        }
        // "." takes nothing and vanishes; ".." takes one segment. Example: "a/.../x" pops "a/"
        // with its first level and keeps "../" for the second, giving "../x".
        size_t levels = name.size() - 1;
        while (levels > 0 && !segments.empty() && segments.back().removable) {
            segments.pop_back();
            --levels;
        }
        if (levels > 0)
            segments.push_back({std::string(levels + 1, '.') + "/", false});
    }
    std::string joined;
    for (const Segment& segment : segments)
        joined += segment.text;
    return joined;
}

} // namespace

char* GetDirectoryPart(const char* path, char* output, int32_t capacity)
{
    // Keeps everything up to and including the last separator; a path without one gives an empty
    // text, whereas StripFileName below leaves such a path unchanged.
    return ResultOrFailure<char*>(output, [&] {
        const std::string text = path ? path : "";
        return copyCut(text.substr(0, lastSeparatorEnd(text)), output, capacity);
    });
}

char* StripFileName(char* path)
{
    if (!path)
        return path;
    if (const size_t last = std::string_view(path).find_last_of("/\\"); last != std::string_view::npos)
        path[last + 1] = '\0';
    return path;
}

namespace {

struct NameParts {
    std::string title;
    std::string extension;
};

NameParts namePartsOf(const char* path)
{
    bool ignored = false;
    const std::string text = cutText(path, kPathLimit, &ignored);
    const std::string component = text.substr(lastSeparatorEnd(text));
    // The last dot splits the name: "archive.tar.gz" gives "archive.tar" and "gz", ".profile"
    // gives an empty title, and a name with no dot is all title.
    const size_t dot = component.rfind('.');
    if (dot == std::string::npos)
        return {component, {}};
    return {component.substr(0, dot), component.substr(dot + 1)};
}

} // namespace

char* GetFileExtension(const char* path, char* output, int32_t capacity)
{
    return ResultOrFailure<char*>(output, [&] { return copyCut(namePartsOf(path).extension, output, capacity); });
}

char* GetFileTitle(const char* path, char* output, int32_t capacity)
{
    return ResultOrFailure<char*>(output, [&] { return copyCut(namePartsOf(path).title, output, capacity); });
}

std::string ResolvePathText(const char* base, const char* name, size_t limit, bool* cut)
{
    bool ignored = false;
    if (!cut)
        cut = &ignored;
    *cut = false;
    // The name is trimmed of blanks, unquoted when quoted at both ends, then cleared of spaces
    // around marks, with trimming after each step.
    std::string text = trimmedOf(cutText(name, limit, cut), isSpaceOrTab);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = trimmedOf(text.substr(1, text.size() - 2), isSpaceOrTab);
    text = trimmedOf(withoutSpacesAroundMarks(text), isSpaceOrTab);

    const std::string baseText = cutText(base, kPathLimit, cut);
    std::string combined = text;
    // A network path or any text with a colon stands alone; a single leading separator takes only
    // the server prefix of a network base; anything else is appended to the base as is, so the
    // base needs its own trailing separator.
    if (startsAsNetworkPath(text) || text.find(':') != std::string::npos) {
        // complete as it stands
    } else if (!text.empty() && isPathSeparator(text[0])) {
        if (startsAsNetworkPath(baseText))
            combined = baseText.substr(0, afterServerName(baseText)) + text;
    } else {
        combined = baseText + text;
        if (combined.size() > kPathLimit) {
            combined.resize(kPathLimit);
            *cut = true;
        }
    }
    if (combined.size() > limit) {
        combined.resize(limit);
        *cut = true;
    }

    // The prefix (the server part or one root separator) is kept verbatim, so dot segments cannot
    // climb above it.
    size_t prefix = 0;
    if (startsAsNetworkPath(combined))
        prefix = afterServerName(combined);
    else if (!combined.empty() && isPathSeparator(combined[0]))
        prefix = 1;
    // Example: base "\\srv\share\docs\" and name "..\img\a.png" join, keep "\\srv\" and normalise
    // "share\docs\..\img\a.png" to "share/img/a.png".
    return combined.substr(0, prefix) + normalisedPart(combined.substr(prefix));
}

char* ResolvePath(const char* base, const char* name, char* output, int32_t capacity)
{
    if (!output || capacity < 1)
        return output;
    return ResultOrFailure<char*>(output, [&] {
        return copyCut(ResolvePathText(base, name, size_t(capacity - 1), nullptr), output, capacity);
    });
}

char* NormalizeDirPath(char* path, int32_t capacity)
{
    if (!path || capacity < 1)
        return path;
    return ResultOrFailure<char*>(path, [&] {
        // Only blanks are trimmed here, not tabs, and only the first capacity - 1 characters are
        // read.
        copyCut(trimmedOf(std::string(path, strnlen(path, size_t(capacity - 1))), isSpaceOnly), path, capacity);
        ReplaceAll(path, capacity, "\\", "/");
        const size_t length = std::strlen(path);
        // A "/" is appended only when both it and the NUL fit; an empty path stays empty.
        if (length > 0 && path[length - 1] != '/' && int64_t(length) + 1 < capacity) {
            path[length] = '/';
            path[length + 1] = '\0';
        }
        return path;
    });
}

int32_t GetUrlScheme(const char* url, char* output)
{
    if (!url)
        return -1;
    return ResultOrFailure<int32_t>(-1, [&] {
        bool ignored = false;
        const std::string text = trimmedOf(cutText(url, 2083, &ignored), isSpaceOrTab);
        const size_t mark = text.find("://");
        std::string scheme = mark == std::string::npos ? std::string("http://") : text.substr(0, mark + 3);
        std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; });
        // The output is taken to hold 32 bytes, so a longer scheme is cut to 31 characters.
        copyCut(scheme, output, 32);
        return 0;
    });
}

int32_t HasUrlScheme(const char* text)
{
    if (!text)
        return 0;
    return ResultOrFailure<int32_t>(0, [&] {
        bool ignored = false;
        // The prefix test is case-insensitive; a text shorter than a scheme yields a shorter
        // substring and cannot match.
        const std::string trimmed = trimmedOf(cutText(text, 2047, &ignored), isSpaceOnly);
        for (const char* scheme : {"ftp://", "http://", "https://"}) {
            const size_t length = std::strlen(scheme);
            if (EqualsIgnoringAsciiCase(std::string_view(trimmed).substr(0, length), scheme))
                return 1;
        }
        return 0;
    });
}

} // namespace nuvbase

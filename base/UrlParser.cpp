/*
 * Splits a URL into scheme, host, port, path pieces, fragment and user info by peeling string_view
 * slices off the front of rest, reading the text at most kUrlLimit characters far. putPart then
 * copies each piece, cut to a fixed size, into whichever output buffers are given.
 */
#include "base/UrlParser.h"

#include "base/AsciiText.h"
#include "base/PathUrl.h"
#include "base/StringUtils.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace nuvbase {

namespace {

constexpr size_t kUrlLimit = 2083;
constexpr size_t kPathPartSize = 2048;
constexpr size_t kWorkingPartSize = kUrlLimit + 1;

// Copies at most size - 1 characters and a NUL, so the buffer must hold size bytes.
void putPart(std::string_view text, char* output, size_t size)
{
    if (!output)
        return;
    const size_t copied = std::min(text.size(), size - 1);
    if (copied > 0)
        std::memcpy(output, text.data(), copied);
    output[copied] = '\0';
}

// Schemes are compared with their "://" included, and any other scheme gets 1080.
uint16_t defaultPort(std::string_view scheme)
{
    if (EqualsIgnoringAsciiCase(scheme, "ftp://"))
        return 21;
    if (EqualsIgnoringAsciiCase(scheme, "http://"))
        return 80;
    if (EqualsIgnoringAsciiCase(scheme, "https://"))
        return 443;
    return 1080;
}

} // namespace

int32_t ParseUrl(const char* url, char* scheme, char* host, uint16_t* port, char* directory, char* path,
                 char* fileName, char* fragment, int32_t* userInfo, char* user, char* password)
{
    if (!url)
        return -1;
    char schemeText[32];
    GetUrlScheme(url, schemeText);
    std::string_view rest = WithoutBlanks(std::string_view(url, strnlen(url, kUrlLimit)));
    if (const size_t mark = rest.find("://"); mark != std::string_view::npos)
        rest.remove_prefix(mark + 3);

    std::string_view userText;
    std::string_view passwordText;
    const size_t at = rest.substr(0, rest.find_first_of("/?#")).find('@');
    if (at != std::string_view::npos) {
        userText = rest.substr(0, at);
        rest.remove_prefix(at + 1);
        const size_t colon = userText.find(':');
        if (colon != std::string_view::npos && colon >= 1) {
            passwordText = userText.substr(colon + 1);
            userText = userText.substr(0, colon);
        }
    }

    const size_t slash = rest.find('/');
    std::string_view hostText = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    uint16_t portValue = 0;
    if (const size_t colon = hostText.find(':'); colon != std::string_view::npos) {
        const std::string_view number = hostText.substr(colon + 1, 255);
        char digits[256];
        putPart(number, digits, sizeof digits);
        // Up to 255 digits go through a NUL-ended copy; a result of 0, as for "h:", takes the
        // scheme's port.
        portValue = uint16_t(TextToLong(digits));
        hostText = hostText.substr(0, colon);
    }
    if (portValue == 0)
        portValue = defaultPort(schemeText);

    const size_t hash = rest.find('#');
    // The path is cut at 2047 characters at most, and the fragment keeps its '#'. For
    // "/a/b.txt#top" the directory is "/a/", the file name "b.txt" and the fragment "#top".
    const std::string_view pathText = rest.substr(0, std::min(hash, kPathPartSize - 1));
    const std::string_view fragmentText = hash == std::string_view::npos ? std::string_view() : rest.substr(hash);
    const size_t lastSlash = pathText.rfind('/');
    const size_t fileStart = lastSlash == std::string_view::npos ? 0 : lastSlash + 1;

    putPart(schemeText, scheme, sizeof schemeText);
    putPart(hostText, host, kWorkingPartSize);
    if (port)
        *port = portValue;
    putPart(pathText.substr(0, fileStart), directory, kPathPartSize);
    // An empty path is reported as "/", while the directory and file name stay empty.
    putPart(pathText.empty() ? "/" : pathText, path, kPathPartSize);
    putPart(pathText.substr(fileStart), fileName, kPathPartSize);
    putPart(fragmentText, fragment, kWorkingPartSize);
    if (userInfo)
        *userInfo = at != std::string_view::npos ? 1 : 0;
    putPart(userText, user, kWorkingPartSize);
    putPart(passwordText, password, kWorkingPartSize);
    return 0;
}

} // namespace nuvbase

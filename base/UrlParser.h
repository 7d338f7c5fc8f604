#pragma once

#include <cstdint>

// Splitting a URL into its parts.
namespace nuvbase {

// Output sizes: scheme 32 bytes; directory, path and file name 2048 bytes;
// host, fragment, user and password 2084 bytes (the URL is read up to 2083
// characters). A null output is skipped.
//
// The URL is trimmed of blanks. The scheme runs up to and including "://"
// (lower case; "http://" when there is none). User information ("user" or
// "user:password", then "@") is looked for only before the first "/", "?" or
// "#", so a path can never name the host; userInfo tells whether there was
// some. The host runs to the first "/"; a ":port" in it is read as a decimal
// number kept to 16 bits, and 0 or none gives the scheme's default (ftp 21,
// http 80, https 443, anything else 1080). The path is the rest up to "#"
// ("/" when empty), the fragment the rest from "#" on; the directory is the
// path up to its last "/", the file name what follows.
// Result 0, or -1 for a null URL (nothing written).
int32_t ParseUrl(const char* url, char* scheme, char* host, uint16_t* port, char* directory, char* path,
                 char* fileName, char* fragment, int32_t* userInfo, char* user, char* password);

} // namespace nuvbase

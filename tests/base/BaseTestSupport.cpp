/*
 * Test helpers for the base library: a byte stream that hands out fixed "random" bytes, scoped
 * changes to TZ or any environment variable, temporary folders removed with their contents, file
 * reads and writes and folder snapshots, forked children that report only through their exit
 * status, a fuzz-round multiplier, and IPv4/IPv6 text conversion through inet_pton and inet_ntop.
 * The environment helpers share currentValue and restoreValue, so a variable that was unset before
 * is unset again afterwards rather than left empty. ExitStatusAsUnprivileged is built on
 * ExitStatusOfChild, which is StartChild followed by ExitStatusOf.
 */
#include "BaseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <pwd.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace basetest {

ByteStream::ByteStream(std::vector<uint8_t> bytes)
    : m_bytes(std::move(bytes))
{
}

// Past the end of the given bytes, each missing byte records a non-fatal failure and is written as
// 0, so the caller still gets count bytes and the test goes on to report the rest.
void ByteStream::FillBytes(void* bytes, std::size_t count)
{
    auto* out = static_cast<uint8_t*>(bytes);
    for (std::size_t i = 0; i < count; ++i) {
        if (m_at >= m_bytes.size()) {
            ADD_FAILURE() << "the random stream ran out after " << m_at << " bytes";
            out[i] = 0;
            continue;
        }
        out[i] = m_bytes[m_at++];
    }
}

namespace {

std::optional<std::string> currentValue(const char* name)
{
    // The text is copied into the optional at once, because a later setenv or unsetenv may change
    // the storage getenv points to.
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void restoreValue(const std::string& name, const std::optional<std::string>& value)
{
    // An empty optional means the variable was absent, so it is removed rather than set to an
    // empty string.
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

} // namespace

ScopedTimeZone::ScopedTimeZone(const char* zone)
    : m_previous(currentValue("TZ"))
{
    setenv("TZ", zone, 1);
    // tzset makes the C library reread TZ, so local-time calls in the scope use the new zone; the
    // destructor calls it again after restoring the old value.
    tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    restoreValue("TZ", m_previous);
    tzset();
}

ScopedVariable::ScopedVariable(const char* name, const char* value)
    : m_name(name)
    , m_previous(currentValue(name))
{
    // A null value unsets the variable for the scope, through the same path the destructor uses.
    restoreValue(m_name, value ? std::optional<std::string>(value) : std::nullopt);
}

ScopedVariable::~ScopedVariable() { restoreValue(m_name, m_previous); }

TempFolder::TempFolder(const std::string& parent)
{
    const std::filesystem::path in = parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
    // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable
    // std::string passed by data().
    std::string pattern = (in / "nuvbase-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    // canonical resolves links in the temporary folder's path, so path() is absolute and matches
    // paths the code under test resolves itself.
    m_path = std::filesystem::canonical(pattern).string();
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<std::pair<std::string, std::string>> FolderSnapshot(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string relative = std::filesystem::relative(entry.path(), folder).string();
        // symlink_status does not follow links, so a link is recorded as "<other>" and never read
        // or walked through.
        const auto status = entry.symlink_status();
        if (std::filesystem::is_directory(status))
            entries.emplace_back(relative, "<dir>");
        else if (std::filesystem::is_regular_file(status))
            entries.emplace_back(relative, ReadFileBytes(entry.path()));
        else
            entries.emplace_back(relative, "<other>"); // never opened: a FIFO would block
    }
    // Sorting by relative path removes the iterator's unspecified order, so two snapshots of the
    // same tree compare equal.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string MemoryFolderParent()
{
    // An empty string makes TempFolder fall back to the system's temporary folder.
    return access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : std::string();
}

pid_t StartChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    // _exit skips atexit handlers and stream flushes inherited from the parent, so the child
    // leaves only its exit status; a failed fork returns -1, which ExitStatusOf turns into -1.
    if (child == 0)
        _exit(body());
    return child;
}

int ExitStatusOf(pid_t child)
{
    int status = 0;
    // A negative pid, a failed wait or an end by signal all give -1, which no body's own exit
    // status between 0 and 255 can be.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

int ExitStatusOfChild(const std::function<int()>& body) { return ExitStatusOf(StartChild(body)); }

int ExitStatusAsUnprivileged(const std::string& folder, const std::function<int()>& body)
{
    // Looked up before the fork: the child of a threaded process calls
    // nothing that may take a lock.
    const passwd* nobody = getpwnam("nobody");
    const uid_t user = nobody ? nobody->pw_uid : 65534;
    const gid_t group = nobody ? nobody->pw_gid : 65534;
    const bool root = geteuid() == 0;
    // Each step runs in the child only, so the parent keeps its own user and groups.
    return ExitStatusOfChild([&] {
        // The folder is handed over first, while still root; supplementary groups and the group go
        // next, since once setuid drops root the process may no longer change them. Any failure
        // ends the child with 125 before the body runs.
        if (root
            && (chown(folder.c_str(), user, group) != 0 || setgroups(0, nullptr) != 0 || setgid(group) != 0
                || setuid(user) != 0))
            return 125;
        return body();
    });
}

int FuzzRounds(int rounds)
{
    const char* factor = std::getenv("QELMAR_FUZZ_FACTOR");
    // atoi returns 0 for text that is not a number, so a bad factor leaves the rounds as they are;
    // for example a factor of 4 turns 3000 rounds into 12000.
    const int times = factor ? std::atoi(factor) : 1;
    return times > 1 ? rounds * times : rounds;
}

uint32_t Address4(const char* text)
{
    uint32_t address = 0;
    // inet_pton writes the address in network byte order, and Text4 hands it back to inet_ntop
    // unchanged.
    EXPECT_EQ(inet_pton(AF_INET, text, &address), 1) << text;
    return address;
}

nuvbase::IPv6Address Address6(const char* text)
{
    nuvbase::IPv6Address address{};
    EXPECT_EQ(inet_pton(AF_INET6, text, address.bytes), 1) << text;
    return address;
}

std::string Text4(uint32_t address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

std::string Text6(const nuvbase::IPv6Address& address)
{
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, address.bytes, text, sizeof text);
    return text;
}

} // namespace basetest

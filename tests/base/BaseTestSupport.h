#pragma once

#include "base/NetAddress.h"
#include "base/RandomSource.h"
#include "base/Seams.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace basetest {

// Seams with the values a test fixes; the others stay the system's.
class FixedSeams : public nuvbase::Seams {
public:
    std::optional<nuvbase::WallTime> wallClock;
    std::optional<std::clock_t> processorClock;
    std::optional<pid_t> parentProcessId;

    nuvbase::WallTime WallClock() const override { return wallClock ? *wallClock : Seams::WallClock(); }
    std::clock_t ProcessorClock() const override
    {
        return processorClock ? *processorClock : Seams::ProcessorClock();
    }
    pid_t ParentProcessId() const override { return parentProcessId ? *parentProcessId : Seams::ParentProcessId(); }
};

// Hands out the given bytes in order; a draw past the end fails the test.
class ByteStream : public nuvbase::RandomSource {
public:
    explicit ByteStream(std::vector<uint8_t> bytes);
    void FillBytes(void* bytes, std::size_t count) override;
    std::size_t drawn() const { return m_at; }

private:
    std::vector<uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// Sets TZ for a scope (tzset both ways).
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_previous;
};

// Sets or unsets one environment variable for a scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

// A fresh folder (absolute path, ending without "/"), removed with its
// contents at the end of the scope. Made in the system's temporary folder, or
// in the given parent.
class TempFolder {
public:
    explicit TempFolder(const std::string& parent = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// Every entry of a folder, sorted, with its bytes (folders "<dir>", links and
// other entries "<other>").
std::vector<std::pair<std::string, std::string>> FolderSnapshot(const std::string& folder);

// A folder in memory (/dev/shm) where there is one, else the temporary
// folder: for tests that write many small files with fsync.
std::string MemoryFolderParent();

// Forks a child that runs the body and exits with its result. The child
// reports through its exit status only: it must not use test assertions.
pid_t StartChild(const std::function<int()>& body);
// The child's exit status, or -1 when it ended otherwise (a signal).
int ExitStatusOf(pid_t child);
int ExitStatusOfChild(const std::function<int()>& body);
// As ExitStatusOfChild, the child being an unprivileged user: a test running
// as root has its child hand the folder to "nobody" and become that user
// before the body runs, as root may write any file.
int ExitStatusAsUnprivileged(const std::string& folder, const std::function<int()>& body);

// QELMAR_FUZZ_FACTOR (a whole number above 1) times the rounds.
int FuzzRounds(int rounds);

// Addresses from their text through inet_pton (the test fails on a bad text)
// and back through inet_ntop.
uint32_t Address4(const char* text);
nuvbase::IPv6Address Address6(const char* text);
std::string Text4(uint32_t address);
std::string Text6(const nuvbase::IPv6Address& address);

} // namespace basetest

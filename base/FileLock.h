#pragma once

#include <chrono>
#include <string>

// An exclusive lock between processes on the file a path names (flock).
// Writers of one file that all take it run one after another, from their
// reading of the file to the rename of its new version. Two threads of one
// process exclude each other too: each opens the file for itself.
namespace nuvbase {

// How long a lock waits for another holder to let go: a save holds it for
// milliseconds, so a longer wait means a holder that hangs.
inline constexpr std::chrono::milliseconds kFileLockWait{3000};

class FileLock {
public:
    // Waits up to kFileLockWait for the lock; with create a missing file is
    // made (mode 0600). Not locked when the file cannot be opened or locked;
    // errno tells why, ETIMEDOUT when another still held it at the end.
    FileLock(const std::string& path, bool create);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return m_fileDescriptor >= 0; }

private:
    int m_fileDescriptor = -1;
};

} // namespace nuvbase

#pragma once

#include <string>

// An exclusive lock between processes on the file a path names (flock).
// Writers of one file that all take it run one after another, from their
// reading of the file to the rename of its new version.
namespace nuvbase {

class FileLock {
public:
    // Waits for the lock; with create a missing file is made (mode 0600).
    // Not locked when the file cannot be opened or locked; errno tells why.
    FileLock(const std::string& path, bool create);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return m_fileDescriptor >= 0; }

private:
    int m_fileDescriptor = -1;
};

} // namespace nuvbase

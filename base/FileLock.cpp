#include "base/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace nuvbase {

namespace {

using Deadline = std::chrono::steady_clock::time_point;

// flock cannot wait for a bounded time, so the lock is polled. The step is
// short: a busy writer lets go only for the moment between two saves.
constexpr std::chrono::milliseconds kPollStep{1};

// Takes the lock before the deadline; errno ETIMEDOUT when another keeps it.
bool lockBefore(int fileDescriptor, Deadline deadline)
{
    while (flock(fileDescriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            errno = ETIMEDOUT;
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

} // namespace

FileLock::FileLock(const std::string& path, bool create)
{
    const Deadline deadline = std::chrono::steady_clock::now() + kFileLockWait;
    while (true) {
        // Non-blocking open: a FIFO in the file's place must not hang the caller.
        const int fileDescriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
        if (fileDescriptor < 0)
            return;
        const bool locked = lockBefore(fileDescriptor, deadline);
        struct stat held {};
        struct stat named {};
        if (locked && fstat(fileDescriptor, &held) == 0 && stat(path.c_str(), &named) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_fileDescriptor = fileDescriptor;
            return;
        }
        const int error = errno;
        close(fileDescriptor);
        if (!locked) {
            errno = error;
            return;
        }
        // While it waited, the holder renamed a new file over the path (or
        // removed it): the lock must be on the file the path names now.
    }
}

FileLock::~FileLock()
{
    if (locked())
        close(m_fileDescriptor);
}

} // namespace nuvbase

#include "base/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvbase {

FileLock::FileLock(const std::string& path, bool create)
{
    while (true) {
        // Non-blocking open: a FIFO in the file's place must not hang the caller.
        const int fileDescriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
        if (fileDescriptor < 0)
            return;
        int result = 0;
        do {
            result = flock(fileDescriptor, LOCK_EX);
        } while (result != 0 && errno == EINTR);
        struct stat held {};
        struct stat named {};
        if (result == 0 && fstat(fileDescriptor, &held) == 0 && stat(path.c_str(), &named) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_fileDescriptor = fileDescriptor;
            return;
        }
        const int error = errno;
        close(fileDescriptor);
        if (result != 0) {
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

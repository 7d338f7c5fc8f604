/*
 * Appends bytes to a log file, opening it with O_APPEND on each call and first renaming it to its
 * older copy when the write would pass the cap. A missing folder is made once on ENOENT, and the
 * open is then retried. Every failure closes the descriptor and is reported through fail, which
 * reads errno.
 */
#include "platform/CappedLog.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Reads errno as it stands, so each caller calls it before close can change errno. It always
// returns false, which lets callers return its result directly.
bool fail(QString* error, const QString& what, const QString& path)
{
    if (error)
        *error = QStringLiteral("cannot %1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

int openForAppend(const QByteArray& native)
{
    return ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

} // namespace

CappedLog::CappedLog(QString path, qint64 cap) : path_(std::move(path)), cap_(cap) {}

bool CappedLog::append(QByteArrayView bytes, QString* error) const
{
    const QByteArray native = QFile::encodeName(path_);
    int fd = openForAppend(native);
    if (fd < 0 && errno == ENOENT) {
        if (!makeFolder(QFileInfo(path_).absolutePath(), error))
            return false;
        fd = openForAppend(native);
    }
    if (fd < 0)
        return fail(error, QStringLiteral("open"), path_);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const bool ok = fail(error, QStringLiteral("read the size of"), path_);
        ::close(fd);
        return ok;
    }
    // With the 4 MiB default cap, a 3.9 MiB file and a 200 KiB write rotate first. An empty file
    // never rotates, so a write larger than the cap ends up alone in a new file.
    if (info.st_size > 0 && info.st_size + bytes.size() > cap_) {
        ::close(fd);
        if (::rename(native.constData(), QFile::encodeName(olderPath(path_)).constData()) != 0)
            return fail(error, QStringLiteral("rename"), path_);
        fd = openForAppend(native);
        if (fd < 0)
            return fail(error, QStringLiteral("open"), path_);
        // The new file's mode is unknown; zero forces the fchmod below.
        info.st_mode = 0;
    }
    // The umask may have taken bits away, or a hand given some: ours alone either way.
    if ((info.st_mode & 07777) != 0600)
        ::fchmod(fd, 0600);
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        // A zero return counts as failure, so the loop cannot spin forever.
        if (written <= 0) {
            const bool ok = fail(error, QStringLiteral("write"), path_);
            ::close(fd);
            return ok;
        }
        at += written;
        left -= written;
    }
    if (::close(fd) != 0)
        return fail(error, QStringLiteral("close"), path_);
    return true;
}

} // namespace platform

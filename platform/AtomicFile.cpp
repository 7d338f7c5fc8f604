#include "platform/AtomicFile.h"

#include "platform/Clock.h"
#include "platform/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {

bool report(QString* error, const QString& what)
{
    qCWarning(lcPlatform).noquote() << what;
    if (error)
        *error = what;
    return false;
}

// A kill between the temporary file's naming and the rename leaves the
// temporary file behind. QSaveFile names it after the target: the target's
// name, a dot and six letters. Only those of this target, older than an hour
// (no write takes that long), are removed; any other file is left alone.
void removeStaleTemporaries(const QString& path)
{
    constexpr int64_t kStaleSeconds = 60 * 60;
    const QFileInfo target(path);
    const QRegularExpression ours(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(target.fileName()) + QStringLiteral("\\.[A-Za-z]{6}")));
    const int64_t now = Clock::instance().epochSeconds();
    const QFileInfoList entries =
        target.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (!ours.match(entry.fileName()).hasMatch())
            continue;
        const int64_t age = now - entry.fileTime(QFileDevice::FileModificationTime).toSecsSinceEpoch();
        if (age > kStaleSeconds && QFile::remove(entry.absoluteFilePath()))
            qCInfo(lcPlatform).noquote() << "removed the stale temporary file" << entry.absoluteFilePath();
    }
}

} // namespace

bool makeFolder(const QString& path, QString* error)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Walk down from the root so only the missing folders are made (and get 0700).
    qsizetype from = 1;
    while (true) {
        const qsizetype slash = clean.indexOf(QLatin1Char('/'), from);
        const QString part = slash < 0 ? clean : clean.left(slash);
        const QByteArray native = QFile::encodeName(part);
        struct stat info {};
        if (::stat(native.constData(), &info) != 0) {
            if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
                return report(error, QStringLiteral("cannot make folder %1: %2").arg(part, QString::fromLocal8Bit(std::strerror(errno))));
            // The umask may have taken bits away; the folder is ours alone either way.
            ::chmod(native.constData(), 0700);
        } else if (!S_ISDIR(info.st_mode)) {
            return report(error, QStringLiteral("cannot make folder %1: a file is in the way").arg(part));
        }
        if (slash < 0)
            return true;
        from = slash + 1;
    }
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!makeFolder(folder, error))
        return false;
    removeStaleTemporaries(path);

    QSaveFile file(path);
    // Never write in place: a failed write must leave the previous file whole.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return report(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    if (::fchmod(file.handle(), 0600) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return report(error, QStringLiteral("cannot write %1: %2").arg(path, reason));
    }
    // The bytes are buffered: only the flush meets a full disk or a size
    // limit, and commit() would rename the cut file into place regardless.
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        // A short write (disk full, size limit) sets no error of its own.
        const QString reason = file.error() != QFileDevice::NoError
            ? file.errorString()
            : QStringLiteral("only %1 of %2 bytes written").arg(written).arg(bytes.size());
        file.cancelWriting();
        return report(error, QStringLiteral("cannot write %1: %2").arg(path, reason));
    }
    if (!file.flush()) {
        // Qt names no reason for a failed flush; the system does.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return report(error, QStringLiteral("cannot write %1: %2").arg(path, reason));
    }
    if (!file.commit())
        return report(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

} // namespace platform

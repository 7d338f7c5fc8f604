/*
 * Gathers this computer's identity details on Linux, from system calls (getifaddrs, gethostname,
 * getpwuid_r, sysconf, uname, stat) and from text files under a root directory. Every file path
 * goes through path(), so a LinuxMachineInfo built on a canned tree reads that tree instead of the
 * live proc, sys, dev and etc files; the system calls always report the running machine.
 * instance() returns a process-wide system reader unless setInstance has installed a replacement.
 * Any source that fails yields an empty string, an empty list or zero rather than an error.
 */
#include "platform/MachineInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Replacement installed by setInstance. While it is null, instance() returns the built-in system
// reader. Nothing here deletes it.
MachineInfo* g_instance = nullptr;

// Reads at most limit bytes, 1 MiB by default. A file that cannot be opened gives the same empty
// array as an empty file.
QByteArray readSmallFile(const QString& path, qint64 limit = 1024 * 1024)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(limit);
}

// The rest of the first line that starts with prefix; the file is read only
// that far.
QByteArray firstLineValue(const QString& path, const QByteArray& prefix)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (;;) {
        // Each read is bounded by 4096 bytes. A longer line is split, and its continuation is
        // tested against prefix like a new line.
        const QByteArray line = file.readLine(4096);
        // An empty read means end of file or a read error. A blank line still holds its newline,
        // so it does not end the loop.
        if (line.isEmpty())
            break;
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    }
    return {};
}

QString trimmedLine(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).trimmed();
}

// Returns the kernel name or, with release set, its release string. Returns the empty string when
// uname fails.
QString uname(bool release)
{
    struct utsname names {};
    if (::uname(&names) != 0)
        return {};
    return QString::fromUtf8(release ? names.release : names.sysname);
}

QString hexPairs(const QByteArray& address, const char* separator)
{
    if (address.size() != 6)
        return {};
    QStringList parts;
    for (const char byte : address)
        parts << QStringLiteral("%1").arg(uint8_t(byte), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1String(separator));
}

} // namespace

QString colonHardwareText(const QByteArray& address) { return hexPairs(address, ":"); }
QString plainHardwareText(const QByteArray& address) { return hexPairs(address, ""); }

MachineInfo& MachineInfo::instance()
{
    // Built rooted at "/" on the first call. It is returned whenever no replacement is installed,
    // so setInstance(nullptr) brings it back.
    static LinuxMachineInfo system;
    return g_instance ? *g_instance : system;
}

void MachineInfo::setInstance(MachineInfo* info) { g_instance = info; }

LinuxMachineInfo::LinuxMachineInfo(QString root) : root_(std::move(root)) {}

QString LinuxMachineInfo::path(const QString& relative) const
{
    // Relative paths such as "proc/meminfo" carry no leading slash, so filePath joins them to
    // root_ instead of returning them unchanged as absolute paths.
    return QDir(root_).filePath(relative);
}

QStringList LinuxMachineInfo::ipv4Addresses() const
{
    QStringList out;
    struct ifaddrs* list = nullptr;
    // A failed getifaddrs leaves nothing to free, so the empty list returns before freeifaddrs.
    if (getifaddrs(&list) != 0)
        return out;
    // Only AF_INET entries that carry an address are kept. Interfaces without an address and IPv6
    // entries are skipped.
    for (struct ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
        if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            continue;
        const QString address = QString::fromLatin1(text);
        if (address != QLatin1String("127.0.0.1"))
            out << address;
    }
    freeifaddrs(list);
    return out;
}

QString LinuxMachineInfo::hostName() const
{
    char name[256] = {};
    // One byte is withheld from gethostname and the buffer starts zeroed, so the name stays
    // terminated even when it is truncated.
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromUtf8(name);
}

QString LinuxMachineInfo::userFullName() const
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no fixed limit. In that case 16384 bytes are used for the
    // passwd string buffer.
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    // Returns the empty string on a lookup error, on an unknown uid, or when the gecos field is
    // missing.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_gecos)
        return {};
    // For example, gecos "Full Name,Room 1,," gives "Full Name".
    return QString::fromUtf8(found->pw_gecos).section(QLatin1Char(','), 0, 0);
}

int32_t LinuxMachineInfo::memoryMiB() const
{
    // The meminfo value looks like "16384000 kB". The unit is chopped off before the number is
    // parsed.
    QByteArray number = firstLineValue(path(QStringLiteral("proc/meminfo")), "MemTotal:").trimmed();
    if (number.endsWith("kB"))
        number.chop(2);
    bool ok = false;
    const qulonglong kib = number.trimmed().toULongLong(&ok);
    // meminfo's kB means KiB, so kib * 1024 >> 20 is kib / 1024 rounded down. For example,
    // 16384000 gives 16000 MiB. Unparseable text gives 0.
    return ok ? int32_t(uint32_t((uint64_t(kib) * 1024) >> 20)) : 0;
}

QString LinuxMachineInfo::cpuBrand() const
{
    const QByteArray value = firstLineValue(path(QStringLiteral("proc/cpuinfo")), "model name");
    const qsizetype colon = value.indexOf(':');
    // The value after the prefix still starts with the colon. For example, "model name\t: X"
    // leaves ": X" once trimmed, and the text after the first colon is taken.
    return colon < 0 ? QString() : QString::fromUtf8(value.mid(colon + 1)).trimmed();
}

uint32_t LinuxMachineInfo::processorCount() const
{
    // Counts processors that are online now, not the configured ones. A failed query gives 0.
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? uint32_t(n) : 0;
}

QString LinuxMachineInfo::osType() const { return uname(false); }
QString LinuxMachineInfo::osRelease() const { return uname(true); }

QStringList LinuxMachineInfo::interfaceNames() const
{
    QStringList names;
    // A root other than the live filesystem has no matching interface list, so names come from its
    // sys/class/net entries sorted by name. A missing root has an empty canonicalPath and also
    // takes this branch.
    if (QDir(root_).canonicalPath() != QLatin1String("/")) {
        names = QDir(path(QStringLiteral("sys/class/net"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        return names;
    }
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return names;
    // getifaddrs lists an interface once per address family, so names repeat. The contains check
    // keeps the first occurrence in list order.
    for (struct ifaddrs* it = list; it; it = it->ifa_next)
        if (it->ifa_name && !names.contains(QString::fromUtf8(it->ifa_name)))
            names << QString::fromUtf8(it->ifa_name);
    freeifaddrs(list);
    return names;
}

QList<HardwareInterface> LinuxMachineInfo::hardwareInterfaces() const
{
    QList<HardwareInterface> out;
    for (const QString& name : interfaceNames()) {
        const QString folder = path(QStringLiteral("sys/class/net/") + name + QLatin1Char('/'));
        // 772 is the loopback device type.
        if (trimmedLine(readSmallFile(folder + QStringLiteral("type"))) == QLatin1String("772"))
            continue;
        const QString text = trimmedLine(readSmallFile(folder + QStringLiteral("address")));
        // The file holds text like "02:00:00:aa:bb:cc", and fromHex skips the colons. Requiring 17
        // characters and 6 bytes rejects other address lengths, and a zero address counts as none.
        const QByteArray address = QByteArray::fromHex(text.toLatin1());
        if (address.size() != 6 || text.size() != 17 || address == QByteArray(6, '\0'))
            continue;
        HardwareInterface entry;
        entry.name = name;
        entry.address = address;
        // The interface is up only when operstate reads exactly "up". Values such as "unknown" or
        // "down", or a missing file, give false.
        entry.up = trimmedLine(readSmallFile(folder + QStringLiteral("operstate"))) == QLatin1String("up");
        out << entry;
    }
    return out;
}

QString LinuxMachineInfo::diskSerial() const
{
    const QDir blocks(path(QStringLiteral("sys/block")));
    // Block devices are tried in name order, and the first with a non-empty serial wins.
    for (const QString& name : blocks.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        QString serial = trimmedLine(readSmallFile(blocks.filePath(name + QStringLiteral("/device/serial"))));
        // Spaces are removed throughout, not only at the ends, so " AB 12 " becomes "AB12".
        serial.remove(QLatin1Char(' '));
        if (!serial.isEmpty())
            return serial;
    }
    return {};
}

QString LinuxMachineInfo::volumeUuid() const
{
    struct stat rootStat {};
    if (::stat(QFile::encodeName(root_).constData(), &rootStat) == 0) {
        const QDir uuids(path(QStringLiteral("dev/disk/by-uuid")));
        for (const QString& name : uuids.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
            struct stat device {};
            // stat follows the by-uuid link, so st_rdev is the target device's number. That number
            // is compared with the device holding root_.
            if (::stat(QFile::encodeName(uuids.filePath(name)).constData(), &device) == 0 && S_ISBLK(device.st_mode)
                && device.st_rdev == rootStat.st_dev)
                return name;
        }
    }
    // This fallback runs when stat of root_ fails or no entry matches. Only spaces and newlines
    // are stripped, and a missing file gives the empty string.
    QString id = QString::fromUtf8(readSmallFile(path(QStringLiteral("etc/machine-id")), 4096));
    id.remove(QLatin1Char(' '));
    id.remove(QLatin1Char('\n'));
    return id;
}

} // namespace platform

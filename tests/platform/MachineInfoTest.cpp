/*
 * Tests the Linux machine-information reader in two ways: against a canned file tree, and against
 * the build machine's own system tools. CannedTree writes files under a temporary directory.
 * LinuxMachineInfo is built on that directory's path, so its readers see only those files. item10
 * applies a selection rule to the interface list the reader returns. The build-machine test
 * compares each item with the output of hostname, getconf, uname and ip, and skips a check when
 * its tool fails or is absent.
 */
#include "platform/MachineInfo.h"
#include "tests/platform/ExternalTool.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A canned tree of the files the Linux sources read.
class CannedTree {
public:
    // Parent directories are made first, so a nested path such as sys/class/net/eth0/address can
    // be written in one call. A failed open is a fatal gtest failure, which returns from write
    // only; the calling test carries on and fails at the end.
    void write(const QString& relative, const QByteArray& content)
    {
        const QString path = dir_.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Writes the address, operstate and type files for one interface, each with a trailing newline
    // that the reader has to trim. The type defaults to "1".
    void addInterface(const QString& name, const QByteArray& address, const QByteArray& state,
                      const QByteArray& type = "1")
    {
        write(QStringLiteral("sys/class/net/") + name + QStringLiteral("/address"), address + "\n");
        write(QStringLiteral("sys/class/net/") + name + QStringLiteral("/operstate"), state + "\n");
        write(QStringLiteral("sys/class/net/") + name + QStringLiteral("/type"), type + "\n");
    }
    QString root() const { return dir_.path(); }

private:
    // The directory and everything written under it are removed when the tree is destroyed, so
    // each test starts from an empty root.
    QTemporaryDir dir_;
};

// item 10 as composed: en1 when en0 is not up and en1 exists, else en0.
QString item10(const QList<platform::HardwareInterface>& interfaces)
{
    if (interfaces.isEmpty())
        return {};
    // Index 1 is used only when the first interface is not up and a second one exists; an empty
    // list gives an empty string. For example, with eth0 down and eth1 up, the list is eth0, eth1,
    // so eth1's address is returned.
    const bool second = !interfaces.first().up && interfaces.size() > 1;
    return platform::colonHardwareText(interfaces.at(second ? 1 : 0).address);
}

TEST(MachineInfoCannedTree, MemoryAndProcessorBrand)
{
    CannedTree tree;
    // 8388608 kB / 1024 = 8192 MiB; the MemFree line must not affect the result.
    tree.write(QStringLiteral("proc/meminfo"), "MemTotal:        8388608 kB\nMemFree:          100 kB\n");
    // There are two processor blocks, and only the first model name is expected back.
    tree.write(QStringLiteral("proc/cpuinfo"),
               "processor\t: 0\nmodel name\t: First CPU 2.0GHz\n\nprocessor\t: 1\nmodel name\t: Second CPU\n");
    const platform::LinuxMachineInfo info(tree.root());
    EXPECT_EQ(info.memoryMiB(), 8192);
    EXPECT_EQ(info.cpuBrand(), QStringLiteral("First CPU 2.0GHz"));
}

// With an empty root, every item comes back as zero or empty rather than as an error.
TEST(MachineInfoCannedTree, MissingFilesGiveEmptyValues)
{
    CannedTree tree;
    const platform::LinuxMachineInfo info(tree.root());
    EXPECT_EQ(info.memoryMiB(), 0);
    EXPECT_EQ(info.cpuBrand(), QString());
    EXPECT_TRUE(info.hardwareInterfaces().isEmpty());
    EXPECT_EQ(info.diskSerial(), QString());
    EXPECT_EQ(info.volumeUuid(), QString());
}

TEST(MachineInfoCannedTree, HardwareAddressesByInterfaceState)
{
    struct Row {
        const char* name;
        QList<std::tuple<QString, QByteArray, QByteArray, QByteArray>> interfaces;
        QString item10;
        QString mac;
    };
    // The loopback rows carry a type other than "1". The "lo alone" row expects empty results,
    // which shows the reader leaves lo out of hardwareInterfaces.
    const QByteArray loType = "772";
    // The mac column is the first listed interface in plain upper-case form whatever its state:
    // even in the "eth0 down" row, eth0 (not eth1) heads the list.
    const QList<Row> rows = {
        {"eth0 down, eth1 up",
         {{"lo", "00:00:00:00:00:00", "unknown", loType},
          {"eth0", "02:00:00:aa:bb:cc", "down", "1"},
          {"eth1", "02:00:00:11:22:33", "up", "1"}},
         QStringLiteral("02:00:00:11:22:33"),
         QStringLiteral("020000AABBCC")},
        {"eth0 up",
         {{"lo", "00:00:00:00:00:00", "unknown", loType},
          {"eth0", "02:00:00:aa:bb:cc", "up", "1"},
          {"eth1", "02:00:00:11:22:33", "up", "1"}},
         QStringLiteral("02:00:00:AA:BB:CC"),
         QStringLiteral("020000AABBCC")},
        {"eth0 alone, down", {{"eth0", "02:00:00:aa:bb:cc", "down", "1"}}, QStringLiteral("02:00:00:AA:BB:CC"),
         QStringLiteral("020000AABBCC")},
        {"lo alone", {{"lo", "00:00:00:00:00:00", "unknown", loType}}, QString(), QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh tree for each row keeps one row's interfaces out of the next.
        CannedTree tree;
        for (const auto& [name, address, state, type] : row.interfaces)
            tree.addInterface(name, address, state, type);
        const platform::LinuxMachineInfo info(tree.root());
        const QList<platform::HardwareInterface> interfaces = info.hardwareInterfaces();
        EXPECT_EQ(item10(interfaces), row.item10);
        EXPECT_EQ(interfaces.isEmpty() ? QString() : platform::plainHardwareText(interfaces.first().address), row.mac);
    }
}

TEST(MachineInfoCannedTree, SerialAndVolumeId)
{
    CannedTree tree;
    // The blank loop0 serial is passed over. Spaces inside the sda serial are removed as well as
    // at its ends, giving "S123", and sdb's serial is not used.
    tree.write(QStringLiteral("sys/block/loop0/device/serial"), "\n");
    tree.write(QStringLiteral("sys/block/sda/device/serial"), " S1 23 \n");
    tree.write(QStringLiteral("sys/block/sdb/device/serial"), "OTHER\n");
    // The space inside the machine id is stripped, giving "01234567".
    tree.write(QStringLiteral("etc/machine-id"), "0123 4567\n");
    const platform::LinuxMachineInfo info(tree.root());
    EXPECT_EQ(info.diskSerial(), QStringLiteral("S123"));
    EXPECT_EQ(info.volumeUuid(), QStringLiteral("01234567"));
}

TEST(MachineInfoBuildMachine, ItemsMatchTheSystemTools)
{
    // The default constructor reads the real system, not a canned root.
    const platform::LinuxMachineInfo info;
    const ToolResult hostname = runTool(findTool(QStringLiteral("hostname")), {});
    if (hostname.succeeded()) {
        EXPECT_EQ(info.hostName(), QString::fromUtf8(hostname.out).trimmed());
    }
    const ToolResult cpus = runTool(findTool(QStringLiteral("getconf")), {QStringLiteral("_NPROCESSORS_ONLN")});
    if (cpus.succeeded()) {
        EXPECT_EQ(QString::number(info.processorCount()), QString::fromUtf8(cpus.out).trimmed());
    }
    const ToolResult sysname = runTool(findTool(QStringLiteral("uname")), {QStringLiteral("-s")});
    const ToolResult release = runTool(findTool(QStringLiteral("uname")), {QStringLiteral("-r")});
    if (sysname.succeeded() && release.succeeded()) {
        EXPECT_EQ(info.osType(), QString::fromUtf8(sysname.out).trimmed());
        EXPECT_EQ(info.osRelease(), QString::fromUtf8(release.out).trimmed());
    }
    const QString ip = findTool(QStringLiteral("ip"));
    if (ip.isEmpty())
        GTEST_SKIP() << "ip is not installed";
    const ToolResult listing = runTool(ip, {QStringLiteral("-4"), QStringLiteral("-o"), QStringLiteral("addr"),
                                            QStringLiteral("show")});
    ASSERT_TRUE(listing.succeeded());
    QStringList expected;
    static const QRegularExpression inet(QStringLiteral("inet (\\d+\\.\\d+\\.\\d+\\.\\d+)/"));
    for (const QString& line : QString::fromUtf8(listing.out).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = inet.match(line);
        if (match.hasMatch() && match.captured(1) != QLatin1String("127.0.0.1"))
            expected << match.captured(1);
    }
    QStringList got = info.ipv4Addresses();
    // Both lists are sorted because only the set of addresses is compared, not their order.
    got.sort();
    expected.sort();
    EXPECT_EQ(got, expected);
}

} // namespace

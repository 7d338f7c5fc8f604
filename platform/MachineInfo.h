#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace platform {

// One network interface that has a hardware address.
struct HardwareInterface {
    QString name;
    QByteArray address;  // 6 bytes
    bool up = false;     // operstate "up"
};

// What the trade login tells the server about this computer. A source that
// fails gives the empty text (0 for numbers). The process has one instance,
// replaceable in tests.
class MachineInfo {
public:
    virtual ~MachineInfo() = default;

    // IPv4 addresses in interface-list order, 127.0.0.1 left out.
    virtual QStringList ipv4Addresses() const = 0;
    virtual QString hostName() const = 0;
    // The first comma-separated part of the user's passwd gecos field.
    virtual QString userFullName() const = 0;
    virtual int32_t memoryMiB() const = 0;
    virtual QString cpuBrand() const = 0;
    virtual uint32_t processorCount() const = 0;
    virtual QString osType() const = 0;
    virtual QString osRelease() const = 0;
    // Non-loopback interfaces with a hardware address, in list order.
    virtual QList<HardwareInterface> hardwareInterfaces() const = 0;
    virtual QString diskSerial() const = 0;
    virtual QString volumeUuid() const = 0;

    static MachineInfo& instance();
    // Tests install their own; nullptr goes back to the system's.
    static void setInstance(MachineInfo* info);
};

// The Linux sources. Files are read under root ("/" normally; tests point it
// at a canned tree, and then interfaces come from root's /sys/class/net in
// name order instead of the system's interface list).
class LinuxMachineInfo : public MachineInfo {
public:
    explicit LinuxMachineInfo(QString root = QStringLiteral("/"));

    QStringList ipv4Addresses() const override;
    QString hostName() const override;
    QString userFullName() const override;
    int32_t memoryMiB() const override;
    QString cpuBrand() const override;
    uint32_t processorCount() const override;
    QString osType() const override;
    QString osRelease() const override;
    QList<HardwareInterface> hardwareInterfaces() const override;
    QString diskSerial() const override;
    QString volumeUuid() const override;

private:
    QString path(const QString& relative) const;
    QStringList interfaceNames() const;

    QString root_;
};

// "02:00:00:AA:BB:CC" form of a 6-byte address; "" for any other length.
QString colonHardwareText(const QByteArray& address);
// "020000AABBCC" form; "" for any other length.
QString plainHardwareText(const QByteArray& address);

} // namespace platform

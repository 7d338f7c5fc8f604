#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <thread>

namespace benchsupport {

// Keeps the disk under a folder busy while it lives, as
// `dd if=/dev/zero of=<folder>/disk-load bs=1M count=256 conv=fsync` run in a
// loop there would: a thread writes 256 MiB in 1 MiB blocks, syncs the file,
// and starts again. The file goes with it.
class DiskLoad {
public:
    explicit DiskLoad(const QString& folder);
    ~DiskLoad();
    DiskLoad(const DiskLoad&) = delete;
    DiskLoad& operator=(const DiskLoad&) = delete;

private:
    void run();

    const QByteArray path_;
    std::atomic<bool> running_{true};
    std::thread thread_;
};

} // namespace benchsupport

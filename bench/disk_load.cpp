/*
 * A writer thread, started in the constructor, truncates the file, writes kBlocks blocks of kBlock
 * zero bytes, syncs and repeats until the destructor clears running_, joins the thread and unlinks
 * the file.
 */
#include "bench/disk_load.h"

#include <QFile>
#include <QString>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace benchsupport {

namespace {

constexpr size_t kBlock = 1024 * 1024;
constexpr int kBlocks = 256;

} // namespace

DiskLoad::DiskLoad(const QString& folder)
    : path_(QFile::encodeName(folder + QStringLiteral("/disk-load"))), thread_([this] { run(); })
{
}

DiskLoad::~DiskLoad()
{
    running_ = false;
    thread_.join();
    ::unlink(path_.constData());
}

void DiskLoad::run()
{
    const std::vector<char> zeros(kBlock, 0);
    while (running_) {
        const int fd = ::open(path_.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        // Checking running_ before each block lets the destructor's join return after at most one
        // more block rather than a full pass.
        for (int block = 0; block < kBlocks && running_; ++block)
            if (::write(fd, zeros.data(), zeros.size()) < 0)
                break;
        ::fdatasync(fd);
        ::close(fd);
    }
}

} // namespace benchsupport

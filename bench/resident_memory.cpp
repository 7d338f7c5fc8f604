#include "bench/resident_memory.h"

#include <QFile>
#include <malloc.h>
#include <unistd.h>

namespace benchsupport {

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

double peakResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;  // in kB
    return 0;
}

namespace {

// What the allocator has handed out, from its heaps and mapped apart.
double heldMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

} // namespace

bool resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1 && clearRefs.flush();
}

ResidentGrowth::ResidentGrowth(benchmark::State& state)
    : state_(state), start_(residentMiB()), heldFrom_(heldMiB())
{
    // Where the peak cannot be reset, only a rise past the one before shows.
    peakFrom_ = resetPeakResident() ? start_ : peakResidentMiB();
}

ResidentGrowth::~ResidentGrowth()
{
    state_.counters["peak_mib"] = peakResidentMiB() - peakFrom_;
    state_.counters["kept_mib"] = residentMiB() - start_;
    state_.counters["held_mib"] = heldMiB() - heldFrom_;
}

} // namespace benchsupport

#include "platform/RepeatedLogLine.h"

namespace platform {

quint64 RepeatedLogLine::note()
{
    const quint64 number = seen_.fetch_add(1, std::memory_order_relaxed) + 1;
    quint64 mark = 1;
    while (mark < number && mark <= ~quint64(0) / 10)
        mark *= 10;
    return mark == number ? number : 0;
}

} // namespace platform

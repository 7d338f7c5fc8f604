#pragma once

#include <QtGlobal>
#include <atomic>

namespace platform {

// A log line that a peer can make the program write again and again (answers
// nobody asked for, answers or requests it cannot read): the first occurrence
// is written, then the tenth, the hundredth and so on, each with the count so
// far, so that a flood costs a handful of lines and still shows its size.
// Any thread.
class RepeatedLogLine {
public:
    // Counts one occurrence: its number when it is one to write, else 0.
    quint64 note();

private:
    std::atomic<quint64> seen_{0};
};

} // namespace platform

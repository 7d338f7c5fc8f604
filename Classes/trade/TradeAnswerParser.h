#pragma once

#include "Classes/trade/ParseRecv.h"
#include "Classes/trade/TradeAnswerAssembler.h"

#include <QObject>
#include <QThreadPool>
#include <cstdint>
#include <functional>

class BodyKey;

// Reads trade answers for the thread that made it. A long answer is decoded,
// read and its columns measured on a worker thread, one at a time, and handed
// back on a later turn: however long its texts, it costs this thread only the
// hand-over. The worker measures through widths of its own, made as this
// thread's, so the widths are the same. A short one, every day's answer, is
// read and measured at once: that costs less than the hop. Knows no socket.
class TradeAnswerParser : public QObject {
public:
    using Done = std::function<void(ParseRecv& answer)>;
    // Packet or Raw-Length at most this long: read at once. Its widths cost
    // the most per byte when the font changes at every character (Latin and
    // Chinese in turn): about 1 us a byte in the client's fonts, some 15 ms.
    static constexpr qint64 kReadAtOnce = 16 * 1024;
    // Packet or Raw-Length at least this long: once read, the memory the
    // allocator keeps goes back to the system.
    static constexpr qint64 kGiveBackFrom = 4 * 1024 * 1024;

    explicit TradeAnswerParser(QObject* parent = nullptr);
    // Waits for an answer being read; its result is never handed back.
    ~TradeAnswerParser() override;

    // Reads the answer of reqIndex; done gets it at once or, for a long one,
    // on a later turn unless cancel() comes first. One at a time.
    void start(const TradeAnswerAssembler::Answer& received, int16_t reqIndex, const BodyKey& key, Done done);
    // An answer is being read and not yet handed back.
    bool busy() const { return bool(done_); }
    // The answer being read, if any, is never handed back.
    void cancel();

private:
    // Any thread.
    static ParseRecv read(const TradeAnswerAssembler::Answer& received, int16_t reqIndex, const BodyKey& key);
    void finish(quint64 generation, ParseRecv answer);

    QThreadPool worker_;
    Done done_; // set while an answer is read on the worker
    quint64 generation_ = 0;
};

#include "Classes/trade/TradeAnswerParser.h"

#include "Classes/trade/BodyKey.h"
#include "platform/TextWidthCache.h"

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The deciphering schedules alone, for the worker's own use: the connection
// may replace its key while an answer is read.
std::shared_ptr<const BodyKey> decipheringCopy(const BodyKey& key)
{
    ScheduleWords words;
    key.copySchedulesOut(CipherMode::Decipher, words);
    auto copy = std::make_shared<BodyKey>();
    copy->copySchedulesIn(CipherMode::Decipher, words);
    return copy;
}

} // namespace

TradeAnswerParser::TradeAnswerParser(QObject* parent) : QObject(parent) { worker_.setMaxThreadCount(1); }

TradeAnswerParser::~TradeAnswerParser()
{
    // The worker hands its result to this object: it ends before the object
    // does, and the object's going drops what it posted.
    worker_.waitForDone();
}

ParseRecv TradeAnswerParser::read(const TradeAnswerAssembler::Answer& received, int16_t reqIndex, const BodyKey& key)
{
    ParseRecv answer;
    answer.rawlen = int(received.rawLength);
    answer.compresslen = int(received.compressLength);
    answer.nreqindex = reqIndex;
    answer.readPacket(received.packet, key);
    return answer;
}

void TradeAnswerParser::start(const TradeAnswerAssembler::Answer& received, int16_t reqIndex, const BodyKey& key,
                              Done done)
{
    if (std::max(received.rawLength, qint64(received.packet.size())) <= kReadAtOnce) {
        ParseRecv answer = read(received, reqIndex, key);
        answer.measureColumns(platform::TextWidthCache::instance());
        done(answer);
        return;
    }
    done_ = std::move(done);
    const quint64 generation = ++generation_;
    const bool giveBack = std::max(received.rawLength, qint64(received.packet.size())) >= kGiveBackFrom;
    worker_.start([this, generation, received = received, giveBack, reqIndex, key = decipheringCopy(key),
                   widths = std::make_shared<platform::TextWidthCache>(
                       platform::TextWidthCache::instance().forAnotherThread())]() mutable {
        ParseRecv answer = read(received, reqIndex, *key);
        // The connection let go of its copy when it handed the answer over.
        received.packet = QByteArray();
        answer.measureColumns(*widths);
        // The widths go on the worker, where their fonts were made, and before
        // the hand-over: the texts they keep are the answer's cells, and two
        // threads freeing those at once each wait on the other.
        widths.reset();
        // The answer's packet and text are freed by now; of an answer of
        // several MiB the heaps would keep tens of MiB for later: what a trim
        // reaches goes back to the system. Shorter answers come often, and
        // would then fault their memory in again each time.
        if (giveBack)
            malloc_trim(0);
        // Moved, so that the last copy to go, the one that wipes a login
        // answer's cells, is on this object's thread.
        QMetaObject::invokeMethod(
            this, [this, generation, answer = std::move(answer)] { finish(generation, answer); }, Qt::QueuedConnection);
    });
}

void TradeAnswerParser::cancel()
{
    ++generation_;
    done_ = nullptr;
}

void TradeAnswerParser::finish(quint64 generation, ParseRecv answer)
{
    if (generation != generation_)
        return;
    // done may start the next answer, which brings its own.
    const Done done = std::exchange(done_, nullptr);
    done(answer);
}

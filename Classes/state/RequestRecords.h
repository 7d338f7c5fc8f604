#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace state {

// One queued request of either connection.
struct AsyncSendData {
    int16_t nobjIndex = 0;    // answer-router index of the sender
    int16_t nreqIndex = 0;    // the sender's request index
    bool bsended = false;     // written to the socket (in flight)
    QByteArray senddata;      // frame header and body as they go on the wire

    AsyncSendData() = default;
    AsyncSendData(int16_t objIndex, int16_t reqIndex, QByteArray data)
        : nobjIndex(objIndex), nreqIndex(reqIndex), senddata(std::move(data)) {}
};

// One market answer as handed to the object that asked.
struct HqResultData {
    // The 16-byte answer header and the plain body: body offset n is at n + 16.
    QByteArray resultData;
    int32_t receiveLen = 0;   // length of resultData, 0 when none
    int32_t resultStat = 0;   // 1 answer; 0 failure or time-out; -1 nothing received
};

// Date range of trade history queries, yyyymmdd.
struct DateSave {
    int32_t nStartDate = 0;
    int32_t nEndDate = 0;
};

// A model of the market request header; the market connection writes its
// header directly.
struct TagReqHeader {
    int8_t info = 12;
    int32_t mainID = 1;
    int32_t assisID = 1;
    int8_t priority = 0;
    int32_t packetLen = 10;
    int32_t rawLen = 10;
};

// One received trade answer kept for a reader.
struct RecDataUnit {
    int32_t threadName = 0;
    QByteArray recData;       // the answer's bytes
    int32_t httpFlag = 0;

    RecDataUnit() = default;
    // Keeps its own copy: the source may be a view of a buffer that goes on changing.
    explicit RecDataUnit(QByteArrayView data) : recData(data.toByteArray()) {}
};

} // namespace state

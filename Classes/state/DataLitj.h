#pragma once

#include <QDateTime>
#include <QVariant>
#include <QVariantMap>

namespace state {

// Traffic totals in bytes, copied to and from the data hub's counters.
struct DataLitj {
    float Wifisndlen = 0;   // sent over Wi-Fi or wire
    float Wifircvlen = 0;   // received over Wi-Fi or wire
    float g3sndlen = 0;     // sent over a mobile network
    float g3rcvlen = 0;     // received over a mobile network
    QDateTime savedate;     // last save
    QDateTime cleandate;    // last clear

    // The counters and cleandate; savedate is the moment of copying.
    DataLitj deepcopy() const;
    // Counters to 0, cleandate to now.
    void clean();

    QVariantMap encodeWithCoder() const;
    static DataLitj initWithCoder(const QVariant& record);
};

} // namespace state

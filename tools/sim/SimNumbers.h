#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

namespace sim {

// A date as the number yyyymmdd, the way both servers put dates on the wire.
inline int32_t yyyymmdd(const QDate& date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

// An amount held in cents as text with two decimals.
inline QString cents(int64_t value)
{
    return QString::asprintf("%.2f", double(value) / 100.0);
}

} // namespace sim

#pragma once

#include <QString>
#include <cstdint>

// The printf format of a price: two decimals for a security whose dataPre is 2, else three.
inline const char* priceFormat(int32_t dataPre) { return dataPre == 2 ? "%.2f" : "%.3f"; }

// A volume as the screens write it: in 万 with one decimal above 100,000, else whole.
inline QString volumeText(float value)
{
    return value > 100000 ? QString::asprintf("%.1f万", value / 10000.0) : QString::asprintf("%.0f", double(value));
}

// A share count in 10,000 shares, shortened by size; the exact bounds
// 100,000 and 1,000,000 stay in 万.
inline QString sharesText(float s)
{
    if (s > 1000000)
        return QString::asprintf("%.0f亿", double(s) / 10000);
    if (s > 100000 && s < 1000000)
        return QString::asprintf("%.1f亿", double(s) / 10000);
    if (s > 10000 && s < 100000)
        return QString::asprintf("%.2f亿", double(s) / 10000);
    return QString::asprintf("%.0f万", double(s));
}

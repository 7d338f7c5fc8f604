#pragma once

#include <QString>

// A minute of the day as two-digit hour ":" two-digit minute (570 is
// "09:30"), as the charts, the tick table and the detail box write it.
inline QString getTimeFromMinute(int minute)
{
    return QString::asprintf("%02d:%02d", minute / 60, minute % 60);
}

#pragma once

#include <QString>
#include <cstdint>

class OperZXGDelegate;

// Adds the security to the watch list and tells the user how it went:
// added, already there, or not saved. True when it was added.
bool addStockToWatchList(OperZXGDelegate& watchList, const QString& gpcode, int32_t setcode, const QString& name);

#pragma once

#include <QString>
#include <cstdint>

// What a security's code and market say about it: index or not, price
// decimals, kind and price limits.
namespace securityrules {

bool testZS(const QString& gpcode, int32_t setcode);
int32_t getDataPre(const QString& gpcode);
int16_t GetStockType(int16_t setcode, const char* zqdm);
// The limit price (upper when zdflag), or 0 when the security has none.
float GetTPPrice(const char* zqmc, const char* zqdm, int16_t scflag, float close, bool zdflag, int32_t xsflag);

} // namespace securityrules

#pragma once

#include "security/EcKey.h"
#include "security/PublicKeyEngines.h"

// Key type 2: elliptic-curve keys on the five NIST prime curves, chosen by
// the key size. A private blob is the curve index and the private number; a
// public blob the index plus 0x80 and the point's X, Y and Z, all packed
// numbers. Statuses are 0 for success and 1 for failure.

namespace nuvsecurity {

inline constexpr uint32_t Type2CurveBits[] = {192, 224, 256, 384, 521};
inline constexpr int32_t Type2CurveIds[] = {EcCurveP192, EcCurveP224, EcCurveP256, EcCurveP384, EcCurveP521};
inline constexpr int32_t Type2CurveCount = 5;

} // namespace nuvsecurity

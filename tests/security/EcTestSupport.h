#pragma once

#include "BigNumTestSupport.h"
#include "security/EcGroup.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <string>
#include <vector>

namespace sectest {

// A built-in curve under its three names: ours, libcrypto's and NIST's.
struct CurveName {
    int32_t id;
    const char* sslName;
    const char* nistName;
    int32_t bits;
};
extern const CurveName kCurveNames[5];
const CurveName& CurveByNist(const std::string& nistName);

// A group with its generator record, built from the table.
struct Curve {
    nuvsecurity::EcGroup group;
    nuvsecurity::EcPoint generator;
    explicit Curve(int32_t id);
    Curve(const Curve&) = delete; // the group refers to its generator member
    Curve& operator=(const Curve&) = delete;
    // A point of the group, set from affine hex coordinates.
    nuvsecurity::EcPoint Affine(const std::string& xHex, const std::string& yHex) const;
    nuvsecurity::EcPoint NewPoint() const;
    // Affine coordinates as lower-case hex without leading zeros, or "" for
    // a point that has none.
    std::pair<std::string, std::string> AffineHex(const nuvsecurity::EcPoint& point) const;
};

// libcrypto's group of the same curve, freed with the object.
struct SslCurve {
    EC_GROUP* group;
    BN_CTX* context = BN_CTX_new();
    explicit SslCurve(const CurveName& name);
    ~SslCurve();
    SslCurve(const SslCurve&) = delete;
    SslCurve& operator=(const SslCurve&) = delete;
    // The affine coordinates of point as hex (lower case, no leading zeros).
    std::pair<std::string, std::string> AffineHex(const EC_POINT* point) const;
};

// Numbers between our records and libcrypto's.
Number FromBn(const BIGNUM* value);
BIGNUM* ToBn(const BigNum& value);      // the caller frees it
std::string HexOf(const BigNum& value); // lower case, "0" for zero
std::string HexOf(const BIGNUM* value);

} // namespace sectest

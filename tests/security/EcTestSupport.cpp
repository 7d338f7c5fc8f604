/*
 * Helpers that let the tests compare the project's elliptic-curve and big-number records with
 * libcrypto's. A five-entry table links each curve id to its libcrypto short name, NIST name and
 * bit length, and CurveByNist finds an entry by NIST name. Curve holds the project's group and
 * makes points from hex coordinates, while SslCurve holds libcrypto's group of the same curve plus
 * a BN_CTX, both freed in its destructor. FromBn and ToBn move values across through big-endian
 * magnitude bytes with the sign set apart, and both HexOf forms give lower-case hex without
 * leading zeros, so results from either side compare as plain strings.
 */
#include "EcTestSupport.h"

#include <cctype>
#include <gtest/gtest.h>
#include <openssl/objects.h>
#include <sstream>

namespace sectest {

using namespace nuvsecurity;

const CurveName kCurveNames[5] = {
    {EcCurveP192, "prime192v1", "P-192", 192}, {EcCurveP224, "secp224r1", "P-224", 224},
    {EcCurveP256, "prime256v1", "P-256", 256}, {EcCurveP384, "secp384r1", "P-384", 384},
    {EcCurveP521, "secp521r1", "P-521", 521},
};

// Compares by string value, so the name need not be one of the table's own pointers.
const CurveName& CurveByNist(const std::string& nistName)
{
    for (const CurveName& name : kCurveNames) {
        if (nistName == name.nistName)
            return name;
    }
    // Records a non-fatal failure and hands back the P-192 entry, so the calling test goes on with
    // a valid curve instead of stopping.
    ADD_FAILURE() << "no curve " << nistName;
    return kCurveNames[0];
}

// EcGroupNewByCurveId returns the group it was given on success, so the check compares against
// &group; the group's generator record is this object's own member.
Curve::Curve(int32_t id) { EXPECT_EQ(EcGroupNewByCurveId(&group, id, &generator), &group) << "curve " << id; }

EcPoint Curve::NewPoint() const
{
    EcPoint point;
    // The point comes back by value even if initialisation fails; the failure is only recorded.
    EXPECT_NE(EcPointInit(&group, &point), nullptr);
    return point;
}

EcPoint Curve::Affine(const std::string& xHex, const std::string& yHex) const
{
    EcPoint point = NewPoint();
    EXPECT_EQ(EcPointSetAffine(&group, &point, Number::Hex(xHex), Number::Hex(yHex)), 1);
    return point;
}

std::pair<std::string, std::string> Curve::AffineHex(const EcPoint& point) const
{
    Number x, y;
    // A point with no affine coordinates gives an empty pair, matching the header's contract.
    if (!EcPointGetAffine(&group, &point, &x, &y))
        return {"", ""};
    return {HexOf(x), HexOf(y)};
}

// OBJ_sn2nid turns the short name into a NID; an unknown name makes EC_GROUP_new_by_curve_name
// return null, which the check below reports. The context was already made by the member
// initialiser.
SslCurve::SslCurve(const CurveName& name) : group(EC_GROUP_new_by_curve_name(OBJ_sn2nid(name.sslName)))
{
    EXPECT_NE(group, nullptr) << name.sslName;
}

SslCurve::~SslCurve()
{
    EC_GROUP_free(group);
    BN_CTX_free(context);
}

std::pair<std::string, std::string> SslCurve::AffineHex(const EC_POINT* point) const
{
    BIGNUM* x = BN_new();
    BIGNUM* y = BN_new();
    std::pair<std::string, std::string> hex{"", ""};
    // On failure the pair stays empty; both BIGNUMs are freed on either path.
    if (EC_POINT_get_affine_coordinates(group, point, x, y, context) == 1)
        hex = {HexOf(x), HexOf(y)};
    BN_free(x);
    BN_free(y);
    return hex;
}

Number FromBn(const BIGNUM* value)
{
    // BN_bn2bin writes only the magnitude, big-endian, and returns its length; the spare byte
    // keeps the buffer non-empty for zero, where count is 0. The sign is copied separately below.
    std::vector<unsigned char> bytes(size_t(BN_num_bytes(value)) + 1);
    const int count = BN_bn2bin(value, bytes.data());
    Number n;
    BigNumFromBytes(bytes.data(), count, &n);
    BigNumSetNegative(&n, BN_is_negative(value));
    return n;
}

BIGNUM* ToBn(const BigNum& value)
{
    // Room for the longest number, 8 bytes per limb.
    unsigned char bytes[8 * BigNumMaxLimbs];
    const int32_t count = BigNumToBytes(&value, bytes);
    BIGNUM* bn = BN_bin2bn(bytes, count, nullptr);
    BN_set_negative(bn, value.negative);
    return bn;
}

std::string HexOf(const BigNum& value)
{
    unsigned char bytes[8 * BigNumMaxLimbs];
    const int32_t count = BigNumToBytes(&value, bytes);
    std::string hex = ToHex(bytes, size_t(count));
    // Strips leading zeros, and an empty or all-zero string becomes "0"; bytes 00 0a give "000a"
    // and then "a".
    const size_t first = hex.find_first_not_of('0');
    return first == std::string::npos ? "0" : hex.substr(first);
}

std::string HexOf(const BIGNUM* value)
{
    char* text = BN_bn2hex(value);
    std::string hex(text);
    OPENSSL_free(text);
    // BN_bn2hex writes upper case, so it is lowered to match the other HexOf.
    for (char& c : hex)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t first = hex.find_first_not_of('0');
    return first == std::string::npos ? "0" : hex.substr(first);
}

} // namespace sectest

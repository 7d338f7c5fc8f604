#pragma once

#include "security/BigNum.h"
#include "security/EcMethod.h"

// Curve groups and points on the five NIST prime curves, in records that
// the caller declares and links together; nothing is allocated. A point
// (X, Y, Z) stands for the affine point (X / Z², Y / Z³); Z = 0 is the point
// at infinity. Statuses are 1 for success and 0 for failure unless a
// comment says otherwise; the operations that return a record return none
// on failure.

namespace nuvsecurity {

struct EcPoint {
    const EcMethod* method; // must be the group's
    BigNum X, Y, Z;
    int32_t zIsOne;
};

struct EcGroup {
    const EcMethod* method;
    EcPoint* generator; // the creator's record; it must outlive the group
    BigNum order, cofactor;
    int32_t curveId;              // 0 until set
    int32_t reserved0, reserved4; // 0 and 4, not used
    unsigned char seed[20];
    uint32_t seedLength; // 0: no seed
    uint32_t reserved;   // 0, not used
    BigNum p, a, b;
    int32_t aIsMinus3; // selects the faster doubling
    int32_t (*fieldReduce)(BigNum* r, const BigNum* a, const BigNum* p);
};

// The built-in curves: P-192, P-224, P-256, P-384 and P-521 under these ids.
inline constexpr int32_t EcCurveP192 = 711;
inline constexpr int32_t EcCurveP224 = 713;
inline constexpr int32_t EcCurveP256 = 415;
inline constexpr int32_t EcCurveP384 = 715;
inline constexpr int32_t EcCurveP521 = 716;

// A curve's parameter block: four header words, the 20-byte seed, then p,
// a, b, the generator's x and y and the order n, each big-endian in
// parameterLength bytes.
struct EcCurveBlock {
    uint32_t fieldType;  // 406
    uint32_t seedLength; // 20
    uint32_t parameterLength;
    uint32_t cofactor; // 1
    unsigned char bytes[20 + 6 * 66];
};
// The block of a curve id, or none.
const EcCurveBlock* EcCurveBlockById(int32_t id);

// Groups.
EcGroup* EcGroupNewByCurveId(EcGroup* group, int32_t id, EcPoint* generator);
// The NIST method's group over one of the five NIST primes.
EcGroup* EcGroupNewCurve(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b);
EcGroup* EcGroupInit(EcGroup* group, const EcMethod* method);
int32_t EcGroupSetCurve(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b);
// Copies point, order and cofactor (absent ones become 0) into the group's
// linked generator record.
int32_t EcGroupSetGenerator(EcGroup* group, const EcPoint* point, const BigNum* order, const BigNum* cofactor);
// Returns length; 1 for an absent seed or length; 0, storing nothing, for a
// length above 20.
int32_t EcGroupSetSeed(EcGroup* group, const unsigned char* seed, uint32_t length);
// 1 when the value is copied and is not zero.
int32_t EcGroupGetOrder(const EcGroup* group, BigNum* order);
int32_t EcGroupGetCofactor(const EcGroup* group, BigNum* cofactor);
const EcPoint* EcGroupGetGenerator(const EcGroup* group);
void EcGroupSetCurveId(EcGroup* group, int32_t id);
int32_t EcGroupGetCurveId(const EcGroup* group);
const EcMethod* EcGroupMethodOf(const EcGroup* group);
int32_t EcMethodFieldType(const EcMethod* method);
// 0 for the same curve (equal ids, or equal p, a, b, generator, order and
// cofactor), 1 for different ones, -1 when a step fails.
int32_t EcGroupCompare(const EcGroup* a, const EcGroup* b);

// Points. Each fails when the group's method lacks the entry or a point's
// method is not the group's.
EcPoint* EcPointInit(const EcGroup* group, EcPoint* point);
int32_t EcPointCopy(EcPoint* dest, const EcPoint* src);
// The NIST method has no entry for this: it always answers 0.
int32_t EcPointSetToInfinity(const EcGroup* group, EcPoint* point);
int32_t EcPointSetJacobian(const EcGroup* group, EcPoint* point, const BigNum* x, const BigNum* y, const BigNum* z);
int32_t EcPointSetAffine(const EcGroup* group, EcPoint* point, const BigNum* x, const BigNum* y);
int32_t EcPointGetAffine(const EcGroup* group, const EcPoint* point, BigNum* x, BigNum* y);
int32_t EcPointAdd(const EcGroup* group, EcPoint* r, const EcPoint* a, const EcPoint* b);
int32_t EcPointDbl(const EcGroup* group, EcPoint* r, const EcPoint* a);
int32_t EcPointInvert(const EcGroup* group, EcPoint* a);
int32_t EcPointIsAtInfinity(const EcGroup* group, const EcPoint* point);
// 1 on the curve (or at infinity), 0 off it, -1 when a step fails.
int32_t EcPointIsOnCurve(const EcGroup* group, const EcPoint* point);
// 0 equal, 1 different, -1 when the comparison cannot be made.
int32_t EcPointCompare(const EcGroup* group, const EcPoint* a, const EcPoint* b);
int32_t EcPointsMakeAffine(const EcGroup* group, int32_t count, EcPoint* const points[]);
// r = scalar × G + the sum of scalars[i] × points[i]; scalar may be absent.
int32_t EcPointsMul(const EcGroup* group, EcPoint* r, const BigNum* scalar, int32_t count,
                    const EcPoint* const points[], const BigNum* const scalars[]);
// r = gScalar × G + pScalar × point; the point term counts only when both
// point and pScalar are given.
int32_t EcPointMul(const EcGroup* group, EcPoint* r, const BigNum* gScalar, const EcPoint* point,
                   const BigNum* pScalar);

// Scalar multiplication by the windowed non-adjacent form with one shared
// doubling chain, for at most one point term besides the generator term.
// Scalars of up to 523 bits. Not constant time: the digits decide which
// additions run.
int32_t EcWnafMul(const EcGroup* group, EcPoint* r, const BigNum* scalar, int32_t count, const EcPoint* const points[],
                  const BigNum* const scalars[]);
// The window width for a scalar of the given bit length.
int32_t EcWnafWindowBits(int32_t scalarBits);

} // namespace nuvsecurity

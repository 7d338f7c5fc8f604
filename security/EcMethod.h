#pragma once

#include "security/BigNum.h"

// The table of curve operations behind the group and point layer, in its
// 38 slots; empty slots are null. The library has one instance, the method
// of the NIST prime curves: plain (unencoded) coordinates modulo p,
// products reduced by the group's fast NIST reduction.

namespace nuvsecurity {

struct EcGroup;
struct EcPoint;

inline constexpr int32_t EcFieldTypePrime = 406;

struct EcMethod {
    int32_t fieldType;                                                                           // 0
    int32_t (*groupInit)(EcGroup* group);                                                        // 1
    void (*groupFinish)(EcGroup* group);                                                         // 2
    const void* reserved3[2];                                                                    // 3, 4
    int32_t (*groupSetCurve)(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b); // 5
    int32_t (*groupGetCurve)(const EcGroup* group, BigNum* p, BigNum* a, BigNum* b);             // 6
    const void* reserved7[2];                                                                    // 7, 8
    int32_t (*pointInit)(EcPoint* point);                                                        // 9
    void (*pointFinish)(EcPoint* point);                                                         // 10
    void (*pointClearOne)(EcPoint* point);                                                       // 11
    int32_t (*pointCopy)(EcPoint* dest, const EcPoint* src);                                     // 12
    int32_t (*pointSetToInfinity)(const EcGroup* group, EcPoint* point);                         // 13
    int32_t (*pointSetJacobian)(const EcGroup* group, EcPoint* point, const BigNum* x, const BigNum* y,
                                const BigNum* z);                                                      // 14
    const void* reserved15;                                                                            // 15
    int32_t (*pointSetAffine)(const EcGroup* group, EcPoint* point, const BigNum* x, const BigNum* y); // 16
    int32_t (*pointGetAffine)(const EcGroup* group, const EcPoint* point, BigNum* x, BigNum* y);       // 17
    const void* reserved18[3];                                                                         // 18 to 20
    int32_t (*add)(const EcGroup* group, EcPoint* r, const EcPoint* a, const EcPoint* b);              // 21
    int32_t (*dbl)(const EcGroup* group, EcPoint* r, const EcPoint* a);                                // 22
    int32_t (*invert)(const EcGroup* group, EcPoint* a);                                               // 23
    int32_t (*isAtInfinity)(const EcGroup* group, const EcPoint* point);                               // 24
    int32_t (*isOnCurve)(const EcGroup* group, const EcPoint* point);                                  // 25
    int32_t (*pointCompare)(const EcGroup* group, const EcPoint* a, const EcPoint* b);                 // 26
    const void* reserved27;                                                                            // 27
    int32_t (*pointsMakeAffine)(const EcGroup* group, int32_t count, EcPoint* const points[]);         // 28
    int32_t (*mul)(const EcGroup* group, EcPoint* r, const BigNum* scalar, int32_t count, const EcPoint* const points[],
                   const BigNum* const scalars[]);                                          // 29
    const void* reserved30[2];                                                              // 30, 31
    int32_t (*fieldMul)(const EcGroup* group, BigNum* r, const BigNum* a, const BigNum* b); // 32
    int32_t (*fieldSqr)(const EcGroup* group, BigNum* r, const BigNum* a);                  // 33
    const void* reserved34;                                                                 // 34
    int32_t (*fieldEncode)(const EcGroup* group, BigNum* r, const BigNum* a);               // 35
    int32_t (*fieldDecode)(const EcGroup* group, BigNum* r, const BigNum* a);               // 36
    int32_t (*fieldSetToOne)(const EcGroup* group, BigNum* r);                              // 37
};
static_assert(sizeof(EcMethod) == 38 * sizeof(void*), "one slot per entry");

const EcMethod* EcNistMethod();

// The entries of the NIST method. Statuses are 1 for success, 0 for
// failure. Variable time: the point arithmetic branches on the values of
// its coordinates, and the field reduction's fold is the only part that
// runs alike for every value.

// p, a and b initialised, a-is-minus-3 0.
int32_t EcGfpGroupInit(EcGroup* group);
// Takes only the five NIST primes: stores the matching reduction, then
// EcGfpSetCurve.
int32_t EcNistSetCurve(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b);
// p odd, positive and of 3 bits or more; a and b reduced into [0, p).
int32_t EcGfpSetCurve(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b);
// r = a × b or a² reduced modulo p.
int32_t EcNistFieldMul(const EcGroup* group, BigNum* r, const BigNum* a, const BigNum* b);
int32_t EcNistFieldSqr(const EcGroup* group, BigNum* r, const BigNum* a);

int32_t EcGfpPointInit(EcPoint* point);
// Clears the point's Z-is-one flag.
void EcGfpPointClearOne(EcPoint* point);
int32_t EcGfpPointCopy(EcPoint* dest, const EcPoint* src);
// Each given coordinate reduced into [0, p); an absent one is kept.
int32_t EcGfpSetJacobian(const EcGroup* group, EcPoint* point, const BigNum* x, const BigNum* y, const BigNum* z);
int32_t EcGfpSetAffine(const EcGroup* group, EcPoint* point, const BigNum* x, const BigNum* y);
// x = X / Z², y = Y / Z³ (either may be absent); the point at infinity fails.
int32_t EcGfpGetAffine(const EcGroup* group, const EcPoint* point, BigNum* x, BigNum* y);

// Jacobian arithmetic on y² = x³ + a x + b; r may be an operand.
int32_t EcGfpAdd(const EcGroup* group, EcPoint* r, const EcPoint* a, const EcPoint* b);
int32_t EcGfpDbl(const EcGroup* group, EcPoint* r, const EcPoint* a);
int32_t EcGfpInvert(const EcGroup* group, EcPoint* a);
int32_t EcGfpIsAtInfinity(const EcGroup* group, const EcPoint* point);
// 1 on the curve or at infinity, 0 off it, -1 when a step fails.
int32_t EcGfpIsOnCurve(const EcGroup* group, const EcPoint* point);
// 0 when both are at infinity or their affine coordinates are equal, 1
// when they differ, -1 when a step fails. Compares cross products, so no
// inversion is needed.
int32_t EcGfpPointCompare(const EcGroup* group, const EcPoint* a, const EcPoint* b);
// Makes up to 16 points affine with one field inversion; points at infinity
// are left as they are.
int32_t EcGfpPointsMakeAffine(const EcGroup* group, int32_t count, EcPoint* const points[]);

} // namespace nuvsecurity

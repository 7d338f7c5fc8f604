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

namespace nuvsecurity {

// The index of a key size in Type2CurveBits.
int32_t Type2CurveIndex(uint32_t bits, int32_t* index);
// Write a blob of at most capacity bytes from a key; the public point is
// made affine first, so a key has one public blob.
uint32_t Type2EncodePublicKey(const EcKey* key, int32_t index, unsigned char* blob, uint32_t capacity,
                              uint32_t* length);
uint32_t Type2EncodePrivateKey(const EcKey* key, int32_t index, unsigned char* blob, uint32_t capacity,
                               uint32_t* length);
// Read a blob into a key built on the blob's curve (the key's group and
// generator are set up here; its public point or private number must be
// linked). A public point must have coordinates below p, a non-zero Z and
// lie on the curve; a private number must lie in [1, n).
uint32_t Type2DecodePublicKey(EcKey* key, uint32_t* bits, const unsigned char* blob, uint32_t blobLength);
uint32_t Type2DecodePrivateKey(EcKey* key, uint32_t* bits, const unsigned char* blob, uint32_t blobLength);
// 0 when the public blob's point and the private blob's number make one key
// that EcKeyCheck accepts.
uint32_t Type2CheckKeyPair(const unsigned char* privateBlob, uint32_t privateLength, const unsigned char* publicBlob,
                           uint32_t publicLength);
// 0 when a key generates on the curve of bits and 1000 signatures over a
// fixed text verify; 1 otherwise.
uint32_t Type2SelfTest(uint32_t bits);

} // namespace nuvsecurity

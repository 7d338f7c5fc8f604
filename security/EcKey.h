#pragma once

#include "security/EcGroup.h"

// A curve key: references to a group, a public point and a private number
// that the caller declares and links in; the key owns none of them.

namespace nuvsecurity {

struct EcKey {
    int32_t version; // 1
    EcGroup* group;
    EcPoint* publicKey;
    BigNum* privateKey;
    uint32_t reserved0;    // 0, not used
    int32_t reserved4;     // 4, not used
    int32_t reserved1;     // 1, not used
    uint32_t reservedLast; // 0, not used
};

// Links the (still empty) group record in; no public or private key.
EcKey* EcKeyInit(EcKey* key, EcGroup* group);
// Builds the key's group on the curve of id, with generator as its
// generator record.
EcKey* EcKeyInitByCurveId(EcKey* key, int32_t id, EcPoint* generator);
EcGroup* EcKeyGetGroup(const EcKey* key);
EcPoint* EcKeyGetPublicKey(const EcKey* key);
BigNum* EcKeyGetPrivateKey(const EcKey* key);
// A private key in [1, n) from a fresh pool and public = private × G, into
// the linked records. Key generation runs the variable-time scalar
// multiplication on the new private key.
int32_t EcKeyGenerate(EcKey* key);
// The public point is on the curve, not at infinity and of order n; a
// private key, when linked, is below n and gives the public point.
int32_t EcKeyCheck(const EcKey* key);

} // namespace nuvsecurity

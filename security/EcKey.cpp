/*
 * Creates, fills and checks a curve key whose group, public point and private number live in
 * records the caller declares and links in. EcKeyInit must run first, since EcKeyInitByCurveId
 * builds the curve into the group record that EcKeyInit linked. EcKeyGenerate writes a fresh pair
 * into the linked private and public records. EcKeyCheck validates the public point and, when a
 * private number is linked, checks that it reproduces that point.
 */
#include "security/EcKey.h"

#include "security/BigNumInternal.h"
#include "security/BigNumRandom.h"
#include "security/Wipe.h"

namespace nuvsecurity {

EcKey* EcKeyInit(EcKey* key, EcGroup* group)
{
    if (key == nullptr)
        return nullptr;
    *key = {1, group, nullptr, nullptr, 0, 4, 1, 0};
    return key;
}

EcKey* EcKeyInitByCurveId(EcKey* key, int32_t id, EcPoint* generator)
{
    // The group is built in place in key->group, so EcKeyInit must have linked a group record
    // beforehand.
    if (key == nullptr || EcGroupNewByCurveId(key->group, id, generator) == nullptr)
        return nullptr;
    return key;
}

EcGroup* EcKeyGetGroup(const EcKey* key) { return key->group; }

EcPoint* EcKeyGetPublicKey(const EcKey* key) { return key->publicKey; }

BigNum* EcKeyGetPrivateKey(const EcKey* key) { return key->privateKey; }

int32_t EcKeyGenerate(EcKey* key)
{
    if (key == nullptr || key->group == nullptr || key->privateKey == nullptr || key->publicKey == nullptr)
        return 0;
    BigNum order;
    BigNumInitLocal(&order);
    if (!EcGroupGetOrder(key->group, &order))
        return 0;
    RandPool pool{};
    int32_t status = 1;
    // The draw is repeated while it yields zero, which keeps the private key in [1, n).
    do {
        status = BigNumPseudoRandRange(key->privateKey, &order, pool);
    } while (status && key->privateKey->used == 0);
    // No point term is passed, so only the generator term private × G is computed.
    status = status && EcPointMul(key->group, key->publicKey, key->privateKey, nullptr, nullptr);
    Wipe(pool);
    return status;
}

int32_t EcKeyCheck(const EcKey* key)
{
    if (key == nullptr || key->group == nullptr || key->publicKey == nullptr)
        return 0;
    const EcGroup* group = key->group;
    const EcPoint* publicKey = key->publicKey;
    if (EcPointIsAtInfinity(group, publicKey) || EcPointIsOnCurve(group, publicKey) != 1)
        return 0;
    BigNum order;
    BigNumInitLocal(&order);
    EcPoint point;
    if (!EcGroupGetOrder(group, &order) || EcPointInit(group, &point) == nullptr)
        return 0;
    // n × Q at infinity: Q lies in the group the generator spans.
    if (!EcPointMul(group, &point, nullptr, publicKey, &order) || !EcPointIsAtInfinity(group, &point))
        return 0;
    // With no private key linked, only the public-point checks apply.
    if (key->privateKey == nullptr)
        return 1;
    // A private key at or above n is rejected before the multiplication that compares it with the
    // public point.
    if (BigNumCompare(key->privateKey, &order) >= 0)
        return 0;
    return EcPointMul(group, &point, key->privateKey, nullptr, nullptr)
        && EcPointCompare(group, &point, publicKey) == 0;
}

} // namespace nuvsecurity

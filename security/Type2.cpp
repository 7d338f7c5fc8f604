// The type-2 face: elliptic-curve key pairs as blobs, point-embedding
// encryption, signed messages, the pair check and the self-test.

#include "security/Type2.h"

#include "security/BigNumInternal.h"
#include "security/BigNumRandom.h"
#include "security/ByteOrder.h"
#include "security/Ecdsa.h"
#include "security/PackedBigNum.h"
#include "security/Wipe.h"

#include <cstring>

namespace nuvsecurity {

namespace {

// The high bit of byte 0 marks a public blob; the remaining bits hold the curve index.
constexpr unsigned char kPublicMark = 0x80;
// These are the sizes Type2KeyBlobSizes gives for w = 9: 24 × 9 + 7 = 223 public and 8 × 9 + 3 =
// 75 private.
constexpr uint32_t kType2MaxPublicBlob = 223;
constexpr uint32_t kType2MaxPrivateBlob = 75;

// Limbs of a coordinate (w) and the chunk unit a = bits / 64.
int32_t CoordinateLimbs(int32_t index) { return int32_t((Type2CurveBits[index] + 63) / 64); }
// Unit rounds down while CoordinateLimbs rounds up, so they differ when bits is not a multiple of
// 64. For 521 bits, w is 9 and a is 8.
int32_t Unit(int32_t index) { return int32_t(Type2CurveBits[index] / 64); }
// The room given to one packed coordinate: 8 bytes per limb plus 2.
int32_t PackedCoordinate(int32_t index) { return 8 * CoordinateLimbs(index) + 2; }

// A key on one curve with its own group, generator, point and number; the
// number is wiped with it.
struct Type2Key {
    // The storage that key's pointers refer to. Copying is deleted because a copy would point into
    // the original.
    EcGroup group;
    EcPoint generator, publicKey;
    BigNum privateKey;
    EcKey key;
    // Stays -1 until Init succeeds.
    int32_t index = -1;
    Type2Key() { BigNumInitLocal(&privateKey); }
    ~Type2Key() { Wipe(privateKey); }
    Type2Key(const Type2Key&) = delete;
    Type2Key& operator=(const Type2Key&) = delete;

    bool Init(int32_t curve)
    {
        // Ties key to group and generator, then initialises the public point. Only after all three
        // succeed are key's point and number pointers wired and index set.
        if (curve < 0 || curve >= Type2CurveCount || EcKeyInit(&key, &group) == nullptr
            || EcKeyInitByCurveId(&key, Type2CurveIds[curve], &generator) == nullptr
            || EcPointInit(&group, &publicKey) == nullptr)
            return false;
        key.publicKey = &publicKey;
        key.privateKey = &privateKey;
        index = curve;
        return true;
    }
};

// The curve index of byte 0 of a blob of the given kind, or -1.
int32_t BlobIndex(const unsigned char* blob, uint32_t length, bool publicBlob)
{
    // For example, byte 0x82 reads as a public blob on curve 2. A private blob given where a
    // public one is expected fails.
    if (blob == nullptr || length < 1 || ((blob[0] & kPublicMark) != 0) != publicBlob)
        return -1;
    const int32_t index = blob[0] & ~kPublicMark;
    return index < Type2CurveCount ? index : -1;
}

// Reads packed numbers of at most limbs limbs in order from in[*at..n).
bool ReadNumbers(const unsigned char* in, uint32_t n, uint32_t* at, int32_t limbs,
                 std::initializer_list<BigNum*> numbers)
{
    for (BigNum* number : numbers) {
        int32_t consumed = 0;
        // *at is checked against n before n - *at is formed, which would otherwise wrap. Each
        // number is capped at limbs limbs.
        if (*at > n || UnpackBigNum(number, &consumed, in + *at, int32_t(n - *at), limbs) != 0)
            return false;
        *at += uint32_t(consumed);
    }
    return true;
}

bool WriteNumbers(unsigned char* out, uint32_t capacity, uint32_t* at, std::initializer_list<const BigNum*> numbers)
{
    for (const BigNum* number : numbers) {
        int32_t written = 0;
        if (*at > capacity || PackBigNum(out + *at, &written, int32_t(capacity - *at), number) != 0)
            return false;
        *at += uint32_t(written);
    }
    return true;
}

// A point from outside: coordinates below p, Z not zero, on the curve. The
// point formulas never use b, so a point off the curve would make d × P a
// multiple on another curve and leak d.
bool SetCheckedPoint(const EcGroup* group, EcPoint* point, const BigNum* x, const BigNum* y, const BigNum* z,
                     bool onCurve)
{
    for (const BigNum* value : {x, y, z})
        if (BigNumUCompare(value, &group->p) >= 0)
            return false;
    // A zero Z, shown by used == 0, is rejected.
    if (z->used == 0 || !EcPointSetJacobian(group, point, x, y, z))
        return false;
    return !onCurve || EcPointIsOnCurve(group, point) == 1;
}

bool ReadPoint(const EcGroup* group, EcPoint* point, const unsigned char* in, uint32_t n, uint32_t* at, int32_t limbs,
               bool onCurve)
{
    // The coordinates are read in the order X, Y, Z.
    BigNum x, y, z;
    BigNumInitLocal(&x);
    BigNumInitLocal(&y);
    BigNumInitLocal(&z);
    return ReadNumbers(in, n, at, limbs, {&x, &y, &z}) && SetCheckedPoint(group, point, &x, &y, &z, onCurve);
}

// The curve index (with the public mark) and then the public point, made
// affine, or the private number.
uint32_t Encode(const EcKey* key, int32_t index, bool publicBlob, unsigned char* blob, uint32_t capacity,
                uint32_t* length)
{
    if (key == nullptr || blob == nullptr || capacity < 1 || index < 0 || index >= Type2CurveCount
        || (publicBlob ? (key->group == nullptr || key->publicKey == nullptr) : key->privateKey == nullptr))
        return 1;
    uint32_t at = 1;
    if (publicBlob) {
        // The point is copied so that making it affine leaves the caller's key unchanged.
        EcPoint point = *key->publicKey;
        EcPoint* list[] = {&point};
        if (!EcPointsMakeAffine(key->group, 1, list)
            || !WriteNumbers(blob, capacity, &at, {&point.X, &point.Y, &point.Z}))
            return 1;
    } else if (!WriteNumbers(blob, capacity, &at, {key->privateKey})) {
        return 1;
    }
    // Byte 0 is written only after every number has fit.
    blob[0] = static_cast<unsigned char>(publicBlob ? index | kPublicMark : index);
    if (length != nullptr)
        *length = at;
    return 0;
}

uint32_t Decode(Type2Key& key, bool publicBlob, const unsigned char* blob, uint32_t length)
{
    const int32_t index = BlobIndex(blob, length, publicBlob);
    if (index < 0 || !key.Init(index))
        return 1;
    uint32_t at = 1;
    if (publicBlob)
        return ReadPoint(&key.group, &key.publicKey, blob, length, &at, CoordinateLimbs(index), true) ? 0 : 1;
    BigNum order;
    BigNumInitLocal(&order);
    // A private number must lie below the group order.
    if (!ReadNumbers(blob, length, &at, CoordinateLimbs(index), {&key.privateKey})
        || !EcGroupGetOrder(&key.group, &order) || BigNumUCompare(&key.privateKey, &order) >= 0)
        return 1;
    return 0;
}

uint32_t CipherSizeFor(int32_t index, bool publicBlob, uint32_t n)
{
    const uint32_t c = uint32_t(PackedCoordinate(index));
    const uint32_t a = uint32_t(Unit(index));
    // Public means encryption: six coordinates for each chunk of 16a - 2 bytes. With a = 4 and c =
    // 34, 100 bytes make 2 chunks and 408 bytes, and 0 bytes give 0.
    if (publicBlob)
        return 6 * c * ((n + 16 * a - 3) / (16 * a - 2));
    // Private means signing: a 4-byte length, the message, then s and r for each 8a-byte chunk.
    // 100 bytes with a = 4 give 100 + 4 + 2 × 34 × 4 = 376.
    return n + 4 + 2 * c * ((n + 8 * a - 1) / (8 * a));
}

// The embedded number of a part of a message; it must lie below p.
bool EmbedPart(const EcGroup* group, BigNum* number, const unsigned char* bytes, int32_t length)
{
    // A coordinate must lie below p.
    return EmbedBytes(number, bytes, length) == 0 && BigNumUCompare(number, &group->p) < 0;
}

// One chunk: a fresh nonce k; C1 = k G and C2 = M + k Q, both made affine.
bool EncryptChunk(Type2Key& key, const BigNum* order, const unsigned char* part, int32_t length, unsigned char* out,
                  uint32_t capacity, uint32_t* at)
{
    const EcGroup* group = &key.group;
    const int32_t half = 8 * Unit(key.index) - 1;
    // x takes the first 8a - 1 bytes and y takes the rest, so a full chunk of 16a - 2 bytes fills
    // both. A shorter part leaves y with fewer bytes, or none.
    const int32_t xLength = length < half ? length : half;
    BigNum x, y, k;
    BigNumInitLocal(&x);
    BigNumInitLocal(&y);
    BigNumInitLocal(&k);
    EcPoint message, c1, c2;
    EcPoint* both[] = {&c1, &c2};
    RandPool pool{};
    int32_t drawn = 1;
    // The nonce is drawn from [0, order) and redrawn while it is zero.
    do {
        drawn = BigNumPseudoRandRange(&k, order, pool);
    } while (drawn && k.used == 0);
    // C1 = k × G and C2 = k × Q + M; the chain stops at the first failing step.
    const bool done = drawn && EmbedPart(group, &x, part, xLength)
        && EmbedPart(group, &y, part + xLength, length - xLength) && EcPointInit(group, &message)
        && EcPointInit(group, &c1) && EcPointInit(group, &c2) && EcPointSetAffine(group, &message, &x, &y)
        && EcPointMul(group, &c1, &k, nullptr, nullptr) && EcPointMul(group, &c2, nullptr, &key.publicKey, &k)
        && EcPointAdd(group, &c2, &message, &c2) && EcPointsMakeAffine(group, 2, both)
        && WriteNumbers(out, capacity, at, {&c1.X, &c1.Y, &c1.Z, &c2.X, &c2.Y, &c2.Z});
    Wipe(pool, k, x, y, message, c2);
    return done;
}

// One chunk back: M = C2 - d C1, and the parts of its affine coordinates.
bool DecryptChunk(Type2Key& key, const unsigned char* in, uint32_t n, uint32_t* at, unsigned char* out,
                  uint32_t capacity, uint32_t* written)
{
    const EcGroup* group = &key.group;
    const int32_t limbs = CoordinateLimbs(key.index);
    EcPoint c1, c2, shared;
    BigNum x, y;
    BigNumInitLocal(&x);
    BigNumInitLocal(&y);
    // C1 is checked to lie on the curve because d multiplies it, while C2 is only added. The point
    // shared becomes -(d × C1) + C2, which is the message point.
    bool done = EcPointInit(group, &c1) && EcPointInit(group, &c2) && EcPointInit(group, &shared)
        && ReadPoint(group, &c1, in, n, at, limbs, true) && ReadPoint(group, &c2, in, n, at, limbs, false)
        && EcPointMul(group, &shared, nullptr, &c1, &key.privateKey) && EcPointInvert(group, &shared)
        && EcPointAdd(group, &shared, &c2, &shared) && EcPointGetAffine(group, &shared, &x, &y);
    // A part holds at most 8a - 1 bytes and must fit the output.
    const int32_t most = 8 * Unit(key.index) - 1;
    for (const BigNum* part : {&x, &y}) {
        int32_t length = 0;
        // Room is the smaller of the output left and 8a - 1 bytes.
        const int32_t room = int32_t(capacity - *written) < most ? int32_t(capacity - *written) : most;
        // Once done is false it stays false, so no later part is extracted.
        done = done && ExtractBytes(out + *written, &length, room, part) == 0;
        if (done)
            *written += uint32_t(length);
    }
    Wipe(shared, x, y);
    return done;
}

} // namespace

int32_t Type2CurveIndex(uint32_t bits, int32_t* index)
{
    return FindWordIndex(Type2CurveBits, Type2CurveCount, bits, index);
}

uint32_t Type2KeyBlobSizes(uint32_t bits, uint32_t* privateSize, uint32_t* publicSize)
{
    if (privateSize == nullptr && publicSize == nullptr)
        return 1;
    // w rounds up. For 256 bits, w is 4, giving 35 private and 103 public: byte 0 plus one or
    // three packed coordinates.
    const uint32_t w = (bits + 63) / 64;
    if (privateSize != nullptr)
        *privateSize = 8 * w + 3;
    if (publicSize != nullptr)
        *publicSize = 24 * w + 7;
    return 0;
}

uint32_t Type2EncodePublicKey(const EcKey* key, int32_t index, unsigned char* blob, uint32_t capacity, uint32_t* length)
{
    return Encode(key, index, true, blob, capacity, length);
}

uint32_t Type2EncodePrivateKey(const EcKey* key, int32_t index, unsigned char* blob, uint32_t capacity,
                               uint32_t* length)
{
    return Encode(key, index, false, blob, capacity, length);
}

uint32_t Type2DecodePublicKey(EcKey* key, uint32_t* bits, const unsigned char* blob, uint32_t blobLength)
{
    // The blob is decoded into a local record, so the caller's key changes only after a full
    // success. The caller's key must already have a group and a point.
    Type2Key decoded;
    if (key == nullptr || key->group == nullptr || key->publicKey == nullptr
        || Decode(decoded, true, blob, blobLength) != 0)
        return 1;
    // The caller's key is set to the decoded curve, reusing its group's generator.
    if (EcKeyInitByCurveId(key, Type2CurveIds[decoded.index], key->group->generator) == nullptr)
        return 1;
    *key->publicKey = decoded.publicKey;
    if (bits != nullptr)
        *bits = Type2CurveBits[decoded.index];
    return 0;
}

uint32_t Type2DecodePrivateKey(EcKey* key, uint32_t* bits, const unsigned char* blob, uint32_t blobLength)
{
    Type2Key decoded;
    if (key == nullptr || key->group == nullptr || key->privateKey == nullptr
        || Decode(decoded, false, blob, blobLength) != 0)
        return 1;
    if (EcKeyInitByCurveId(key, Type2CurveIds[decoded.index], key->group->generator) == nullptr)
        return 1;
    BigNumCopy(key->privateKey, &decoded.privateKey);
    if (bits != nullptr)
        *bits = Type2CurveBits[decoded.index];
    return 0;
}

uint32_t Type2CipherSize(const unsigned char* blob, uint32_t blobLength, uint32_t* size, int32_t n)
{
    // An empty message is allowed, and the blob's mark selects the formula.
    if (blob == nullptr || blobLength < 1 || size == nullptr || n < 0 || (blob[0] & ~kPublicMark) >= Type2CurveCount)
        return 1;
    *size = CipherSizeFor(blob[0] & ~kPublicMark, (blob[0] & kPublicMark) != 0, uint32_t(n));
    return 0;
}

// The flag is ignored; blobs are staged locally as in the other generators.
uint32_t Type2GenerateKeyPair(uint32_t bits, int32_t, unsigned char* publicBlob, uint32_t publicCapacity,
                              unsigned char* privateBlob, uint32_t privateCapacity)
{
    int32_t index = 0;
    uint32_t privateSize = 0, publicSize = 0;
    if (publicBlob == nullptr || privateBlob == nullptr || Type2CurveIndex(bits, &index) != 0
        || Type2KeyBlobSizes(bits, &privateSize, &publicSize) != 0 || publicCapacity < publicSize
        || privateCapacity < privateSize)
        return 1;
    Type2Key key;
    unsigned char publicBytes[kType2MaxPublicBlob], privateBytes[kType2MaxPrivateBlob];
    uint32_t publicLength = 0, privateLength = 0;
    const bool done = key.Init(index) && EcKeyGenerate(&key.key)
        && Type2EncodePublicKey(&key.key, index, publicBytes, publicSize, &publicLength) == 0
        && Type2EncodePrivateKey(&key.key, index, privateBytes, privateSize, &privateLength) == 0;
    if (done) {
        std::memcpy(publicBlob, publicBytes, publicLength);
        std::memcpy(privateBlob, privateBytes, privateLength);
    }
    Wipe(privateBytes);
    return done ? 0 : 1;
}

uint32_t Type2PublicEncrypt(unsigned char* out, uint32_t* outLength, const unsigned char* in, uint32_t n,
                            const unsigned char* blob, uint32_t blobLength)
{
    Type2Key key;
    if (out == nullptr || outLength == nullptr || (in == nullptr && n > 0) || Decode(key, true, blob, blobLength) != 0)
        return 1;
    BigNum order;
    BigNumInitLocal(&order);
    // The group order bounds each chunk's nonce.
    if (!EcGroupGetOrder(&key.group, &order))
        return 1;
    const uint32_t chunk = uint32_t(16 * Unit(key.index) - 2);
    // Writes are bounded by the computed ciphertext size, so out must hold that many bytes.
    const uint32_t capacity = CipherSizeFor(key.index, true, n);
    uint32_t at = 0;
    for (uint32_t offset = 0; offset < n; offset += chunk) {
        const uint32_t length = n - offset < chunk ? n - offset : chunk;
        if (!EncryptChunk(key, &order, in + offset, int32_t(length), out, capacity, &at))
            return 1;
    }
    *outLength = at;
    return 0;
}

uint32_t Type2PrivateDecrypt(unsigned char* out, uint32_t* outLength, const unsigned char* in, uint32_t n,
                             const unsigned char* blob, uint32_t blobLength)
{
    Type2Key key;
    if (out == nullptr || outLength == nullptr || (in == nullptr && n > 0) || Decode(key, false, blob, blobLength) != 0)
        return 1;
    // The bound comes from the ciphertext length n.
    const uint32_t capacity = CipherSizeFor(key.index, false, n);
    uint32_t at = 0, written = 0;
    // Each chunk moves at past two points, and decryption stops once the input is used up.
    while (at < n)
        if (!DecryptChunk(key, in, n, &at, out, capacity, &written))
            return 1;
    *outLength = written;
    return 0;
}

uint32_t Type2PrivateEncrypt(unsigned char* out, uint32_t* outLength, const unsigned char* in, uint32_t n,
                             const unsigned char* blob, uint32_t blobLength)
{
    Type2Key key;
    if (out == nullptr || outLength == nullptr || (in == nullptr && n > 0) || Decode(key, false, blob, blobLength) != 0)
        return 1;
    const uint32_t capacity = CipherSizeFor(key.index, false, n);
    // The layout is a little-endian length, the message, then the signatures.
    StoreLittleEndian32(out, n);
    if (n > 0)
        std::memcpy(out + 4, in, n);
    uint32_t at = 4 + n;
    const uint32_t chunk = uint32_t(8 * Unit(key.index));
    BigNum r, s;
    BigNumInitLocal(&r);
    BigNumInitLocal(&s);
    for (uint32_t offset = 0; offset < n; offset += chunk) {
        const uint32_t length = n - offset < chunk ? n - offset : chunk;
        // Each 8a-byte chunk is signed on its own, with s written before r.
        if (EcdsaSign(in + offset, int32_t(length), &s, &r, &key.key) != 1
            || !WriteNumbers(out, capacity, &at, {&s, &r}))
            return 1;
    }
    *outLength = at;
    return 0;
}

uint32_t Type2PublicDecrypt(unsigned char* out, uint32_t* outLength, const unsigned char* in, uint32_t n,
                            const unsigned char* blob, uint32_t blobLength)
{
    Type2Key key;
    if (out == nullptr || outLength == nullptr || in == nullptr || n < 4 || Decode(key, true, blob, blobLength) != 0)
        return 1;
    const uint32_t length = LoadLittleEndian32(in);
    // The stated length must fit in the bytes after the length word.
    if (length > n - 4)
        return 1;
    const uint32_t chunk = uint32_t(8 * Unit(key.index));
    // The signatures start right after the message.
    uint32_t at = 4 + length;
    BigNum r, s;
    BigNumInitLocal(&r);
    BigNumInitLocal(&s);
    for (uint32_t offset = 0; offset < length; offset += chunk) {
        const uint32_t part = length - offset < chunk ? length - offset : chunk;
        if (!ReadNumbers(in, n, &at, CoordinateLimbs(key.index), {&s, &r})
            || EcdsaVerify(in + 4 + offset, int32_t(part), &r, &s, &key.key) != 1)
            return 1;
    }
    // The message is copied out only after every chunk has verified.
    if (length > 0)
        std::memcpy(out, in + 4, length);
    *outLength = length;
    return 0;
}

uint32_t Type2CheckKeyPair(const unsigned char* privateBlob, uint32_t privateLength, const unsigned char* publicBlob,
                           uint32_t publicLength)
{
    Type2Key publicKey, privateKey;
    if (Decode(publicKey, true, publicBlob, publicLength) != 0
        || Decode(privateKey, false, privateBlob, privateLength) != 0)
        return 1;
    // The private number goes into the public blob's record, so EcKeyCheck sees both halves on
    // that curve.
    BigNumCopy(&publicKey.privateKey, &privateKey.privateKey);
    return EcKeyCheck(&publicKey.key) == 1 ? 0 : 1;
}

uint32_t Type2SelfTest(uint32_t bits)
{
    static const char kText[] = "The quick brown fox jumps over the lazy dog while the curve holds.!!";
    // 68 characters plus the terminating zero.
    static_assert(sizeof kText == 69, "68 characters");
    int32_t index = 0;
    Type2Key key;
    if (Type2CurveIndex(bits, &index) != 0 || !key.Init(index) || !EcKeyGenerate(&key.key))
        return 1;
    const auto* text = reinterpret_cast<const unsigned char*>(kText);
    BigNum r, s;
    BigNumInitLocal(&r);
    BigNumInitLocal(&s);
    // One key runs 1000 sign-and-verify rounds, and the first failure returns 1.
    for (int round = 0; round < 1000; ++round)
        if (EcdsaSign(text, 68, &s, &r, &key.key) != 1 || EcdsaVerify(text, 68, &r, &s, &key.key) != 1)
            return 1;
    return 0;
}

} // namespace nuvsecurity

// The curve table, groups and point arithmetic against libcrypto and the
// NIST key-pair vectors.

#include "EcTestSupport.h"
#include "security/BigNumInternal.h"
#include "security/EcKey.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace nuvsecurity;
using sectest::Curve;
using sectest::CurveName;
using sectest::HexOf;
using sectest::Mpz;
using sectest::Number;
using sectest::SslCurve;

// The curve parameters follow the seed bytes in slots of parameterLength bytes each. The index
// picks the slot: the test reads 0 as p, 1 as a, 2 as b, 3 and 4 as the generator's coordinates,
// and 5 as the order.
std::string BlockHex(const EcCurveBlock& block, int32_t index)
{
    const unsigned char* start = block.bytes + block.seedLength + size_t(index) * block.parameterLength;
    Number n;
    BigNumFromBytes(start, int32_t(block.parameterLength), &n);
    return HexOf(n);
}

TEST(EcCurves, ParameterBlocksAreThePublishedCurves)
{
    // The expected seed bytes, in hex, for the first five entries of kCurveNames, in that order.
    const char* seeds[] = {
        "3045ae6fc8422f64ed579528d38120eae12196d5", "bd71344799d5c7fcdc45b59fa3b9ab8f6a948bc5",
        "c49d360886e704936a6678e1139d26b7819f7e90", "a335926aa319a27a1d00896a6773a4827acdac73",
        "d09e8800291cb85396cc6717393284aaa0da64ba",
    };
    // The byte length of one parameter per curve. 192, 224, 256 and 384 bits divide evenly by 8,
    // and 521 bits round up to 66 bytes.
    const uint32_t lengths[] = {24, 28, 32, 48, 66};
    for (int i = 0; i < 5; ++i) {
        const CurveName& name = sectest::kCurveNames[i];
        const EcCurveBlock* block = EcCurveBlockById(name.id);
        ASSERT_NE(block, nullptr) << name.nistName;
        // This is the same field type that EcMethodFieldType reports for the NIST method in the
        // next test.
        EXPECT_EQ(block->fieldType, 406u);
        EXPECT_EQ(block->seedLength, 20u);
        EXPECT_EQ(block->parameterLength, lengths[i]);
        EXPECT_EQ(block->cofactor, 1u);
        EXPECT_EQ(sectest::ToHex(block->bytes, 20), seeds[i]) << name.nistName;

        SslCurve ssl(name);
        BIGNUM *p = BN_new(), *a = BN_new(), *b = BN_new();
        ASSERT_EQ(EC_GROUP_get_curve(ssl.group, p, a, b, ssl.context), 1);
        EXPECT_EQ(BlockHex(*block, 0), HexOf(p)) << name.nistName;
        EXPECT_EQ(BlockHex(*block, 1), HexOf(a)) << name.nistName;
        EXPECT_EQ(BlockHex(*block, 2), HexOf(b)) << name.nistName;
        // This changes p in place, so p is compared first. Comparing slot 1 with p − 3 then shows
        // that a = p − 3 for each curve.
        BN_sub_word(p, 3);
        EXPECT_EQ(BlockHex(*block, 1), HexOf(p)) << "a = p - 3";
        // libcrypto's generator is returned as affine hex, for comparison with slots 3 and 4.
        const auto [gx, gy] = ssl.AffineHex(EC_GROUP_get0_generator(ssl.group));
        EXPECT_EQ(BlockHex(*block, 3), gx) << name.nistName;
        EXPECT_EQ(BlockHex(*block, 4), gy) << name.nistName;
        EXPECT_EQ(BlockHex(*block, 5), HexOf(EC_GROUP_get0_order(ssl.group))) << name.nistName;
        EXPECT_EQ(HexOf(EC_GROUP_get0_cofactor(ssl.group)), "1");
        BN_free(p);
        BN_free(a);
        BN_free(b);
    }
}

TEST(EcGroups, BuiltFromTheTable)
{
    for (const CurveName& name : sectest::kCurveNames) {
        Curve curve(name.id);
        const EcGroup& group = curve.group;
        EXPECT_EQ(EcGroupGetCurveId(&group), name.id);
        EXPECT_EQ(EcGroupMethodOf(&group), EcNistMethod());
        EXPECT_EQ(EcMethodFieldType(EcNistMethod()), 406);
        // Each table curve has a = p − 3, as the block test shows, so each group sets this flag.
        EXPECT_EQ(group.aIsMinus3, 1) << name.nistName;
        EXPECT_EQ(group.reserved4, 4);
        EXPECT_EQ(group.seedLength, 20u);
        // Pointer equality shows that the group refers to the Curve's own generator record.
        EXPECT_EQ(EcGroupGetGenerator(&group), &curve.generator);
        EXPECT_EQ(EcPointIsOnCurve(&group, &curve.generator), 1) << name.nistName;
        EXPECT_EQ(curve.generator.zIsOne, 1);

        Number order, cofactor;
        ASSERT_EQ(EcGroupGetOrder(&group, &order), 1);
        ASSERT_EQ(EcGroupGetCofactor(&group, &cofactor), 1);
        EXPECT_EQ(HexOf(cofactor), "1");
        EcPoint multiple = curve.NewPoint();
        // A null point and scalar ask for order × generator alone. Reaching infinity confirms the
        // stored order.
        ASSERT_EQ(EcPointMul(&group, &multiple, &order, nullptr, nullptr), 1);
        EXPECT_EQ(EcPointIsAtInfinity(&group, &multiple), 1) << "n × G, " << name.nistName;
    }

    EcGroup group;
    EcPoint generator;
    // Ids outside the table each give nullptr.
    for (const int32_t id : {0, -1, 409, 714})
        EXPECT_EQ(EcGroupNewByCurveId(&group, id, &generator), nullptr) << id;

    // Only the five NIST primes make a group.
    Number p = Number::Hex("ffffffff00000001000000000000000000000000ffffffffffffffffffffffff");
    // This a is p − 3, since the low hex digit f minus 3 is c, so the new group sets aIsMinus3. b
    // is an arbitrary value.
    Number a = Number::Hex("ffffffff00000001000000000000000000000000fffffffffffffffffffffffc");
    Number b = Number::Of(7);
    EXPECT_EQ(EcGroupNewCurve(&group, p, a, b), &group);
    EXPECT_EQ(group.aIsMinus3, 1);
    // p + 2 is no longer one of the accepted primes, so the same a and b are refused.
    BigNumAddWord(&p, 2);
    EXPECT_EQ(EcGroupNewCurve(&group, p, a, b), nullptr);

    // The results are 0 for a 21-byte seed, 1 for a null seed of length 20, and 7 for seven bytes.
    const unsigned char seed[21] = {};
    EXPECT_EQ(EcGroupSetSeed(&group, seed, 21), 0);
    EXPECT_EQ(EcGroupSetSeed(&group, nullptr, 20), 1);
    EXPECT_EQ(EcGroupSetSeed(&group, seed, 7), 7);
}

TEST(EcGroups, Comparison)
{
    Curve first(EcCurveP256), second(EcCurveP256), other(EcCurveP384), small(EcCurveP192);
    // 0 means equal and 1 means different. The two P-256 groups match by id.
    EXPECT_EQ(EcGroupCompare(&first.group, &second.group), 0);
    EXPECT_EQ(EcGroupCompare(&first.group, &other.group), 1);
    // Without ids the curves are compared by their parameters.
    second.group.curveId = 0;
    EXPECT_EQ(EcGroupCompare(&first.group, &second.group), 0);
    // A changed order is enough to make the parameter comparison differ.
    BigNumAddWord(&second.group.order, 2);
    EXPECT_EQ(EcGroupCompare(&first.group, &second.group), 1) << "another order";
    small.group.curveId = 0;
    EXPECT_EQ(EcGroupCompare(&first.group, &small.group), 1);
    Curve moved(EcCurveP256);
    moved.group.curveId = 0;
    // Doubling the generator in place gives this group a different generator while its curve
    // parameters stay the same.
    ASSERT_EQ(EcPointDbl(&moved.group, &moved.generator, &moved.generator), 1);
    EXPECT_EQ(EcGroupCompare(&first.group, &moved.group), 1) << "another generator";
}

// d × G for every P-curve entry of the NIST key pairs.
TEST(EcScalarMul, KeyPairVectors)
{
    int checked = 0;
    for (const auto& record : sectest::ReadRecords(sectest::VectorPath("asymmetric/ECDSA/FIPS_186-3/KeyPair.rsp"))) {
        // The rfind at position 0 is a prefix test. Sections not starting with "P-", and records
        // without d, are skipped.
        if (record.at("section").rfind("P-", 0) != 0 || record.count("d") == 0)
            continue;
        Curve curve(sectest::CurveByNist(record.at("section")).id);
        EcPoint q = curve.NewPoint();
        // The scalar in the first position multiplies the generator.
        ASSERT_EQ(EcPointMul(&curve.group, &q, Number::Hex(record.at("d")), nullptr, nullptr), 1);
        const auto [x, y] = curve.AffineHex(q);
        EXPECT_EQ(x, HexOf(Number::Hex(record.at("Qx")))) << record.at("d");
        EXPECT_EQ(y, HexOf(Number::Hex(record.at("Qy")))) << record.at("d");
        ++checked;
    }
    // The P-curve records with a private key must number exactly 50, so a shorter or misread file
    // fails.
    EXPECT_EQ(checked, 50);
}

TEST(EcScalarMul, WorkedP256Case)
{
    Curve curve(EcCurveP256);
    const Number d = Number::Hex("7d7dc5f71eb29ddaf80d6214632eeae03d9058af1fb6d22ed80badb62bc1a534");
    const EcPoint point = curve.Affine("700c48f77f56584c5cc632ca65640db91b6bacce3a4df6b42ce7cc838833d287",
                                       "db731c1c5c14c995e06fbf89b769f84e686c01772beab2bdf3653188958402b7");
    EcPoint r = curve.NewPoint();
    // With the point and its scalar in the last two positions, this computes d × point. Only x is
    // checked.
    ASSERT_EQ(EcPointMul(&curve.group, &r, nullptr, &point, d), 1);
    EXPECT_EQ(curve.AffineHex(r).first, "46fc62106420ff012e54a434fbdd2d25ccc5852060561e68040dd7778997bd7b");
    ASSERT_EQ(EcPointMul(&curve.group, &r, d, nullptr, nullptr), 1);
    EXPECT_EQ(curve.AffineHex(r),
              std::make_pair(std::string("ead218590119e8876b29146ff89ca61770c4edbbf97d38ce385ed281d8a6b230"),
                             std::string("28af61281fd35e2fa7002523acc85a429cb06ee6648325389f59edfce1405141")));
}

// A random number below bound of random length (a few are short).
BIGNUM* RandomScalar(sectest::SeededRandom& random, const BIGNUM* bound, BN_CTX* context)
{
    // Draws as many random bytes as the bound has.
    std::vector<unsigned char> bytes(size_t(BN_num_bytes(bound)));
    random.FillBytes(bytes.data(), bytes.size());
    // In one round in four, a random number of leading bytes is dropped, making the scalar
    // shorter.
    const size_t shortBy = random.Below(4) == 0 ? random.Below(uint32_t(bytes.size())) : 0;
    BIGNUM* value = BN_bin2bn(bytes.data() + shortBy, int(bytes.size() - shortBy), nullptr);
    // Reduced below the bound. A zero result becomes 1 because zero scalars are refused, as
    // Identities shows.
    BN_nnmod(value, value, bound, context);
    if (BN_is_zero(value))
        BN_one(value);
    return value;
}

// 100 random (k, P) per curve against EC_POINT_mul; P is a random multiple
// of G.
TEST(EcScalarMul, RandomPointsAgreeWithLibcrypto)
{
    sectest::SeededRandom random(108);
    for (const CurveName& name : sectest::kCurveNames) {
        Curve curve(name.id);
        SslCurve ssl(name);
        const BIGNUM* order = EC_GROUP_get0_order(ssl.group);
        // The two libcrypto points are allocated once per curve and reused in every round.
        EC_POINT* sslPoint = EC_POINT_new(ssl.group);
        EC_POINT* sslResult = EC_POINT_new(ssl.group);
        for (int round = 0; round < sectest::FuzzRounds(100); ++round) {
            BIGNUM* m = RandomScalar(random, order, ssl.context);
            BIGNUM* k = RandomScalar(random, order, ssl.context);
            // libcrypto builds P = m × G and k × P. P reaches this code only as affine hex.
            ASSERT_EQ(EC_POINT_mul(ssl.group, sslPoint, m, nullptr, nullptr, ssl.context), 1);
            ASSERT_EQ(EC_POINT_mul(ssl.group, sslResult, nullptr, sslPoint, k, ssl.context), 1);
            const auto [px, py] = ssl.AffineHex(sslPoint);
            const EcPoint point = curve.Affine(px, py);
            EcPoint r = curve.NewPoint();
            ASSERT_EQ(EcPointMul(&curve.group, &r, nullptr, &point, sectest::FromBn(k)), 1);
            EXPECT_EQ(curve.AffineHex(r), ssl.AffineHex(sslResult)) << name.nistName << " k " << HexOf(k);
            BN_free(k);
            BN_free(m);
        }
        EC_POINT_free(sslResult);
        EC_POINT_free(sslPoint);
    }
}

TEST(EcScalarMul, Identities)
{
    sectest::SeededRandom random(3);
    for (const CurveName& name : sectest::kCurveNames) {
        SCOPED_TRACE(name.nistName);
        Curve curve(name.id);
        const EcGroup* group = &curve.group;
        Number order;
        EcGroupGetOrder(group, &order);
        Mpz bound;
        sectest::ToMpz(bound, order);
        const Number k1 = sectest::RandomBelow(random, bound);
        const Number k2 = sectest::RandomBelow(random, bound);
        const Number m = sectest::RandomBelow(random, bound);
        EcPoint p = curve.NewPoint();
        ASSERT_EQ(EcPointMul(group, &p, m, nullptr, nullptr), 1);

        // k1 G + k2 P in one chain and as two products added.
        EcPoint both = curve.NewPoint(), first = curve.NewPoint(), second = curve.NewPoint();
        // k1 × G + k2 × P is computed in one call, then checked against the two products added
        // with first as the result.
        ASSERT_EQ(EcPointMul(group, &both, k1, &p, k2), 1);
        ASSERT_EQ(EcPointMul(group, &first, k1, nullptr, nullptr), 1);
        ASSERT_EQ(EcPointMul(group, &second, nullptr, &p, k2), 1);
        ASSERT_EQ(EcPointAdd(group, &first, &first, &second), 1);
        EXPECT_EQ(curve.AffineHex(both), curve.AffineHex(first));
        EXPECT_EQ(EcPointCompare(group, &both, &first), 0);

        // 1 G = G, (n - 1) G = -G, n G at infinity.
        EcPoint r = curve.NewPoint();
        ASSERT_EQ(EcPointMul(group, &r, Number::Of(int64_t(1)), nullptr, nullptr), 1);
        EXPECT_EQ(curve.AffineHex(r), curve.AffineHex(curve.generator));
        Number less = order;
        // (n − 1) × G is −G, whose affine form is (Gx, p − Gy). py computes that y.
        BigNumSubWord(&less, 1);
        ASSERT_EQ(EcPointMul(group, &r, less, nullptr, nullptr), 1);
        Number py;
        BigNumSub(&py, &group->p, &curve.generator.Y);
        EXPECT_EQ(curve.AffineHex(r), std::make_pair(HexOf(curve.generator.X), HexOf(py)));
        ASSERT_EQ(EcPointMul(group, &r, order, nullptr, nullptr), 1);
        EXPECT_EQ(EcPointIsAtInfinity(group, &r), 1);
        // AffineHex gives empty strings for a point at infinity.
        EXPECT_EQ(curve.AffineHex(r).first, "") << "no affine coordinates at infinity";

        // P + (-P) at infinity; P + P on two records is 2P.
        EcPoint negative = p;
        // Negates p's copy in place. The result must still lie on the curve.
        ASSERT_EQ(EcPointInvert(group, &negative), 1);
        EXPECT_EQ(EcPointIsOnCurve(group, &negative), 1);
        ASSERT_EQ(EcPointAdd(group, &r, &p, &negative), 1);
        EXPECT_EQ(EcPointIsAtInfinity(group, &r), 1);
        // A separate copy makes the two operands different records of the same point, so the
        // addition must treat it as a doubling.
        EcPoint copy = p, twice = curve.NewPoint();
        ASSERT_EQ(EcPointAdd(group, &r, &p, &copy), 1);
        ASSERT_EQ(EcPointDbl(group, &twice, &p), 1);
        EXPECT_EQ(curve.AffineHex(r), curve.AffineHex(twice));
        EXPECT_EQ(EcPointCompare(group, &r, &twice), 0);
        EXPECT_EQ(EcPointCompare(group, &r, &p), 1);

        // Zero, absent and too long scalars fail.
        EXPECT_EQ(EcPointMul(group, &r, Number::Of(int64_t(0)), nullptr, nullptr), 0);
        // A zero scalar fails on the point side too, and so do calls that give no scalar for
        // either part.
        EXPECT_EQ(EcPointMul(group, &r, nullptr, &p, Number::Of(int64_t(0))), 0);
        EXPECT_EQ(EcPointMul(group, &r, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(EcPointMul(group, &r, nullptr, &p, nullptr), 0);
        // The length limit does not depend on the curve: 2^523 has 524 bits and is refused, while
        // 2^522 has 523 bits and is accepted.
        EXPECT_EQ(EcPointMul(group, &r, Number::PowerOfTwo(523), nullptr, nullptr), 0) << "524 bits";
        EXPECT_EQ(EcPointMul(group, &r, Number::PowerOfTwo(522), nullptr, nullptr), 1) << "523 bits";
    }
}

TEST(EcPoints, AffineCoordinatesAndConversion)
{
    Curve curve(EcCurveP256);
    const EcGroup* group = &curve.group;
    Mpz p;
    sectest::ToMpz(p, group->p);
    // x and y are arbitrary values, not a point on the curve. Only the coordinate conversion is
    // tested.
    const Number x = Number::Hex("1234567890abcdef1234567890abcdef"), y = Number::Hex("fedcba0987654321");
    EcPoint point = curve.NewPoint();
    // With Z = 2, the affine x is X / Z² = X / 4 and the affine y is Y / Z³ = Y / 8, which the
    // checks below expect.
    ASSERT_EQ(EcPointSetJacobian(group, &point, x, y, Number::Of(int64_t(2))), 1);
    EXPECT_EQ(point.zIsOne, 0);
    Number ax, ay;
    ASSERT_EQ(EcPointGetAffine(group, &point, &ax, &ay), 1);
    // value / divisor mod p by GMP.
    const auto quotientIs = [&](const BigNum& actual, const Number& value, unsigned long divisor) {
        Mpz expected, inverse;
        mpz_set_ui(inverse, divisor);
        mpz_invert(inverse, inverse, p);
        sectest::ToMpz(expected, value);
        mpz_mul(expected, expected, inverse);
        mpz_mod(expected, expected, p);
        return sectest::SameValue(actual, expected);
    };
    EXPECT_TRUE(quotientIs(ax, x, 4)) << "X / 4";
    EXPECT_TRUE(quotientIs(ay, y, 8)) << "Y / 8";
    // The x output may be null.
    EXPECT_EQ(EcPointGetAffine(group, &point, nullptr, &ay), 1);
    // Z = 0 marks the point at infinity, which has no affine form.
    ASSERT_EQ(EcPointSetJacobian(group, &point, nullptr, nullptr, Number::Of(int64_t(0))), 1);
    EXPECT_EQ(EcPointGetAffine(group, &point, &ax, &ay), 0) << "at infinity";
    EXPECT_EQ(EcPointSetToInfinity(group, &point), 0) << "no entry in the NIST method";

    // Many points to affine form: 1, 16, and lists holding infinity.
    sectest::SeededRandom random(28);
    // Builds multiples k × G with k from 2 upward. Each is checked to come out with Z not equal to
    // 1, so the conversion has real work to do.
    const auto jacobianMultiples = [&](int32_t count) {
        std::vector<EcPoint> points(size_t(count), curve.NewPoint());
        for (EcPoint& each : points) {
            EcPointMul(group, &each, Number::Of(int64_t(random.Below(1000000) + 2)), nullptr, nullptr);
            EXPECT_EQ(each.zIsOne, 0);
        }
        return points;
    };
    // The points are taken by value. The chosen entries are made infinite by zeroing Z. Their
    // affine hex is recorded before conversion, and a byte snapshot lets the infinite entries be
    // checked for being untouched.
    const auto check = [&](std::vector<EcPoint> points, const std::vector<size_t>& infinite) {
        for (const size_t i : infinite)
            BigNumSetWord(&points[i].Z, 0);
        std::vector<std::pair<std::string, std::string>> expected;
        std::vector<EcPoint*> list;
        for (EcPoint& each : points) {
            expected.push_back(curve.AffineHex(each));
            list.push_back(&each);
        }
        const std::vector<EcPoint> before = points;
        ASSERT_EQ(EcPointsMakeAffine(group, int32_t(list.size()), list.data()), 1);
        for (size_t i = 0; i < points.size(); ++i) {
            SCOPED_TRACE(testing::Message() << points.size() << " points, point " << i);
            // A Z with no used limbs identifies the entries made infinite above.
            if (points[i].Z.used == 0) {
                EXPECT_EQ(std::memcmp(&points[i], &before[i], sizeof(EcPoint)), 0) << "infinity unchanged";
                continue;
            }
            EXPECT_EQ(points[i].zIsOne, 1);
            EXPECT_EQ(HexOf(points[i].Z), "1");
            EXPECT_EQ(std::make_pair(HexOf(points[i].X), HexOf(points[i].Y)), expected[i]);
        }
    };
    // Covers one point, sixteen points, and lists with infinity first, in the middle, last and at
    // both ends.
    check(jacobianMultiples(1), {});
    check(jacobianMultiples(16), {});
    check(jacobianMultiples(5), {0});
    check(jacobianMultiples(7), {3, 6});
    check(jacobianMultiples(2), {1});
    std::vector<EcPoint> seventeen = jacobianMultiples(17);
    std::vector<EcPoint*> list;
    for (EcPoint& each : seventeen)
        list.push_back(&each);
    // Sixteen points convert, and seventeen are refused with 0.
    EXPECT_EQ(EcPointsMakeAffine(group, 17, list.data()), 0);
}

} // namespace

namespace {

TEST(EcKeys, GenerateAndCheck)
{
    for (const CurveName& name : sectest::kCurveNames) {
        SCOPED_TRACE(name.nistName);
        EcGroup group;
        EcPoint generator, publicKey;
        Number privateKey;
        EcKey key;
        // The key is tied to this group record, which InitByCurveId then fills for the curve,
        // using the given generator storage.
        ASSERT_NE(EcKeyInit(&key, &group), nullptr);
        ASSERT_EQ(EcKeyInitByCurveId(&key, name.id, &generator), &key);
        EXPECT_EQ(EcKeyGetGroup(&key), &group);
        EcPointInit(&group, &publicKey);
        // The key points at caller-owned records, which EcKeyGenerate writes into.
        key.publicKey = &publicKey;
        key.privateKey = &privateKey;
        EXPECT_EQ(EcKeyGetPublicKey(&key), &publicKey);
        EXPECT_EQ(EcKeyGetPrivateKey(&key), static_cast<BigNum*>(&privateKey));
        ASSERT_EQ(EcKeyGenerate(&key), 1);

        // d in [1, n) and Q = d G by libcrypto.
        SslCurve ssl(name);
        // The private key is copied into a BIGNUM to check 1 ≤ d < n and to compute d × G with
        // libcrypto.
        BIGNUM* d = sectest::ToBn(privateKey);
        EXPECT_FALSE(BN_is_zero(d));
        EXPECT_LT(BN_cmp(d, EC_GROUP_get0_order(ssl.group)), 0);
        EC_POINT* q = EC_POINT_new(ssl.group);
        ASSERT_EQ(EC_POINT_mul(ssl.group, q, d, nullptr, nullptr, ssl.context), 1);
        // This Curve is used only for its AffineHex.
        Curve curve(name.id);
        EXPECT_EQ(curve.AffineHex(publicKey), ssl.AffineHex(q));
        EC_POINT_free(q);
        BN_free(d);

        EXPECT_EQ(EcKeyCheck(&key), 1) << "with the private key";
        // With no private key, only the public point is checked.
        key.privateKey = nullptr;
        EXPECT_EQ(EcKeyCheck(&key), 1) << "public only";
        key.privateKey = &privateKey;
        // d + 1 no longer matches Q, so the check fails. d is restored afterwards.
        BigNumAddWord(&privateKey, 1);
        EXPECT_EQ(EcKeyCheck(&key), 0) << "d + 1";
        BigNumSubWord(&privateKey, 1);
        // Y + 1 moves Q off the curve. The check fails both with and without the private key.
        BigNumAddWord(&publicKey.Y, 1);
        EXPECT_EQ(EcKeyCheck(&key), 0) << "off the curve";
        key.privateKey = nullptr;
        EXPECT_EQ(EcKeyCheck(&key), 0) << "off the curve, public only";
    }
}

} // namespace

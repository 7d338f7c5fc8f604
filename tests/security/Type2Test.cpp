// Type 2: ECDSA against the NIST signature vectors, blobs, the
// point-embedding encryption and signed messages through TPKI.

#include "security/Type2.h"

#include "EcTestSupport.h"
#include "security/Ecdsa.h"
#include "security/PackedBigNum.h"
#include "security/THashRender.h"
#include "security/TPKI.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace nuvsecurity;
using sectest::Bytes;
using sectest::Number;

const std::map<std::string, unsigned int> kHashIds = {{"SHA-1", 3},
                                                      {"SHA-224", 6},
                                                      {"SHA-256", 7},
                                                      {"SHA-384", 8},
                                                      {"SHA-512", 9}};

// Every P-curve entry of SigGen with its own nonce gives R and S.
TEST(Ecdsa, SignatureVectorsWithTheirNonces)
{
    int checked = 0;
    for (const auto& record : sectest::ReadRecords(sectest::VectorPath("asymmetric/ECDSA/FIPS_186-3/SigGen.txt"))) {
        const std::string& section = record.at("section");
        if (section.rfind("P-", 0) != 0 || record.count("k") == 0)
            continue;
        const std::string curveName = section.substr(0, section.find(','));
        const std::string hash = section.substr(section.find(',') + 1);
        sectest::Curve curve(sectest::CurveByNist(curveName).id);
        const Bytes message = sectest::FromHex(record.at("Msg"));
        THashRender render;
        ASSERT_EQ(render.SetAlgo(kHashIds.at(hash)), 1) << hash;
        render.Update(message.data(), static_cast<unsigned int>(message.size()));
        unsigned char digest[64];
        ASSERT_EQ(render.Final(digest), 1);
        Number d = Number::Hex(record.at("d")), r, s;
        EcKey key{1, &curve.group, nullptr, &d, 0, 4, 1, 0};
        ASSERT_EQ(EcdsaSignWithNonce(digest, int32_t(render.DigestSize()), &s, &r, &key, Number::Hex(record.at("k"))),
                  1);
        EXPECT_EQ(sectest::HexOf(r), sectest::HexOf(Number::Hex(record.at("R")))) << section;
        EXPECT_EQ(sectest::HexOf(s), sectest::HexOf(Number::Hex(record.at("S")))) << section;
        ++checked;
    }
    EXPECT_GT(checked, 200);
}

// Sign and verify on every curve, and the refusals of verification.
TEST(Ecdsa, SignAndVerify)
{
    for (const auto& name : sectest::kCurveNames) {
        SCOPED_TRACE(name.nistName);
        sectest::Curve curve(name.id);
        EcPoint publicKey = curve.NewPoint();
        Number d, r, s;
        EcKey key{1, &curve.group, &publicKey, &d, 0, 4, 1, 0};
        ASSERT_EQ(EcKeyGenerate(&key), 1);
        Bytes digest(64);
        for (size_t i = 0; i < digest.size(); ++i)
            digest[i] = static_cast<unsigned char>(i * 13 + 1);
        ASSERT_EQ(EcdsaSign(digest.data(), 64, &s, &r, &key), 1);
        EXPECT_EQ(EcdsaVerify(digest.data(), 64, &r, &s, &key), 1);
        digest[63] ^= 1;
        EXPECT_EQ(EcdsaVerify(digest.data(), 64, &r, &s, &key), name.bits >= 512 ? 0 : 1)
            << "the cut digest ignores its tail";
        digest[0] ^= 1;
        EXPECT_EQ(EcdsaVerify(digest.data(), 64, &r, &s, &key), 0) << "flipped bit";
        digest[0] ^= 1;
        Number order;
        EcGroupGetOrder(&curve.group, &order);
        EXPECT_EQ(EcdsaVerify(digest.data(), 64, Number::Of(int64_t(0)), &s, &key), 0);
        EXPECT_EQ(EcdsaVerify(digest.data(), 64, &r, order, &key), 0);
        EcKey noPublic = key;
        noPublic.publicKey = nullptr;
        EXPECT_EQ(EcdsaVerify(digest.data(), 64, &r, &s, &noPublic), -1);
    }
}

struct Pair {
    unsigned char publicBlob[223];
    unsigned char privateBlob[75];
};

Pair Generate(uint32_t bits)
{
    Pair pair{};
    EXPECT_EQ(Type2GenerateKeyPair(bits, 0, pair.publicBlob, 223, pair.privateBlob, 75), 0u);
    return pair;
}

TEST(Type2, SizesBlobsAndPairCheck)
{
    const uint32_t sizes[][3] = {{192, 27, 79}, {224, 35, 103}, {256, 35, 103}, {384, 51, 151}, {521, 75, 223}};
    for (const auto& row : sizes) {
        uint32_t privateSize = 0, publicSize = 0;
        EXPECT_EQ(Type2KeyBlobSizes(row[0], &privateSize, &publicSize), 0u);
        EXPECT_EQ(privateSize, row[1]);
        EXPECT_EQ(publicSize, row[2]);
    }
    const Pair pair = Generate(256), other = Generate(256);
    uint32_t size = 0;
    EXPECT_EQ(Type2CipherSize(pair.publicBlob, 103, &size, 62), 0u);
    EXPECT_EQ(size, 204u);
    EXPECT_EQ(Type2CipherSize(pair.privateBlob, 35, &size, 62), 0u);
    EXPECT_EQ(size, 202u);
    EXPECT_EQ(pair.publicBlob[0], 0x82);
    // Z = 1 in the written public blob.
    EXPECT_EQ(sectest::ToHex(pair.publicBlob + 1 + 2 * 34, 10), "01000100000000000000");
    EXPECT_EQ(Type2CheckKeyPair(pair.privateBlob, 35, pair.publicBlob, 103), 0u);
    EXPECT_EQ(Type2CheckKeyPair(pair.privateBlob, 35, other.publicBlob, 103), 1u);
    EXPECT_EQ(Type2CheckKeyPair(pair.publicBlob, 103, pair.privateBlob, 35), 1u) << "kinds swapped";
    for (uint32_t length = 0; length < 1 + 34 + 34 + 10; ++length) // X, Y, then Z = 1
        EXPECT_EQ(Type2CheckKeyPair(pair.privateBlob, 35, pair.publicBlob, length), 1u) << length;
    EXPECT_EQ(Type2SelfTest(256), 0u);
    EXPECT_EQ(Type2SelfTest(100), 1u);
}

// The public blobs of the PKV vectors decode exactly when they are valid.
TEST(Type2, PublicKeyValidationVectors)
{
    int checked = 0;
    for (const auto& record : sectest::ReadRecords(sectest::VectorPath("asymmetric/ECDSA/FIPS_186-3/PKV.rsp"))) {
        if (record.at("section").rfind("P-", 0) != 0 || record.count("Qx") == 0)
            continue;
        int32_t index = 0;
        ASSERT_EQ(Type2CurveIndex(uint32_t(sectest::CurveByNist(record.at("section")).bits), &index), 0);
        Bytes blob(1 + 3 * 74, 0);
        blob[0] = static_cast<unsigned char>(0x80 | index);
        int32_t at = 1, written = 0;
        for (const Number& value :
             {Number::Hex(record.at("Qx")), Number::Hex(record.at("Qy")), Number::Of(int64_t(1))}) {
            ASSERT_EQ(PackBigNum(blob.data() + at, &written, int32_t(blob.size()) - at, value), 0);
            at += written;
        }
        sectest::Curve curve(sectest::CurveByNist(record.at("section")).id);
        EcPoint point = curve.NewPoint();
        EcKey key{1, &curve.group, &point, nullptr, 0, 4, 1, 0};
        const bool valid = record.at("Result").rfind("P", 0) == 0;
        EXPECT_EQ(Type2DecodePublicKey(&key, nullptr, blob.data(), uint32_t(at)), valid ? 0u : 1u)
            << record.at("Qx") << " " << record.at("Result");
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

TEST(Type2, EncryptionAndSignedMessagesThroughTpki)
{
    TPKI pki;
    sectest::SeededRandom random(111);
    for (const uint32_t bits : {192u, 224u, 256u, 384u, 521u}) {
        SCOPED_TRACE(bits);
        const Pair pair = Generate(bits);
        const uint32_t publicLength = Type2CurveBits[0] == bits ? 79 : 0;
        uint32_t privateSize = 0, publicSize = 0;
        Type2KeyBlobSizes(bits, &privateSize, &publicSize);
        (void)publicLength;
        for (const int32_t length : {1, 23, 46, 63, 130, 300}) {
            Bytes message(size_t(length) + 4096, 0);
            random.FillBytes(message.data(), size_t(length));
            const Bytes original(message.begin(), message.begin() + length);
            const int32_t cipher =
                pki.PublicEncrypt(2, message.data(), length, 4096 + length, pair.publicBlob, publicSize);
            ASSERT_GT(cipher, 0) << length;
            EXPECT_EQ(pki.PrivateDecrypt(2, message.data(), cipher, 4096 + length, pair.privateBlob, privateSize),
                      length);
            EXPECT_EQ(Bytes(message.begin(), message.begin() + length), original);
            const int32_t signedLength =
                pki.PrivateEncrypt(2, message.data(), length, 4096 + length, pair.privateBlob, privateSize);
            ASSERT_GT(signedLength, length + 4);
            EXPECT_EQ(pki.PublicDecrypt(2, message.data(), signedLength, 4096 + length, pair.publicBlob, publicSize),
                      length);
            EXPECT_EQ(Bytes(message.begin(), message.begin() + length), original);
        }
    }

    // P-224: 46 bytes are one chunk; chunks have their own C1; 0xFF parts.
    const Pair p224 = Generate(224);
    Bytes message(92, 'm');
    uint32_t outLength = 0;
    Bytes out(1024);
    ASSERT_EQ(Type2PublicEncrypt(out.data(), &outLength, message.data(), 46, p224.publicBlob, 103), 0u);
    EXPECT_EQ(outLength, 4u * 34 + 2 * 10) << "affine points: Z packs into one limb";
    ASSERT_EQ(Type2PublicEncrypt(out.data(), &outLength, message.data(), 92, p224.publicBlob, 103), 0u);
    EXPECT_NE(Bytes(out.begin(), out.begin() + 78), Bytes(out.begin() + 156, out.begin() + 234)) << "fresh C1";
    ASSERT_EQ(Type2PublicEncrypt(out.data(), &outLength, message.data(), 0, p224.publicBlob, 103), 0u);
    EXPECT_EQ(outLength, 0u);
    Bytes ones(1024, 0xFF);
    EXPECT_EQ(pki.PublicEncrypt(2, ones.data(), 62, 1024, p224.publicBlob, 103), 2 * 156) << "two chunks";
    const Pair p256 = Generate(256);
    Bytes ff(1024, 0xFF);
    EXPECT_EQ(pki.PublicEncrypt(2, ff.data(), 62, 1024, p256.publicBlob, 103), -1) << "a part not below p";

    // A C1 moved off the curve is refused, the buffer unchanged.
    Bytes chunk(1024, 0);
    std::memcpy(chunk.data(), "hello", 5);
    const int32_t cipher = pki.PublicEncrypt(2, chunk.data(), 5, 1024, p256.publicBlob, 103);
    ASSERT_EQ(cipher, 156);
    chunk[34 + 2] ^= 1; // C1.Y
    const Bytes before = chunk;
    EXPECT_EQ(pki.PrivateDecrypt(2, chunk.data(), cipher, 1024, p256.privateBlob, 35), -1);
    EXPECT_EQ(chunk, before);

    // Signed message: n, the message, the pairs; any changed byte fails.
    Bytes text(1024, 0);
    std::memcpy(text.data(), "0123456789012345678901234567890123456789", 40);
    const int32_t signedLength = pki.PrivateEncrypt(2, text.data(), 40, 1024, p256.privateBlob, 35);
    ASSERT_GT(signedLength, 44);
    EXPECT_EQ(sectest::ToHex(text.data(), 4), "28000000");
    for (const size_t at : {size_t(4), size_t(20), size_t(43)}) {
        Bytes changed = text;
        changed[at] ^= 1;
        const Bytes kept = changed;
        EXPECT_EQ(pki.PublicDecrypt(2, changed.data(), signedLength, 1024, p256.publicBlob, 103), -1) << at;
        EXPECT_EQ(changed, kept);
    }
    EXPECT_EQ(pki.PublicDecrypt(2, text.data(), signedLength + 10, 1024, p256.publicBlob, 103), 40) << "tail ignored";

    EXPECT_EQ(pki.SelfTest(2, p256.publicBlob, 103, p256.privateBlob, 35), 1);
    EXPECT_EQ(pki.SelfTest(2, p256.publicBlob, 103, p224.privateBlob, 35), 0);
}

} // namespace

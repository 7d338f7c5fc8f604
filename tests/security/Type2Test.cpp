// Type 2: ECDSA against the NIST signature vectors, blobs, the
// point-embedding encryption and signed messages through TPKI.

#include "security/Type2.h"

#include "EcTestSupport.h"
#include "security/Ecdsa.h"
#include "security/PackedBigNum.h"
#include "security/THashRender.h"
#include "security/TPKI.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

namespace {

using namespace nuvsecurity;
using sectest::Bytes;
using sectest::Number;
using sectest::RunKeepingOnFailure;

// Tests the Type 2 elliptic-curve code in several ways: ECDSA signing and verifying against the
// NIST SigGen, SigVer and PKV vector files and against libcrypto, the sizes and pairing of key
// blobs, and the point-embedding encryption and signed messages reached through TPKI. Helpers turn
// vector records into digests, curves and public blobs packed with PackBigNum. Later helpers
// unpack blobs and ciphertexts and redo the curve arithmetic with GMP, so that chunks can be
// opened and made by hand. Each test builds its own curve and key objects. Generate returns
// fixed-size blob arrays that the blob and TPKI tests share.
const std::map<std::string, unsigned int> kHashIds = {{"SHA-1", 3},
                                                      {"SHA-224", 6},
                                                      {"SHA-256", 7},
                                                      {"SHA-384", 8},
                                                      {"SHA-512", 9}};

// The digest of a message under a NIST hash name, by THashRender.
Bytes DigestOf(const std::string& hash, const Bytes& message)
{
    THashRender render;
    // at() throws for a name not in kHashIds, such as the empty hash SectionOf returns for a
    // section with no comma.
    EXPECT_EQ(render.SetAlgo(kHashIds.at(hash)), 1) << hash;
    render.Update(message.data(), static_cast<unsigned int>(message.size()));
    // 64 bytes holds the largest digest, SHA-512's. The buffer is then cut to DigestSize, so SHA-1
    // leaves 20 bytes.
    Bytes digest(64);
    EXPECT_EQ(render.Final(digest.data()), 1);
    digest.resize(render.DigestSize());
    return digest;
}

// The curve and the hash of a vector file's section, "[P-256,SHA-1]".
std::pair<const sectest::CurveName*, std::string> SectionOf(const std::map<std::string, std::string>& record)
{
    const std::string& section = record.at("section");
    const size_t comma = section.find(',');
    // "P-256,SHA-1" splits into the curve "P-256" and the hash "SHA-1". With no comma, the whole
    // section names the curve and the hash is empty.
    return {&sectest::CurveByNist(section.substr(0, comma)),
            comma == std::string::npos ? "" : section.substr(comma + 1)};
}

// A public blob of (Qx, Qy, 1) on a curve.
Bytes PublicBlob(const sectest::CurveName& name, const std::string& qx, const std::string& qy)
{
    int32_t index = 0;
    EXPECT_EQ(Type2CurveIndex(uint32_t(name.bits), &index), 0);
    Bytes blob(1 + 3 * 74, 0);
    // The tag is 0x80 with the curve index in its low bits. This needs Type2CurveIndex to accept
    // the curve's bit count.
    blob[0] = static_cast<unsigned char>(0x80 | index);
    int32_t at = 1, written = 0;
    // Z = 1, so the vector's affine Qx and Qy are taken as they are.
    for (const Number& value : {Number::Hex(qx), Number::Hex(qy), Number::Of(int64_t(1))}) {
        // Each pack writes at the cursor and reports its length in written, which moves the cursor
        // on to the next number.
        EXPECT_EQ(PackBigNum(blob.data() + at, &written, int32_t(blob.size()) - at, value), 0);
        at += written;
    }
    blob.resize(size_t(at));
    return blob;
}

// Every P-curve entry of SigGen with its own nonce gives R and S.
TEST(Ecdsa, SignatureVectorsWithTheirNonces)
{
    int checked = 0;
    for (const auto& record : sectest::ReadRecords(sectest::VectorPath("asymmetric/ECDSA/FIPS_186-3/SigGen.txt"))) {
        const std::string& section = record.at("section");
        // Only sections whose name starts with "P-" and records that carry a nonce k are used.
        if (section.rfind("P-", 0) != 0 || record.count("k") == 0)
            continue;
        const auto [name, hash] = SectionOf(record);
        sectest::Curve curve(name->id);
        const Bytes digest = DigestOf(hash, sectest::FromHex(record.at("Msg")));
        Number d = Number::Hex(record.at("d")), r, s;
        // This key has no public point, because signing only needs the group and d.
        EcKey key{1, &curve.group, nullptr, &d, 0, 4, 1, 0};
        // Passing the vector's own k makes the signature deterministic, so R and S can be compared
        // exactly. The outputs come back as s, then r.
        ASSERT_EQ(EcdsaSignWithNonce(digest.data(), int32_t(digest.size()), &s, &r, &key, Number::Hex(record.at("k"))),
                  1);
        EXPECT_EQ(sectest::HexOf(r), sectest::HexOf(Number::Hex(record.at("R")))) << section;
        EXPECT_EQ(sectest::HexOf(s), sectest::HexOf(Number::Hex(record.at("S")))) << section;
        ++checked;
    }
    // A lower bound, so a missing or misread vector file fails instead of passing with nothing
    // checked.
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
        // A fixed 64-byte pattern is enough here, because every curve signs and verifies the same
        // digest.
        for (size_t i = 0; i < digest.size(); ++i)
            digest[i] = static_cast<unsigned char>(i * 13 + 1);
        ASSERT_EQ(EcdsaSign(digest.data(), 64, &s, &r, &key), 1);
        EXPECT_EQ(EcdsaVerify(digest.data(), 64, &r, &s, &key), 1);
        // Flipping the last of 64 bytes matters only for curves of 512 bits or more. Smaller
        // orders use only a leading part of the digest, for example 32 bytes on P-256, so the
        // flipped tail goes unseen.
        digest[63] ^= 1;
        EXPECT_EQ(EcdsaVerify(digest.data(), 64, &r, &s, &key), name.bits >= 512 ? 0 : 1)
            << "the cut digest ignores its tail";
        // The first byte is always within the part that is used, so verification must fail on
        // every curve.
        digest[0] ^= 1;
        EXPECT_EQ(EcdsaVerify(digest.data(), 64, &r, &s, &key), 0) << "flipped bit";
        // Undone, so the checks below are about r, s and the key, not the digest.
        digest[0] ^= 1;
        Number order;
        EcGroupGetOrder(&curve.group, &order);
        // r = 0 lies outside [1, n - 1] and is refused.
        EXPECT_EQ(EcdsaVerify(digest.data(), 64, Number::Of(int64_t(0)), &s, &key), 0);
        // s equal to the order n is refused in the same way.
        EXPECT_EQ(EcdsaVerify(digest.data(), 64, &r, order, &key), 0);
        EcKey noPublic = key;
        noPublic.publicKey = nullptr;
        // A key without a public point gives -1, a value distinct from the 0 of a refused
        // signature.
        EXPECT_EQ(EcdsaVerify(digest.data(), 64, &r, &s, &noPublic), -1);
    }
}

// Every P-curve entry of SigVer: a valid one verifies, a changed one is
// refused by verification or, for a changed Q, may be refused as a key.
TEST(Ecdsa, NistVerificationVectors)
{
    int checked = 0;
    for (const auto& record : sectest::ReadRecords(sectest::VectorPath("asymmetric/ECDSA/FIPS_186-3/SigVer.rsp"))) {
        if (record.at("section").rfind("P-", 0) != 0 || record.count("Qx") == 0)
            continue;
        const auto [name, hash] = SectionOf(record);
        const Bytes blob = PublicBlob(*name, record.at("Qx"), record.at("Qy"));
        sectest::Curve curve(name->id);
        EcPoint point = curve.NewPoint();
        EcKey key{1, &curve.group, &point, nullptr, 0, 4, 1, 0};
        // A Result that starts with "P" marks a record that must pass; any other result must fail.
        const bool valid = record.at("Result").rfind("P", 0) == 0;
        // Counted before decoding, so records refused as keys still add to the exact total checked
        // at the end.
        ++checked;
        // A Q that does not decode may only come from a failing record; such a record is not
        // verified.
        if (Type2DecodePublicKey(&key, nullptr, blob.data(), uint32_t(blob.size())) != 0) {
            EXPECT_FALSE(valid) << record.at("Qx");
            continue;
        }
        const Bytes digest = DigestOf(hash, sectest::FromHex(record.at("Msg")));
        EXPECT_EQ(EcdsaVerify(digest.data(), int32_t(digest.size()), Number::Hex(record.at("R")),
                              Number::Hex(record.at("S")), &key),
                  valid ? 1 : 0)
            << record.at("section") << " " << record.at("Result") << " R = " << record.at("R");
    }
    // An exact count, so any change in how records are filtered shows up.
    EXPECT_EQ(checked, 375);
}

// libcrypto's copy of a curve key: the private number and the public point.
EVP_PKEY* SslKey(const sectest::CurveName& name, const sectest::Curve& curve, const EcKey& key)
{
    sectest::SslCurve ssl(name);
    const auto [xHex, yHex] = curve.AffineHex(*key.publicKey);
    BIGNUM* x = nullptr;
    BIGNUM* y = nullptr;
    BN_hex2bn(&x, xHex.c_str());
    BN_hex2bn(&y, yHex.c_str());
    EC_POINT* point = EC_POINT_new(ssl.group);
    EXPECT_EQ(EC_POINT_set_affine_coordinates(ssl.group, point, x, y, ssl.context), 1);
    // Room for an uncompressed point: one tag byte and two coordinates of up to 66 bytes, P-521's
    // size.
    unsigned char encoded[1 + 2 * 66];
    const size_t length =
        EC_POINT_point2oct(ssl.group, point, POINT_CONVERSION_UNCOMPRESSED, encoded, sizeof encoded, ssl.context);
    BIGNUM* d = sectest::ToBn(*key.privateKey);
    OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
    OSSL_PARAM_BLD_push_utf8_string(builder, OSSL_PKEY_PARAM_GROUP_NAME, name.sslName, 0);
    OSSL_PARAM_BLD_push_octet_string(builder, OSSL_PKEY_PARAM_PUB_KEY, encoded, length);
    // The private number goes in with the encoded public point, so the same EVP_PKEY can sign as
    // well as verify.
    OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_PRIV_KEY, d);
    EVP_PKEY* pkey = sectest::KeyFromParams("EC", builder);
    // The temporaries are freed only after KeyFromParams has built the key from the builder.
    BN_free(d);
    EC_POINT_free(point);
    BN_free(x);
    BN_free(y);
    return pkey;
}

class EcdsaAgainstLibcrypto : public ::testing::TestWithParam<sectest::CurveName> {};

// 100 signatures over random digests of 20 to 64 bytes: ours verify in
// libcrypto and libcrypto's in ours. The first digest is 64 bytes, longer
// than every order but P-521's, so both cut it alike.
TEST_P(EcdsaAgainstLibcrypto, SignaturesVerifyBothWays)
{
    const sectest::CurveName& name = GetParam();
    sectest::Curve curve(name.id);
    EcPoint publicKey = curve.NewPoint();
    Number d;
    EcKey key{1, &curve.group, &publicKey, &d, 0, 4, 1, 0};
    ASSERT_EQ(EcKeyGenerate(&key), 1);
    EVP_PKEY* ssl = SslKey(name, curve, key);
    ASSERT_NE(ssl, nullptr);
    EVP_PKEY_CTX* signer = EVP_PKEY_CTX_new(ssl, nullptr);
    EVP_PKEY_CTX* verifier = EVP_PKEY_CTX_new(ssl, nullptr);
    ASSERT_EQ(EVP_PKEY_sign_init(signer), 1);
    ASSERT_EQ(EVP_PKEY_verify_init(verifier), 1);
    // Seeded by the curve's bit count, so each curve's run is repeatable and differs from the
    // others.
    sectest::SeededRandom random(uint64_t(name.bits));
    for (int round = 0; round < 100; ++round) {
        // Round 0 is 64 bytes; the other rounds take 20 to 64 bytes.
        Bytes digest(round == 0 ? 64 : 20 + random.Below(45));
        random.FillBytes(digest.data(), digest.size());
        const int32_t length = int32_t(digest.size());
        SCOPED_TRACE(sectest::ToHex(digest));

        Number r, s;
        ASSERT_EQ(EcdsaSign(digest.data(), length, &s, &r, &key), 1);
        ECDSA_SIG* ours = ECDSA_SIG_new();
        // ECDSA_SIG_set0 takes ownership of both BIGNUMs, which are freed with ours.
        ECDSA_SIG_set0(ours, sectest::ToBn(r), sectest::ToBn(s));
        unsigned char* der = nullptr;
        // EVP_PKEY_verify takes the DER encoding, not the raw r and s.
        const int derLength = i2d_ECDSA_SIG(ours, &der);
        EXPECT_EQ(EVP_PKEY_verify(verifier, der, size_t(derLength), digest.data(), digest.size()), 1);
        OPENSSL_free(der);
        ECDSA_SIG_free(ours);

        // EVP_PKEY_get_size is the largest DER signature, so the buffer fits any signature;
        // signatureLength comes back as the real length.
        Bytes signature(size_t(EVP_PKEY_get_size(ssl)));
        size_t signatureLength = signature.size();
        ASSERT_EQ(EVP_PKEY_sign(signer, signature.data(), &signatureLength, digest.data(), digest.size()), 1);
        const unsigned char* at = signature.data();
        // d2i_ECDSA_SIG moves at forward past the parsed bytes.
        ECDSA_SIG* theirs = d2i_ECDSA_SIG(nullptr, &at, long(signatureLength));
        ASSERT_NE(theirs, nullptr);
        EXPECT_EQ(EcdsaVerify(digest.data(), length, sectest::FromBn(ECDSA_SIG_get0_r(theirs)),
                              sectest::FromBn(ECDSA_SIG_get0_s(theirs)), &key),
                  1);
        ECDSA_SIG_free(theirs);
    }
    EVP_PKEY_CTX_free(signer);
    EVP_PKEY_CTX_free(verifier);
    EVP_PKEY_free(ssl);
}

INSTANTIATE_TEST_SUITE_P(Curves, EcdsaAgainstLibcrypto, ::testing::ValuesIn(sectest::kCurveNames),
                         [](const auto& info) { return std::string(info.param.sslName); });

// The array sizes are the largest blobs in the size table, P-521's 223 and 75, so one Pair holds a
// key of any curve.
struct Pair {
    unsigned char publicBlob[223];
    unsigned char privateBlob[75];
};

Pair Generate(uint32_t bits)
{
    Pair pair{};
    // 0 means success. On failure the test goes on with zeroed blobs, and later checks report the
    // failure.
    EXPECT_EQ(Type2GenerateKeyPair(bits, 0, pair.publicBlob, 223, pair.privateBlob, 75), 0u);
    return pair;
}

TEST(Type2, SizesBlobsAndPairCheck)
{
    // Each row is a bit count, the private blob size and the public blob size.
    const uint32_t sizes[][3] = {{192, 27, 79}, {224, 35, 103}, {256, 35, 103}, {384, 51, 151}, {521, 75, 223}};
    for (const auto& row : sizes) {
        uint32_t privateSize = 0, publicSize = 0;
        EXPECT_EQ(Type2KeyBlobSizes(row[0], &privateSize, &publicSize), 0u);
        EXPECT_EQ(privateSize, row[1]);
        EXPECT_EQ(publicSize, row[2]);
    }
    const Pair pair = Generate(256), other = Generate(256);
    uint32_t size = 0;
    // Both blob kinds are accepted for sizing; for 62 bytes on P-256 the public blob gives 204 and
    // the private blob 202.
    EXPECT_EQ(Type2CipherSize(pair.publicBlob, 103, &size, 62), 0u);
    EXPECT_EQ(size, 204u);
    EXPECT_EQ(Type2CipherSize(pair.privateBlob, 35, &size, 62), 0u);
    EXPECT_EQ(size, 202u);
    // The same 0x80 tag form that PublicBlob builds, with 2 in the low bits for P-256.
    EXPECT_EQ(pair.publicBlob[0], 0x82);
    // Z = 1 in the written public blob.
    EXPECT_EQ(sectest::ToHex(pair.publicBlob + 1 + 2 * 34, 10), "01000100000000000000");
    EXPECT_EQ(Type2CheckKeyPair(pair.privateBlob, 35, pair.publicBlob, 103), 0u);
    // A private key from another pair does not match, even on the same curve.
    EXPECT_EQ(Type2CheckKeyPair(pair.privateBlob, 35, other.publicBlob, 103), 1u);
    EXPECT_EQ(Type2CheckKeyPair(pair.publicBlob, 103, pair.privateBlob, 35), 1u) << "kinds swapped";
    // Every cut of the public blob shorter than the tag, X, Y and Z is refused, from 0 bytes up to
    // 78.
    for (uint32_t length = 0; length < 1 + 34 + 34 + 10; ++length) // X, Y, then Z = 1
        EXPECT_EQ(Type2CheckKeyPair(pair.privateBlob, 35, pair.publicBlob, length), 1u) << length;
}

// A fixed 1000 rounds of signing and verifying.
TEST(Type2, SelfTest)
{
    EXPECT_EQ(Type2SelfTest(256), 0u);
    // 100 bits names no supported curve, so the self test fails.
    EXPECT_EQ(Type2SelfTest(100), 1u);
}

// The public blobs of the PKV vectors decode exactly when they are valid.
TEST(Type2, PublicKeyValidationVectors)
{
    int checked = 0;
    for (const auto& record : sectest::ReadRecords(sectest::VectorPath("asymmetric/ECDSA/FIPS_186-3/PKV.rsp"))) {
        if (record.at("section").rfind("P-", 0) != 0 || record.count("Qx") == 0)
            continue;
        const sectest::CurveName& name = *SectionOf(record).first;
        const Bytes blob = PublicBlob(name, record.at("Qx"), record.at("Qy"));
        sectest::Curve curve(name.id);
        EcPoint point = curve.NewPoint();
        EcKey key{1, &curve.group, &point, nullptr, 0, 4, 1, 0};
        const bool valid = record.at("Result").rfind("P", 0) == 0;
        // Decoding includes point validation: 0 for a valid Q, 1 for any invalid one.
        EXPECT_EQ(Type2DecodePublicKey(&key, nullptr, blob.data(), uint32_t(blob.size())), valid ? 0u : 1u)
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
        // The blob lengths come from the size table, so each curve's blobs are passed at their
        // true sizes and not the array sizes.
        Type2KeyBlobSizes(bits, &privateSize, &publicSize);
        (void)publicLength;
        for (const int32_t length : {1, 23, 46, 63, 130, 300}) {
            // 4096 spare bytes, because encryption and signing grow the message in place.
            Bytes message(size_t(length) + 4096, 0);
            random.FillBytes(message.data(), size_t(length));
            const Bytes original(message.begin(), message.begin() + length);
            // Encrypts in place. The capacity is the whole buffer, and the ciphertext length comes
            // back.
            const int32_t cipher =
                pki.PublicEncrypt(2, message.data(), length, 4096 + length, pair.publicBlob, publicSize);
            ASSERT_GT(cipher, 0) << length;
            EXPECT_EQ(pki.PrivateDecrypt(2, message.data(), cipher, 4096 + length, pair.privateBlob, privateSize),
                      length);
            EXPECT_EQ(Bytes(message.begin(), message.begin() + length), original);
            // Signing in place leaves a 4-byte length, the message and the signature, so the
            // result exceeds length + 4.
            const int32_t signedLength =
                pki.PrivateEncrypt(2, message.data(), length, 4096 + length, pair.privateBlob, privateSize);
            ASSERT_GT(signedLength, length + 4);
            // Checking the signature gives back the message length, with the message restored at
            // the front.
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
    // One chunk is C1 then C2, each made of X and Y of 34 bytes and Z of 10: 4 × 34 + 2 × 10 =
    // 156.
    EXPECT_EQ(outLength, 4u * 34 + 2 * 10) << "affine points: Z packs into one limb";
    ASSERT_EQ(Type2PublicEncrypt(out.data(), &outLength, message.data(), 92, p224.publicBlob, 103), 0u);
    // The second chunk starts at 156. Its C1 coordinates differ from the first chunk's, so each
    // chunk has its own nonce.
    EXPECT_NE(Bytes(out.begin(), out.begin() + 78), Bytes(out.begin() + 156, out.begin() + 234)) << "fresh C1";
    // An empty message gives an empty ciphertext.
    ASSERT_EQ(Type2PublicEncrypt(out.data(), &outLength, message.data(), 0, p224.publicBlob, 103), 0u);
    EXPECT_EQ(outLength, 0u);
    Bytes ones(1024, 0xFF);
    // 62 bytes of 0xFF take two P-224 chunks of 156 bytes each: 312.
    EXPECT_EQ(pki.PublicEncrypt(2, ones.data(), 62, 1024, p224.publicBlob, 103), 2 * 156) << "two chunks";
    const Pair p256 = Generate(256);
    Bytes ff(1024, 0xFF);
    // On P-256, an embedded part made of 0xFF bytes is not below p and is refused.
    EXPECT_EQ(pki.PublicEncrypt(2, ff.data(), 62, 1024, p256.publicBlob, 103), -1) << "a part not below p";

    // A C1 moved off the curve is refused, the buffer unchanged.
    Bytes chunk(1024, 0);
    std::memcpy(chunk.data(), "hello", 5);
    const int32_t cipher = pki.PublicEncrypt(2, chunk.data(), 5, 1024, p256.publicBlob, 103);
    // A 5-byte message on P-256 is one 156-byte chunk.
    ASSERT_EQ(cipher, 156);
    // Byte 36 lies two bytes into C1.Y, which starts after C1.X's 34 bytes.
    chunk[34 + 2] ^= 1; // C1.Y
    const Bytes before = chunk;
    // The failed decryption must leave the buffer as it was.
    EXPECT_EQ(pki.PrivateDecrypt(2, chunk.data(), cipher, 1024, p256.privateBlob, 35), -1);
    EXPECT_EQ(chunk, before);

    // Signed message: n, the message, the pairs; any changed byte fails.
    Bytes text(1024, 0);
    std::memcpy(text.data(), "0123456789012345678901234567890123456789", 40);
    const int32_t signedLength = pki.PrivateEncrypt(2, text.data(), 40, 1024, p256.privateBlob, 35);
    ASSERT_GT(signedLength, 44);
    // The prefix holds the message length, 40 = 0x28, least significant byte first.
    EXPECT_EQ(sectest::ToHex(text.data(), 4), "28000000");
    // Bytes 4, 20 and 43 are the first, a middle and the last byte of the 40-byte message.
    for (const size_t at : {size_t(4), size_t(20), size_t(43)}) {
        Bytes changed = text;
        changed[at] ^= 1;
        const Bytes kept = changed;
        EXPECT_EQ(pki.PublicDecrypt(2, changed.data(), signedLength, 1024, p256.publicBlob, 103), -1) << at;
        EXPECT_EQ(changed, kept);
    }
    // Only the declared content is read, so 10 extra bytes of length change nothing.
    EXPECT_EQ(pki.PublicDecrypt(2, text.data(), signedLength + 10, 1024, p256.publicBlob, 103), 40) << "tail ignored";

    // 1 for a matching pair; 0 for a P-224 private key paired with a P-256 public key.
    EXPECT_EQ(pki.SelfTest(2, p256.publicBlob, 103, p256.privateBlob, 35), 1);
    EXPECT_EQ(pki.SelfTest(2, p256.publicBlob, 103, p224.privateBlob, 35), 0);
}

// The sum of two affine points by the chord rule. It never uses b, so it
// also adds the message point, which lies off the curve (libcrypto refuses
// such points).
void ChordAdd(mpz_ptr x3, mpz_ptr y3, mpz_srcptr x1, mpz_srcptr y1, mpz_srcptr x2, mpz_srcptr y2, mpz_srcptr p)
{
    sectest::Mpz slope, t, x;
    mpz_sub(t, x2, x1);
    mpz_mod(t, t, p);
    // x1 and x2 must differ mod p. Doubling a point, or adding a point to its negative, stops the
    // test here.
    ASSERT_NE(mpz_invert(t, t, p), 0);
    mpz_sub(slope, y2, y1);
    // slope = (y2 - y1) / (x2 - x1) mod p.
    mpz_mul(slope, slope, t);
    mpz_mod(slope, slope, p);
    // x3 = slope² - x1 - x2 mod p.
    mpz_mul(x, slope, slope);
    mpz_sub(x, x, x1);
    mpz_sub(x, x, x2);
    mpz_mod(x, x, p);
    // y3 = slope · (x1 - x3) - y1 mod p.
    mpz_sub(t, x1, x);
    mpz_mul(t, t, slope);
    mpz_sub(t, t, y1);
    mpz_mod(y3, t, p);
    mpz_set(x3, x);
}

// The packed numbers of a blob or ciphertext from byte at on.
std::vector<Number> Unpacked(const unsigned char* bytes, size_t length, size_t at)
{
    std::vector<Number> numbers;
    while (at < length) {
        Number value;
        int32_t consumed = 0;
        // Stops at the first number that fails to unpack, so trailing bytes end the list quietly.
        if (UnpackBigNum(&value, &consumed, bytes + at, int32_t(length - at), BigNumMaxLimbs) != 0)
            break;
        numbers.push_back(value);
        at += size_t(consumed);
    }
    return numbers;
}

// An embedded part's number from its length byte and bytes (least
// significant first), without the 0x88 filler.
void EmbeddedNumber(mpz_ptr out, unsigned char lengthByte, const Bytes& bytes)
{
    // The bytes are reversed to big-endian and the length byte goes last, as the least significant
    // byte. For example, bytes {0x61, 0x62} with length 2 give 0x626102.
    Bytes bigEndian(bytes.rbegin(), bytes.rend());
    bigEndian.push_back(lengthByte);
    sectest::MpzFromBytes(out, bigEndian.data(), bigEndian.size());
}

// P-224 chunks opened and made by hand: the message point's coordinates are
// the embedded parts, a part may claim at most 8a - 1 = 23 bytes, and
// coordinates longer than the curve's are refused.
TEST(Type2, HandMadeChunksOnP224)
{
    const Pair pair = Generate(224);
    sectest::Curve curve(EcCurveP224);
    sectest::SslCurve ssl(sectest::CurveByNist("P-224"));
    sectest::Mpz p, gx, gy, qx, qy;
    sectest::ToMpz(p, curve.group.p);
    mpz_set_str(gx, curve.AffineHex(curve.generator).first.c_str(), 16);
    mpz_set_str(gy, curve.AffineHex(curve.generator).second.c_str(), 16);
    // Both blobs are unpacked from 1 to skip the tag byte.
    const std::vector<Number> publicNumbers = Unpacked(pair.publicBlob, 103, 1);
    const std::vector<Number> privateNumbers = Unpacked(pair.privateBlob, 35, 1);
    // The public blob holds X, Y and Z; the private blob holds only d.
    ASSERT_EQ(publicNumbers.size(), 3u);
    ASSERT_EQ(privateNumbers.size(), 1u);
    sectest::ToMpz(qx, publicNumbers[0]);
    sectest::ToMpz(qy, publicNumbers[1]);

    // 23 bytes fill x; y holds none: its length byte 0, then 0x88 filler.
    Bytes message(23);
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<unsigned char>('a' + i);
    Bytes cipher(1024);
    uint32_t cipherLength = 0;
    ASSERT_EQ(Type2PublicEncrypt(cipher.data(), &cipherLength, message.data(), 23, pair.publicBlob, 103), 0u);
    const std::vector<Number> chunk = Unpacked(cipher.data(), cipherLength, 0);
    // Six numbers: C1's X, Y and Z, then C2's X, Y and Z.
    ASSERT_EQ(chunk.size(), 6u);
    // M = C2 - d·C1, with d·C1 from libcrypto.
    EC_POINT* c1 = EC_POINT_new(ssl.group);
    EC_POINT* shared = EC_POINT_new(ssl.group);
    BIGNUM* c1x = sectest::ToBn(chunk[0]);
    BIGNUM* c1y = sectest::ToBn(chunk[1]);
    BIGNUM* d = sectest::ToBn(privateNumbers[0]);
    ASSERT_EQ(EC_POINT_set_affine_coordinates(ssl.group, c1, c1x, c1y, ssl.context), 1);
    ASSERT_EQ(EC_POINT_mul(ssl.group, shared, nullptr, c1, d, ssl.context), 1);
    const auto [sharedX, sharedY] = ssl.AffineHex(shared);
    BN_free(c1x);
    BN_free(c1y);
    BN_free(d);
    EC_POINT_free(c1);
    EC_POINT_free(shared);
    sectest::Mpz sx, sy, c2x, c2y, mx, my, expectedX;
    mpz_set_str(sx, sharedX.c_str(), 16);
    mpz_set_str(sy, sharedY.c_str(), 16);
    // Negating y gives -d·C1, so the chord sum below is C2 - d·C1 = M.
    mpz_sub(sy, p, sy);
    sectest::ToMpz(c2x, chunk[3]);
    sectest::ToMpz(c2y, chunk[4]);
    ChordAdd(mx, my, c2x, c2y, sx, sy, p);
    // M.y holds no message bytes: its length byte 00 sits under the 0x88 filler.
    EXPECT_EQ(sectest::HexOf(Number::Of(my)), "8888888888888800");
    // M.x is the 23 message bytes with the length byte 23.
    EmbeddedNumber(expectedX, 23, message);
    EXPECT_EQ(sectest::HexOf(Number::Of(mx)), sectest::HexOf(Number::Of(expectedX)));

    // Chunks with C1 = G and C2 = M + Q (the nonce 1) and x claiming
    // L bytes of the 24 it holds; y holds none.
    TPKI pki;
    const Bytes parts(24, 'b');
    struct Case {
        unsigned char lengthByte;
        int32_t result;
    };
    // L = 23 is accepted and returns 23 bytes. L = 24 is more than a part may claim, and 0x8a is
    // out of range, so both are refused with -1.
    for (const Case& c : {Case{23, 23}, Case{24, -1}, Case{0x8a, -1}}) {
        SCOPED_TRACE(int(c.lengthByte));
        sectest::Mpz x, y;
        EmbeddedNumber(x, c.lengthByte, parts);
        mpz_set_str(y, "8888888888888800", 16);
        // C2 = M + Q. With C1 = G, decryption computes C2 - d·G = M, as if the nonce were 1.
        ChordAdd(x, y, x, y, qx, qy, p);
        Bytes buffer(1024, 0);
        int32_t at = 0;
        // Both points are written affine, with Z = 1.
        const Number numbers[] = {Number::Of(gx), Number::Of(gy), Number::Of(int64_t(1)),
                                  Number::Of(x),  Number::Of(y),  Number::Of(int64_t(1))};
        for (const Number& value : numbers) {
            int32_t written = 0;
            ASSERT_EQ(PackBigNum(buffer.data() + at, &written, int32_t(buffer.size()) - at, value), 0);
            at += written;
        }
        EXPECT_EQ(RunKeepingOnFailure(buffer,
                                      [&](unsigned char* b) {
                                          return pki.PrivateDecrypt(2, b, at, 1024, pair.privateBlob, 35);
                                      }),
                  c.result);
        if (c.result > 0) {
            // Only the 23 claimed bytes come back, not the 24th byte held in x.
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.result), Bytes(parts.begin(), parts.begin() + 23));
        }
    }

    // A coordinate of 132 limbs, in a ciphertext chunk and in a signed
    // message's signature pair.
    const Bytes huge = sectest::HeadThenFill({132, 0}, 2 + 8 * 132, 0x11);
    Bytes hugeChunk(huge.begin(), huge.begin() + 1024);
    // The head gives a signed message of one byte, 'x'; the huge coordinate is copied in after it,
    // where the signature pairs begin.
    Bytes hugeSigned = sectest::HeadThenFill({1, 0, 0, 0, 'x'}, 1200, 0x22);
    std::copy(huge.begin(), huge.end(), hugeSigned.begin() + 5);
    // The declared length covers the prefix, the message, the huge number and 10 more bytes.
    const int32_t signedLength = 5 + int32_t(huge.size()) + 10;
    EXPECT_EQ(RunKeepingOnFailure(hugeChunk,
                                  [&](unsigned char* b) {
                                      return pki.PrivateDecrypt(2, b, 1024, 1024, pair.privateBlob, 35);
                                  }),
              -1);
    EXPECT_EQ(RunKeepingOnFailure(hugeSigned,
                                  [&](unsigned char* b) {
                                      return pki.PublicDecrypt(2, b, signedLength, 1200, pair.publicBlob, 103);
                                  }),
              -1);
}

} // namespace

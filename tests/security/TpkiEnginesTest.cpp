// TPKI over key types 1 and 2: the self-test, signing with SHA-256, the
// type-1 text blocks, numbers longer than the key allows, and the largest
// keys on a small stack.

#include "RsaKeys.h"
#include "security/TPKI.h"
#include "security/Type1.h"
#include "security/Type2.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace nuvsecurity;
using sectest::Bytes;
using sectest::RunKeepingOnFailure;
using Operation = int32_t (TPKI::*)(int32_t, unsigned char*, int32_t, int32_t, const unsigned char*, uint32_t);

struct EnginePair {
    int32_t type;
    uint32_t bits;
    Bytes publicBlob, privateBlob;
    uint32_t publicLength() const { return uint32_t(publicBlob.size()); }
    uint32_t privateLength() const { return uint32_t(privateBlob.size()); }
};

// Blobs of the nominal sizes, which bound the generated ones.
EnginePair NominalBlobs(int32_t type, uint32_t bits)
{
    uint32_t privateSize = 0, publicSize = 0;
    EXPECT_EQ(type == 1 ? Type1KeyBlobSizes(bits, &privateSize, &publicSize)
                        : Type2KeyBlobSizes(bits, &privateSize, &publicSize),
              0u);
    return {type, bits, Bytes(publicSize), Bytes(privateSize)};
}

EnginePair Generate(int32_t type, uint32_t bits)
{
    EnginePair pair = NominalBlobs(type, bits);
    TPKI pki;
    EXPECT_EQ(pki.GenerateKeyPair(pair.publicBlob.data(), pair.publicLength(), pair.privateBlob.data(),
                                  pair.privateLength(), type, bits, 0),
              0u)
        << type << " " << bits;
    return pair;
}

// The 4096-bit fixture key as type-1 blobs.
EnginePair Fixture4096()
{
    EnginePair pair = NominalBlobs(1, 4096);
    const RsaKey& key = sectest::FixtureRsa4096().key;
    uint32_t length = 0;
    EXPECT_EQ(Type1EncodePublicKey(&key, 6, pair.publicBlob.data(), pair.publicLength(), &length), 0u);
    EXPECT_EQ(Type1EncodePrivateKey(&key, 6, pair.privateBlob.data(), pair.privateLength(), &length), 0u);
    return pair;
}

TEST(TpkiEngines, SelfTestOfPairsAndOfMismatchedOnes)
{
    const std::pair<int32_t, uint32_t> sizes[] = {{1, 512}, {1, 1024}, {2, 224}, {2, 256}};
    TPKI pki;
    for (const auto& [type, bits] : sizes) {
        SCOPED_TRACE(testing::Message() << "type " << type << ", " << bits << " bits");
        const EnginePair pair = Generate(type, bits), other = Generate(type, bits);
        EXPECT_EQ(pki.SelfTest(type, pair.publicBlob.data(), pair.publicLength(), pair.privateBlob.data(),
                               pair.privateLength()),
                  1);
        EXPECT_EQ(pki.SelfTest(type, pair.publicBlob.data(), pair.publicLength(), other.privateBlob.data(),
                               other.privateLength()),
                  0);
    }
}

// Signs the SHA-256 text (hash id 7) and checks it; one changed byte of the
// data or of the signature fails.
void SignAndVerify(const EnginePair& pair, size_t dataLength)
{
    Bytes data(dataLength);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 29 + 3);
    Bytes signature(4096);
    const int32_t length =
        TPKI::SignData(data.data(), uint32_t(data.size()), signature.data(), uint32_t(signature.size()), pair.type,
                       pair.privateBlob.data(), pair.privateLength(), 7, 0);
    ASSERT_GT(length, 0);
    const auto verify = [&](const Bytes& text, const Bytes& signed_) {
        return TPKI::VerifyData(text.data(), uint32_t(text.size()), signed_.data(), uint32_t(length), pair.type,
                                pair.publicBlob.data(), pair.publicLength(), 7, 0);
    };
    EXPECT_EQ(verify(data, signature), 1);
    Bytes changed = data;
    changed[data.size() / 2] ^= 1;
    EXPECT_EQ(verify(changed, signature), 0) << "changed data";
    Bytes forged = signature;
    forged[size_t(length) - 1] ^= 1;
    EXPECT_EQ(verify(data, forged), 0) << "changed signature";
}

TEST(TpkiEngines, SignDataAndVerifyDataWithSha256)
{
    SignAndVerify(Generate(1, 1024), 300);
    SignAndVerify(Generate(2, 256), 300);
}

// Type 1 enciphers text-padded blocks: a k-byte text without zero bytes is
// one block and comes back whole, a shorter one exactly, an empty one not
// at all.
TEST(TpkiEngines, Type1TextBlocks)
{
    const EnginePair pair = Generate(1, 1024);
    TPKI pki;
    for (const int32_t length : {128, 127, 1, 0}) {
        SCOPED_TRACE(length);
        Bytes buffer(1024, 0);
        for (int32_t i = 0; i < length; ++i)
            buffer[size_t(i)] = static_cast<unsigned char>(1 + (i * 7) % 127); // below n's top byte, never zero
        const Bytes text(buffer.begin(), buffer.begin() + length);
        const int32_t cipher = RunKeepingOnFailure(buffer, [&](unsigned char* b) {
            return pki.PublicEncrypt(1, b, length, 1024, pair.publicBlob.data(), pair.publicLength());
        });
        if (length == 0) {
            EXPECT_EQ(cipher, -1);
            continue;
        }
        EXPECT_EQ(cipher, 128) << "one block";
        EXPECT_EQ(pki.PrivateDecrypt(1, buffer.data(), cipher, 1024, pair.privateBlob.data(), pair.privateLength()),
                  length);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + length), text);
    }
}

// Numbers longer than the key size allows are refused before any
// arithmetic: a 1024-bit public blob whose modulus claims 65 limbs.
TEST(TpkiEngines, OverlongModulusIsRefused)
{
    Bytes blob = sectest::HeadThenFill({4, 65, 0}, 3 + 8 * 65 + 10, 0xC5);
    std::copy_n("\1\0\1\0\1\0\0\0\0\0", 10, blob.end() - 10); // e = 65537
    TPKI pki;
    Bytes buffer(2048, 'a');
    EXPECT_EQ(RunKeepingOnFailure(buffer,
                                  [&](unsigned char* b) {
                                      return pki.PublicEncrypt(1, b, 100, 2048, blob.data(), uint32_t(blob.size()));
                                  }),
              -1);
    EXPECT_EQ(RunKeepingOnFailure(buffer,
                                  [&](unsigned char* b) {
                                      return pki.PublicDecrypt(1, b, 520, 2048, blob.data(), uint32_t(blob.size()));
                                  }),
              -1);
    EXPECT_EQ(TPKI::VerifyData(buffer.data(), 10, buffer.data(), 520, 1, blob.data(), uint32_t(blob.size()), 7, 0), 0);
}

// The largest keys of both types through every operation on a thread of
// 1 MiB stack: nothing allocates, so the numbers live in the frames.
TEST(TpkiEngines, LargestKeysOnASmallStack)
{
    const EnginePair rsa = Fixture4096();
    sectest::RunWithStack(size_t(1) << 20, [&] {
        TPKI pki;
        for (const EnginePair& pair : {rsa, Generate(2, 521)}) {
            SCOPED_TRACE(pair.bits);
            Bytes buffer(8192, 0);
            for (size_t i = 0; i < 600; ++i)
                buffer[i] = static_cast<unsigned char>('A' + i % 26);
            const Bytes text(buffer.begin(), buffer.begin() + 600);
            // Enciphering and deciphering, both ways round.
            const std::pair<Operation, Operation> directions[] = {{&TPKI::PublicEncrypt, &TPKI::PrivateDecrypt},
                                                                  {&TPKI::PrivateEncrypt, &TPKI::PublicDecrypt}};
            for (const auto& [encipher, decipher] : directions) {
                const bool publicFirst = encipher == &TPKI::PublicEncrypt;
                const Bytes& first = publicFirst ? pair.publicBlob : pair.privateBlob;
                const Bytes& second = publicFirst ? pair.privateBlob : pair.publicBlob;
                const int32_t cipher =
                    (pki.*encipher)(pair.type, buffer.data(), 600, 8192, first.data(), uint32_t(first.size()));
                ASSERT_GT(cipher, 0);
                EXPECT_EQ((pki.*decipher)(pair.type, buffer.data(), cipher, 8192, second.data(),
                                          uint32_t(second.size())),
                          600);
            }
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 600), text);
            SignAndVerify(pair, 100);
            EXPECT_EQ(pki.SelfTest(pair.type, pair.publicBlob.data(), pair.publicLength(), pair.privateBlob.data(),
                                   pair.privateLength()),
                      1);
        }
    });
}

} // namespace

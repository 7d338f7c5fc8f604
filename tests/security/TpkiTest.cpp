// TPKI: the type-0 framing and its refusals, the size tables, the key
// exchange's calls, signing with its forgery check, and the self-test.

#include "security/TPKI.h"

#include "Type0Keys.h"
#include "base/TextCodecs.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace {

using namespace nuvsecurity;
using sectest::Bytes;

using sectest::RunKeepingOnFailure;

TEST(TpkiFraming, WorkedKeyMessagesAndMalformedCiphertexts)
{
    // WorkedPair returns by value, so the blob pointers below point into this local copy, which
    // lives to the end of the test.
    const sectest::Type0Pair pair = sectest::WorkedPair();
    const unsigned char* publicBlob = pair.publicBytes();
    const unsigned char* privateBlob = pair.privateBytes();
    TPKI pki;

    Bytes buffer(64, 0);
    for (int i = 0; i < 24; ++i)
        buffer[i] = static_cast<unsigned char>('a' + i);
    // The worked key's 96-bit modulus makes k 12 bytes, so 24 text bytes fill two blocks and the
    // result is 2 × 12 + 4 = 28 bytes.
    EXPECT_EQ(pki.PublicEncrypt(0, buffer.data(), 24, 64, publicBlob, 260), 28);
    // The 4-byte trailer after the blocks holds the text length, 24, stored low byte first.
    EXPECT_EQ(sectest::ToHex(buffer.data() + 24, 4), "18000000");
    // Deciphering runs in place and returns the text length; checking the last letter shows that
    // the second block came back too.
    EXPECT_EQ(pki.PrivateDecrypt(0, buffer.data(), 28, 64, privateBlob, 708), 24);
    EXPECT_EQ(buffer[23], 'a' + 23);

    // The capacity must hold k × ceil(L / k) + 4 bytes.
    Bytes exact(28, 'x');
    // For 13 bytes the rule gives 12 × 2 + 4 = 28, so a capacity of 27 fails and one of 28
    // succeeds.
    EXPECT_EQ(RunKeepingOnFailure(exact,
                                  [&](unsigned char* b) { return pki.PublicEncrypt(0, b, 13, 27, publicBlob, 260); }),
              -1);
    EXPECT_EQ(pki.PublicEncrypt(0, exact.data(), 13, 28, publicBlob, 260), 28);
    Bytes empty(16, 'x');
    // An empty text is refused with -1, although decrypting a bare zero trailer gives 0 below.
    EXPECT_EQ(RunKeepingOnFailure(empty,
                                  [&](unsigned char* b) { return pki.PublicEncrypt(0, b, 0, 16, publicBlob, 260); }),
              -1);

    // Ciphertexts from outside.
    const Bytes valid = [&] {
        Bytes b(28, 0);
        std::memcpy(b.data(), "0123456789ABC", 13);
        // The 13-character text, framed as 28 bytes, is the base that every malformed case is cut
        // from.
        pki.PublicEncrypt(0, b.data(), 13, 28, publicBlob, 260);
        return b;
    }();
    struct Case {
        const char* what;
        Bytes ciphertext;
        int32_t capacity;
        int32_t result;
    };
    // withTrailer keeps the first blocksBytes bytes of the valid ciphertext and appends the given
    // length as a 4-byte trailer, so each case sets the block count and the claimed length
    // separately.
    const auto withTrailer = [&](uint32_t trailer, size_t blocksBytes) {
        Bytes b(valid.begin(), valid.begin() + static_cast<long>(blocksBytes));
        b.resize(blocksBytes + 4);
        std::memcpy(b.data() + blocksBytes, &trailer, 4);
        return b;
    };
    // With k = 12: a zero trailer alone decodes to an empty text, while a trailer of 1 claims text
    // with no blocks; 25 exceeds the 24 bytes two blocks hold; 20 bytes is not a whole number of
    // blocks; 12 fits in one block, so two blocks are one too many; a capacity of 12 is below the
    // 28-byte input.
    const Case cases[] = {
        {"trailer 0 alone", withTrailer(0, 0), 4, 0},
        {"trailer 1 alone", withTrailer(1, 0), 4, -1},
        {"one byte more than two blocks hold", withTrailer(25, 24), 64, -1},
        {"more than the capacity", withTrailer(13, 24), 12, -1},
        {"blocks not a multiple of k", withTrailer(13, 20), 64, -1},
        {"shorter than a trailer", Bytes(3, 0), 64, -1},
        {"trailer too small for the blocks", withTrailer(12, 24), 64, -1},
        {"valid", valid, 28, 13},
    };
    for (const Case& c : cases) {
        Bytes work = c.ciphertext;
        // Padding the work buffer to 64 bytes makes the capacity argument, not the vector's size,
        // the limit under test.
        work.resize(64, 0x77);
        const int32_t length = static_cast<int32_t>(c.ciphertext.size());
        EXPECT_EQ(RunKeepingOnFailure(work,
                                      [&](unsigned char* b) {
                                          return pki.PrivateDecrypt(0, b, length, c.capacity, privateBlob, 708);
                                      }),
                  c.result)
            << c.what;
    }

    // Type-0 blobs must be exactly 260 public and 708 private bytes; one byte less, key type 3, a
    // null blob, or a type-0 blob given as type 1 or 2 each return -1.
    Bytes text(64, 'q');
    EXPECT_EQ(RunKeepingOnFailure(text,
                                  [&](unsigned char* b) { return pki.PublicEncrypt(0, b, 13, 64, publicBlob, 259); }),
              -1)
        << "a 259-byte public blob";
    EXPECT_EQ(RunKeepingOnFailure(text,
                                  [&](unsigned char* b) { return pki.PrivateEncrypt(0, b, 13, 64, privateBlob, 707); }),
              -1)
        << "a 707-byte private blob";
    EXPECT_EQ(RunKeepingOnFailure(text,
                                  [&](unsigned char* b) { return pki.PublicEncrypt(3, b, 13, 64, publicBlob, 260); }),
              -1)
        << "key type 3";
    EXPECT_EQ(RunKeepingOnFailure(text, [&](unsigned char* b) { return pki.PublicEncrypt(0, b, 13, 64, nullptr, 0); }),
              -1);
    for (int32_t type : {1, 2}) {
        EXPECT_EQ(RunKeepingOnFailure(text,
                                      [&](unsigned char* b) {
                                          return pki.PublicEncrypt(type, b, 13, 64, publicBlob, 260);
                                      }),
                  -1);
        EXPECT_EQ(RunKeepingOnFailure(text,
                                      [&](unsigned char* b) {
                                          return pki.PrivateDecrypt(type, b, 13, 64, privateBlob, 708);
                                      }),
                  -1);
    }
}

TEST(TpkiSizes, TablesAndCipherSizes)
{
    TPKI pki;
    // Type 0 reports the same 260 and 708 blob sizes for every index from 0 to 9.
    for (int32_t index = 0; index <= 9; ++index) {
        EXPECT_EQ(pki.KeyBlobSize(0, index, 1), 260);
        EXPECT_EQ(pki.KeyBlobSize(0, index, 0), 708);
    }
    EXPECT_EQ(pki.KeyBitsByIndex(0, 5), 512u);
    EXPECT_EQ(pki.KeyBitsByIndex(0, 4), 1024u);
    EXPECT_EQ(pki.KeyBitsByIndex(1, 6), 4096u);
    EXPECT_EQ(pki.KeyBitsByIndex(2, 9), 224u);
    EXPECT_EQ(pki.KeyBitsByIndex(3, 5), 512u);
    // ValidKeyBits raises a size that is out of range to a default: 100 bits becomes 1024 for type
    // 1 and 512 for type 3, while 521 and 768 pass unchanged.
    EXPECT_EQ(pki.ValidKeyBits(1, 100), 1024u);
    EXPECT_EQ(pki.ValidKeyBits(2, 521), 521u);
    EXPECT_EQ(pki.ValidKeyBits(3, 768), 768u);
    EXPECT_EQ(pki.ValidKeyBits(3, 100), 512u);

    const sectest::Type0Pair& key = sectest::GeneratedPair(1024, 0);
    // CipherSize follows the framing rule with k = 128 for a 1024-bit key: no text is just the
    // 4-byte trailer, and 129 bytes need two blocks, 2 × 128 + 4 = 260.
    EXPECT_EQ(pki.CipherSize(0, key.publicBytes(), 260, 0, 0), 4);
    EXPECT_EQ(pki.CipherSize(0, key.publicBytes(), 260, 0, 129), 260);
    // A short blob or a negative length gives -1.
    EXPECT_EQ(pki.CipherSize(0, key.publicBytes(), 259, 0, 1), -1);
    EXPECT_EQ(pki.CipherSize(0, key.publicBytes(), 260, 0, -1), -1);
    const unsigned char index7[] = {7, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    // A type-1 blob whose leading byte is 7 is refused.
    EXPECT_EQ(pki.CipherSize(1, index7, sizeof index7, 0, 1), -1);
    EXPECT_EQ(pki.KeyBlobSize(1, 4, 1), 141);
    EXPECT_EQ(pki.KeyBlobSize(1, 4, 0), 601);
    EXPECT_EQ(pki.KeyBlobSize(2, 1, 1), 103);
    EXPECT_EQ(pki.KeyBlobSize(2, 1, 0), 35);
    // KeyBytes gives k from a 260-byte public blob, 128 for 1024 bits, and 0 when the blob length
    // is wrong.
    EXPECT_EQ(pki.KeyBytes(key.publicBytes(), 260), 128u);
    EXPECT_EQ(pki.KeyBytes(key.publicBytes(), 259), 0u);
}

TEST(TpkiKeyExchange, ClientBlobUnderTheServerKeyAndSessionText)
{
    TPKI pki;
    unsigned char clientPublic[260], clientPrivate[708];
    {
        // The seeded source lives only for this block, around the generation of the client key.
        sectest::SeededRandom random(77);
        ASSERT_EQ(pki.GenerateKeyPair(clientPublic, 260, clientPrivate, 708, 0, 512, 0), 0u);
    }
    char base64[1024] = {};
    // Base64 of 260 bytes is 4 × ceil(260 / 3) = 348 characters.
    ASSERT_EQ(nuvbase::Base64Encode(clientPublic, 260, base64, sizeof base64), 348);
    for (uint32_t serverBits : {1024u, 512u}) {
        const sectest::Type0Pair& server = sectest::GeneratedPair(serverBits, 0);
        unsigned char buffer[1024] = {};
        std::memcpy(buffer, base64, 348);
        // Either server key gives 388 bytes: with k = 128, 348 bytes need 3 blocks, and with k =
        // 64 they need 6, both 384 block bytes plus the 4-byte trailer.
        ASSERT_EQ(pki.PublicEncrypt(0, buffer, 348, 1024, server.publicBytes(), 260), 388) << serverBits;
        ASSERT_EQ(pki.PrivateDecrypt(0, buffer, 388, 1024, server.privateBytes(), 708), 348);
        EXPECT_EQ(std::memcmp(buffer, base64, 348), 0);
    }
    unsigned char session[1024] = {};
    std::memcpy(session, "ABCDEFGHIJKLM", 13);
    // The session text goes under the client's own 512-bit key, whose 64-byte block holds all 13
    // bytes at once.
    const int32_t length = pki.PublicEncrypt(0, session, 13, 1024, clientPublic, 260);
    ASSERT_EQ(pki.PrivateDecrypt(0, session, length, 1024, clientPrivate, 708), 13);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(session), 13), "ABCDEFGHIJKLM");

    // Blobs too short leave the caller's blobs alone.
    unsigned char publicBlob[260], privateBlob[708];
    std::memset(publicBlob, 0x3C, sizeof publicBlob);
    std::memset(privateBlob, 0x3C, sizeof privateBlob);
    // Each call gives one blob too short for its key type and size, or asks type 0 for 1025 bits,
    // and must fail without writing either blob, as the checks after it require.
    EXPECT_EQ(pki.GenerateKeyPair(publicBlob, 259, privateBlob, 708, 0, 512, 0), 1u);
    EXPECT_EQ(pki.GenerateStrongKeyPair(publicBlob, 260, privateBlob, 707, 0, 512, 0), 1u);
    EXPECT_EQ(pki.GenerateKeyPair(publicBlob, 140, privateBlob, 708, 1, 1024, 0), 1u);
    EXPECT_EQ(pki.GenerateKeyPair(publicBlob, 260, privateBlob, 600, 1, 1024, 0), 1u);
    EXPECT_EQ(pki.GenerateKeyPair(publicBlob, 102, privateBlob, 708, 2, 224, 0), 1u);
    EXPECT_EQ(pki.GenerateKeyPair(publicBlob, 260, privateBlob, 34, 2, 224, 0), 1u);
    EXPECT_EQ(pki.GenerateKeyPair(publicBlob, 260, privateBlob, 708, 0, 1025, 0), Type0StatusKeySize);
    EXPECT_EQ(Bytes(publicBlob, publicBlob + 260), Bytes(260, 0x3C));
    EXPECT_EQ(Bytes(privateBlob, privateBlob + 708), Bytes(708, 0x3C));
}

// Hex of the digest in upper case, the form the type-0 signatures carry as their text.
std::string UpperHexDigest(const EVP_MD* md, const Bytes& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, md, nullptr);
    std::string hex = sectest::ToHex(digest, length);
    for (char& c : hex)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

TEST(TpkiSigning, SignsTheDigestTextAndChecksIt)
{
    const sectest::Type0Pair& key = sectest::GeneratedPair(1024, 0);
    Bytes data(200);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 13);
    const auto dataLength = static_cast<uint32_t>(data.size());
    TPKI pki;

    unsigned char signature[512];
    const int32_t length =
        TPKI::SignData(data.data(), dataLength, signature, sizeof signature, 0, key.privateBytes(), 708, 7, 0);
    // The 64-character SHA-256 hex text fits one 128-byte block, so the signature is 128 + 4 = 132
    // bytes.
    ASSERT_EQ(length, 132);
    unsigned char opened[512];
    std::memcpy(opened, signature, 132);
    // Opening the signature with the public key recovers the signed text itself, the upper-case
    // SHA-256 hex of the data.
    ASSERT_EQ(pki.PublicDecrypt(0, opened, 132, sizeof opened, key.publicBytes(), 260), 64);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(opened), 64), UpperHexDigest(EVP_sha256(), data));

    EXPECT_EQ(TPKI::VerifyData(data.data(), dataLength, signature, 132, 0, key.publicBytes(), 260, 7, 0), 1);
    Bytes changed = data;
    changed[57] ^= 1;
    EXPECT_EQ(TPKI::VerifyData(changed.data(), dataLength, signature, 132, 0, key.publicBytes(), 260, 7, 0), 0);
    // A 259-byte public blob makes verification answer 0, not -1.
    EXPECT_EQ(TPKI::VerifyData(data.data(), dataLength, signature, 132, 0, key.publicBytes(), 259, 7, 0), 0);

    // The other pair of operations: signed with the public key.
    const int32_t publicLength =
        TPKI::PublicSignData(data.data(), dataLength, signature, sizeof signature, 0, key.publicBytes(), 260, 1, 0);
    // The id-1 text also fits in one block, so the length is again 132.
    ASSERT_EQ(publicLength, 132);
    EXPECT_EQ(TPKI::PrivateVerifyData(data.data(), dataLength, signature, 132, 0, key.privateBytes(), 708, 1, 0), 1);

    EXPECT_EQ(TPKI::SignData(data.data(), dataLength, signature, sizeof signature, 0, key.privateBytes(), 708, 4, 0),
              -1)
        << "an id without a digest signs an empty text";
    // With id -1 and a last argument of 1, the signed text is the data's own upper-case hex: 10
    // bytes of i × 13 give 00, 0D, 1A and so on, 20 characters.
    ASSERT_EQ(TPKI::SignData(data.data(), 10, signature, sizeof signature, 0, key.privateBytes(), 708, -1, 1), 132);
    ASSERT_EQ(pki.PublicDecrypt(0, signature, 132, sizeof signature, key.publicBytes(), 260), 20);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(signature), 20), "000D1A2734414E5B6875");
    // A 131-byte output cannot hold the 132-byte signature; both this call and the one with a
    // 707-byte private blob give 0 rather than -1.
    EXPECT_EQ(TPKI::SignData(data.data(), dataLength, signature, 131, 0, key.privateBytes(), 708, 7, 0), 0)
        << "no room";
    EXPECT_EQ(TPKI::SignData(data.data(), dataLength, signature, sizeof signature, 0, key.privateBytes(), 707, 7, 0),
              0);
}

TEST(TpkiSigning, MissingKeysAreReported)
{
    const unsigned char data[4] = {1, 2, 3, 4};
    unsigned char out[256];
    struct Case {
        std::function<int32_t()> call;
        int line;
        const char* condition;
    };
    const Case cases[] = {
        {[&] { return TPKI::SignData(data, 4, out, sizeof out, 0, nullptr, 0, 7, 0); }, 317, "pPriKey!=NULL"},
        {[&] { return TPKI::VerifyData(data, 4, out, 132, 0, nullptr, 0, 7, 0); }, 365, "pPubKey!=NULL"},
        {[&] { return TPKI::PublicSignData(data, 4, out, sizeof out, 0, nullptr, 0, 7, 0); }, 415, "pPubKey!=NULL"},
        {[&] { return TPKI::PrivateVerifyData(data, 4, out, 132, 0, nullptr, 0, 7, 0); }, 462, "pPriKey!=NULL"},
    };
    // Each call gets a null key and is expected to print a verification line to stderr naming the
    // source, the line and the failed condition, and to return 0.
    for (const Case& c : cases) {
        // Starting at -5 makes the zero check below show that the call itself returned.
        int32_t result = -5;
        EXPECT_EQ(sectest::StderrUnderParent(4242, [&] { result = c.call(); }),
                  sectest::VerifyLine("security/tpki", c.line, c.condition));
        EXPECT_EQ(result, 0);
    }
}

TEST(TpkiSigning, ACubeRootForgeryIsRefused)
{
    // With e = 3, s = ceil(cbrt(T × 2^768)) deciphers to the text T followed
    // by low-order garbage: a prefix check would accept it.
    const sectest::Type0Pair& key = sectest::GeneratedPair(1024, 0);
    const Bytes data = {'p', 'a', 'y', ' ', '1', '0', '0'};
    // The MD5 hex text is 32 characters, or 256 bits; shifted up by 768 bits it fills the top of a
    // 1024-bit number.
    const std::string text = UpperHexDigest(EVP_md5(), data);
    mpz_t value, root;
    mpz_inits(value, root, nullptr);
    sectest::MpzFromBytes(value, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    mpz_mul_2exp(value, value, 768);
    // mpz_root returns nonzero only for an exact root; otherwise the root is rounded up, so its
    // cube is at least the target and exceeds it only in the low bits.
    if (mpz_root(root, value, 3) == 0)
        mpz_add_ui(root, root, 1);
    Bytes forged(132, 0);
    size_t count = 0;
    // The root is exported big-endian and right-aligned in the 128-byte block, and the trailer
    // byte 32 claims a 32-byte text.
    mpz_export(forged.data() + 128 - (mpz_sizeinbase(root, 2) + 7) / 8, &count, 1, 1, 0, 0, root);
    forged[128] = 32;
    mpz_clears(value, root, nullptr);

    TPKI pki;
    Bytes opened = forged;
    opened.resize(256);
    // Raw decryption accepts the block and returns the 32-byte text, so the last expectation
    // requires VerifyData to refuse what a comparison of that prefix alone would accept.
    ASSERT_EQ(pki.PublicDecrypt(0, opened.data(), 132, 256, key.publicBytes(), 260), 32);
    ASSERT_EQ(std::string(reinterpret_cast<char*>(opened.data()), 32), text) << "the forgery's prefix matches";
    EXPECT_EQ(TPKI::VerifyData(data.data(), 7, forged.data(), 132, 0, key.publicBytes(), 260, 1, 0), 0);
}

TEST(TpkiSelfTest, FreshPairsPassAndMismatchedOnesFail)
{
    TPKI pki;
    const sectest::Type0Pair& pair512 = sectest::GeneratedPair(512, 0);
    const sectest::Type0Pair& pair1024 = sectest::GeneratedPair(1024, 0);
    // A matching pair passes with 1 at both sizes; a 1024-bit public key with the 512-bit private
    // key fails with 0.
    EXPECT_EQ(pki.SelfTest(0, pair512.publicBytes(), 260, pair512.privateBytes(), 708), 1);
    EXPECT_EQ(pki.SelfTest(0, pair1024.publicBytes(), 260, pair1024.privateBytes(), 708), 1);
    EXPECT_EQ(pki.SelfTest(0, pair1024.publicBytes(), 260, pair512.privateBytes(), 708), 0);
}

} // namespace

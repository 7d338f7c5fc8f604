// The type-0 engine: the worked key's blobs, generated keys checked by
// libcrypto and GMP, the primality routines, the raw block operations and
// the refusal of malformed blobs.

#include "Type0Keys.h"
#include "security/TPKI.h"

#include <cstring>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sstream>

namespace {

using namespace nuvsecurity;
using sectest::Bytes;

// Copies size bytes into a vector so that fields can be compared with EXPECT_EQ.
Bytes Field(const unsigned char* bytes, size_t size) { return Bytes(bytes, bytes + size); }

// The number in a big-endian field.
struct FieldNumber {
    mpz_t value;
    // Reads the field as a GMP integer that the destructor clears, so tests need no manual
    // mpz_clear.
    FieldNumber(const unsigned char* bytes, size_t size)
    {
        mpz_init(value);
        sectest::MpzFromBytes(value, bytes, size);
    }
    ~FieldNumber() { mpz_clear(value); }
};

TEST(Type0WorkedKey, BlobLayout)
{
    const sectest::Type0Pair pair = sectest::WorkedPair();
    const auto* publicBytes = pair.publicBytes();
    // The public blob starts with the bit count, 96, as four bytes low byte first, then a 128-byte
    // modulus whose 12 significant bytes sit at its end, from offset 120.
    EXPECT_EQ(sectest::ToHex(publicBytes, 4), "60000000");
    EXPECT_EQ(Field(publicBytes + 4, 116), Bytes(116, 0));
    EXPECT_EQ(sectest::ToHex(publicBytes + 120, 12), "a28000000011480000000039");
    // The public exponent takes the next 128 bytes, all zero except the last, which holds 3 at
    // offset 259.
    EXPECT_EQ(Field(publicBytes + 132, 127), Bytes(127, 0));
    EXPECT_EQ(publicBytes[259], 3);

    const auto* privateBytes = pair.privateBytes();
    // The private blob repeats the public blob's 260 bytes and then holds the private exponent,
    // the two primes, the two prime exponents and the coefficient, each right-aligned; 644 + 64 =
    // 708.
    EXPECT_EQ(Field(privateBytes, 260), Field(publicBytes, 260));
    const struct {
        size_t offset, size;
        const char* value;
    } fields[] = {{260, 128, "6c555555555fcaaaaaaaaac3"},
                  {388, 64, "d00000000013"},
                  {452, 64, "c80000000003"},
                  {516, 64, "8aaaaaaaaab7"},
                  {580, 64, "855555555557"},
                  {644, 64, "c36cfa324c29"}};
    for (const auto& field : fields) {
        const size_t length = std::strlen(field.value) / 2;
        EXPECT_EQ(Field(privateBytes + field.offset, field.size - length), Bytes(field.size - length, 0));
        EXPECT_EQ(sectest::ToHex(privateBytes + field.offset + field.size - length, length), field.value)
            << "at " << field.offset;
    }
    EXPECT_EQ(sizeof pair.privateBlob, 708u);
}

TEST(Type0WorkedKey, EnciphersAsOpenSslDoes)
{
    // The openssl tool's raw RSA blocks of the two 12-byte blocks.
    std::istringstream lines(sectest::ReadText(sectest::FixturePath("worked_key_blocks.txt")));
    std::string line, expectedPublic, expectedPrivate;
    // Lines marked public or private add their hex to the matching expectation; any other line is
    // appended to itself and ignored.
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind, hex;
        fields >> kind >> hex;
        (kind == "public" ? expectedPublic : kind == "private" ? expectedPrivate : line) += hex;
    }
    const sectest::Type0Pair pair = sectest::WorkedPair();
    const std::string text = "0123456789ABC";
    TPKI pki;
    for (bool publicKey : {true, false}) {
        // The expected hex is the same for both tail fills, so the test requires that bytes past
        // the 13-byte text do not change the result.
        for (unsigned char tail : {0x00, 0xAA}) {
            unsigned char buffer[28];
            std::memset(buffer, tail, sizeof buffer);
            std::memcpy(buffer, text.data(), text.size());
            const int32_t length = publicKey ? pki.PublicEncrypt(0, buffer, 13, 28, pair.publicBytes(), 260)
                                             : pki.PrivateEncrypt(0, buffer, 13, 28, pair.privateBytes(), 708);
            ASSERT_EQ(length, 28);
            // Thirteen bytes give two 12-byte blocks and the trailer 13, written 0d000000.
            EXPECT_EQ(sectest::ToHex(buffer, 28), (publicKey ? expectedPublic : expectedPrivate) + "0d000000")
                << "tail bytes " << int(tail);
            const int32_t back = publicKey ? pki.PrivateDecrypt(0, buffer, 28, 28, pair.privateBytes(), 708)
                                           : pki.PublicDecrypt(0, buffer, 28, 28, pair.publicBytes(), 260);
            ASSERT_EQ(back, 13);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 13), text);
        }
    }
}

TEST(Type0Generation, KeysOfEverySizeAndExponent)
{
    for (uint32_t bits : {128u, 256u, 512u, 768u, 1020u, 1024u}) {
        for (int32_t flag : {0, 1}) {
            const sectest::Type0Pair& pair = sectest::GeneratedPair(bits, flag);
            const PrivateKeyBlob& key = pair.privateBlob;
            const std::string what = std::to_string(bits) + " bits, flag " + std::to_string(flag);
            FieldNumber n(key.modulus, 128), p(key.prime[0], 64), q(key.prime[1], 64);
            EXPECT_EQ(key.bits, bits);
            // mpz_sizeinbase in base 2 is exact, so the modulus must have exactly the requested
            // bit count.
            EXPECT_EQ(mpz_sizeinbase(n.value, 2), bits) << what;
            EXPECT_GT(mpz_cmp(p.value, q.value), 0) << what;
            const std::string exponentEnd = sectest::ToHex(pair.publicBlob.exponent + 125, 3);
            // The exponent's last three bytes give 3 for flag 0 and 65537 for flag 1.
            EXPECT_EQ(exponentEnd, flag == 0 ? "000003" : "010001") << what;
            if (flag == 0) {
                // With e = 3, a prime with p mod 3 = 1 would make 3 divide p - 1, and no private
                // exponent would exist.
                EXPECT_NE(mpz_fdiv_ui(p.value, 3), 1u) << "3 divides p - 1: " << what;
                EXPECT_NE(mpz_fdiv_ui(q.value, 3), 1u) << "3 divides q - 1: " << what;
            }
            EXPECT_EQ(Field(pair.privateBytes(), 260), Field(pair.publicBytes(), 260)) << what;

            auto openSslKey = sectest::OpenSslKey(key);
            EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(openSslKey.get(), nullptr);
            // EVP_PKEY_check has libcrypto check the consistency of the whole key pair.
            EXPECT_EQ(EVP_PKEY_check(context), 1) << what;
            EVP_PKEY_CTX_free(context);
        }
    }
}

TEST(Type0Generation, StrongPrimes)
{
    for (uint32_t bits : {512u, 1024u}) {
        const sectest::Type0Pair& pair = sectest::GeneratedPair(bits, 0, true);
        const PrivateKeyBlob& key = pair.privateBlob;
        FieldNumber n(key.modulus, 128), p(key.prime[0], 64), q(key.prime[1], 64);
        EXPECT_EQ(mpz_sizeinbase(n.value, 2), bits);
        EXPECT_GT(mpz_cmp(p.value, q.value), 0);
        for (const FieldNumber* prime : {&p, &q}) {
            EXPECT_EQ(mpz_sizeinbase(prime->value, 2), bits / 2);
            // With both primes at h = bits / 2 bits and their two top bits set, each is at least 3
            // × 2^(h-2), so p × q ≥ 9 × 2^(2h-4) > 2^(2h-1); for 512 bits, 9 × 2^508 > 2^511, so
            // the product never falls a bit short.
            EXPECT_EQ(mpz_tstbit(prime->value, bits / 2 - 2), 1) << "the second bit from the top";
            EXPECT_NE(mpz_fdiv_ui(prime->value, 3), 1u);
        }
        auto openSslKey = sectest::OpenSslKey(key);
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(openSslKey.get(), nullptr);
        EXPECT_EQ(EVP_PKEY_check(context), 1) << bits;
        EVP_PKEY_CTX_free(context);
    }
}

TEST(Type0Generation, RefusesSizesOutsideItsRange)
{
    // 128 and 1024 are generated in the test above; 0, 127 and 1025 lie outside that range and
    // must leave both blobs as they were filled.
    for (uint32_t bits : {0u, 127u, 1025u}) {
        for (bool strong : {false, true}) {
            PublicKeyBlob publicBlob;
            PrivateKeyBlob privateBlob;
            std::memset(&publicBlob, 0x5A, sizeof publicBlob);
            std::memset(&privateBlob, 0x5A, sizeof privateBlob);
            const uint32_t status = strong ? Type0GenerateStrongKeyPair(bits, 0, &publicBlob, &privateBlob)
                                           : Type0GenerateKeyPair(bits, 0, &publicBlob, &privateBlob);
            EXPECT_EQ(status, Type0StatusKeySize) << bits;
            const auto* bytes = reinterpret_cast<const unsigned char*>(&privateBlob);
            EXPECT_EQ(Field(bytes, sizeof privateBlob), Bytes(sizeof privateBlob, 0x5A));
            EXPECT_EQ(Field(reinterpret_cast<const unsigned char*>(&publicBlob), 260), Bytes(260, 0x5A));
        }
    }
}

TEST(Type0Primes, MillerRabinAndThePrimeSearch)
{
    sectest::SeededRandom random(17);
    // The lambda decodes the hex into digits and returns the Miller-Rabin answer, which is 0 for a
    // prime.
    const auto test = [](const char* hex) {
        Digit number[kMaxDigits] = {};
        const Bytes bytes = sectest::FromHex(hex);
        DigitsDecode(number, kMaxDigits, bytes.data(), static_cast<unsigned int>(bytes.size()));
        return Type0MillerRabin(number, DigitsSignificant(number, kMaxDigits));
    };
    EXPECT_EQ(test("7fffffffffffffffffffffffffffffff"), 0u) << "2^127 - 1";
    EXPECT_EQ(test("ffffffff00000001000000000000000000000000ffffffffffffffffffffffff"), 0u) << "the P-256 prime";
    // 561 and 41041 are Carmichael numbers, which pass the Fermat test for every coprime base but
    // are caught here.
    EXPECT_NE(test("0231"), 0u) << "561";
    EXPECT_NE(test("a051"), 0u) << "41041";
    const PrivateKeyBlob& key = sectest::GeneratedPair(512, 0).privateBlob;
    EXPECT_EQ(test(sectest::ToHex(key.modulus, 128).c_str()), 15u) << "a product of two 256-bit primes";

    const Digit e[1] = {3};
    for (int round = 0; round < 100; ++round) {
        Digit start[2], prime[2] = {};
        random.FillBytes(start, sizeof start);
        // Each search starts from a random 64-bit value in two 32-bit digits with e = 3, so the
        // result must not be congruent to 1 mod 3.
        Type0FindPrime(prime, 64, start, 2, e, 1);
        const uint64_t found = (uint64_t(prime[1]) << 32) | prime[0];
        // The result must have both top bits set, be free of the small factors 3 to 11, and keep 3
        // from dividing found - 1.
        EXPECT_GE(found, 3ull << 62);
        for (uint64_t small : {3, 5, 7, 11})
            ASSERT_NE(found % small, 0u) << found;
        ASSERT_NE((found - 1) % 3, 0u) << found;
    }
}

TEST(Type0Blocks, RawOperationsMatchOpenSsl)
{
    sectest::SeededRandom random(23);
    const sectest::Type0Pair& pair = sectest::GeneratedPair(1024, 0);
    auto openSslKey = sectest::OpenSslKey(pair.privateBlob);
    for (int round = 0; round < 100; ++round) {
        Bytes block(128);
        random.FillBytes(block.data(), block.size());
        // Clearing the top bit keeps the block below the 1024-bit modulus, whose top bit is set,
        // so both sides accept it.
        block[0] &= 0x7F;
        Bytes enciphered(128), deciphered(128);
        unsigned int length = 0;
        ASSERT_EQ(Type0PublicBlock(enciphered.data(), &length, block.data(), 128, pair.publicBlob), 0u);
        ASSERT_EQ(length, 128u);
        ASSERT_EQ(enciphered, sectest::OpenSslRawRsa(openSslKey.get(), false, block));
        ASSERT_EQ(Type0PrivateBlock(deciphered.data(), &length, block.data(), 128, pair.privateBlob), 0u);
        ASSERT_EQ(deciphered, sectest::OpenSslRawRsa(openSslKey.get(), true, block));
        // Deciphering the public result with the private key must return the original block.
        ASSERT_EQ(Type0PrivateBlock(deciphered.data(), &length, enciphered.data(), 128, pair.privateBlob), 0u);
        ASSERT_EQ(deciphered, block);
    }
    // A shorter block comes back left-filled with zero bytes to k.
    const unsigned char shortBlock[3] = {1, 2, 3};
    Bytes enciphered(128), deciphered(128);
    unsigned int length = 0;
    // The 3-byte input is read as the number 0x010203, so the round trip gives it back
    // right-aligned in 128 bytes.
    Type0PublicBlock(enciphered.data(), &length, shortBlock, 3, pair.publicBlob);
    Type0PrivateBlock(deciphered.data(), &length, enciphered.data(), 128, pair.privateBlob);
    Bytes expected(125, 0);
    expected.insert(expected.end(), shortBlock, shortBlock + 3);
    EXPECT_EQ(deciphered, expected);
}

TEST(Type0Blocks, RefusedInputsAndBlobsWriteNothing)
{
    const sectest::Type0Pair& pair = sectest::GeneratedPair(1024, 0);
    // Each refusal must leave the output at its 0xC3 fill and its length at 77.
    const auto expectRefused = [](uint32_t status, uint32_t expected, const Bytes& out, unsigned int outLength,
                                  const std::string& what) {
        EXPECT_EQ(status, expected) << what;
        EXPECT_EQ(out, Bytes(128, 0xC3)) << what;
        EXPECT_EQ(outLength, 77u) << what;
    };
    const auto runPublic = [&](const PublicKeyBlob& blob, const unsigned char* in, uint32_t expected,
                               const std::string& what) {
        Bytes out(128, 0xC3);
        unsigned int outLength = 77;
        expectRefused(Type0PublicBlock(out.data(), &outLength, in, 128, blob), expected, out, outLength, what);
    };
    const auto runPrivate = [&](const PrivateKeyBlob& blob, const unsigned char* in, uint32_t expected,
                                const std::string& what) {
        Bytes out(128, 0xC3);
        unsigned int outLength = 77;
        expectRefused(Type0PrivateBlock(out.data(), &outLength, in, 128, blob), expected, out, outLength, what);
    };
    // A block equal to n is out of range for both operations and fails with the data status.
    runPublic(pair.publicBlob, pair.publicBlob.modulus, Type0StatusData, "public block equal to n");
    runPrivate(pair.privateBlob, pair.publicBlob.modulus, Type0StatusData, "private block equal to n");

    const sectest::Type0Pair& pair1020 = sectest::GeneratedPair(1020, 0);
    Bytes high(128, 0);
    // A 1020-bit modulus is below 2^1020, and a first byte of 0x10 makes the block at least
    // 2^1020, so the block exceeds n.
    high[0] = 0x10;
    runPublic(pair1020.publicBlob, high.data(), Type0StatusData, "1020-bit key, first byte 0x10");
    runPrivate(pair1020.privateBlob, high.data(), Type0StatusData, "1020-bit key, first byte 0x10");

    const Bytes small(128, 1);
    // A bit count of 0, one above 1024, or 1000 when the modulus has 1024 bits gives the key-size
    // status.
    for (uint32_t bits : {0u, 1025u, 1000u}) {
        PublicKeyBlob publicBlob = pair.publicBlob;
        PrivateKeyBlob privateBlob = pair.privateBlob;
        publicBlob.bits = privateBlob.bits = bits;
        runPublic(publicBlob, small.data(), Type0StatusKeySize, "bits " + std::to_string(bits));
        runPrivate(privateBlob, small.data(), Type0StatusKeySize, "bits " + std::to_string(bits));
    }
    PublicKeyBlob noModulus = pair.publicBlob;
    std::memset(noModulus.modulus, 0, sizeof noModulus.modulus);
    runPublic(noModulus, small.data(), Type0StatusKeySize, "modulus 0");
    PrivateKeyBlob noPrime = pair.privateBlob;
    std::memset(noPrime.prime[0], 0, sizeof noPrime.prime[0]);
    runPrivate(noPrime, small.data(), Type0StatusKeySize, "p 0");
    PrivateKeyBlob swapped = pair.privateBlob;
    // Zeroing q's top 32 bytes and all of p except its last byte, set to 7, makes q longer than p.
    std::memset(swapped.prime[1], 0, 32);
    std::memset(swapped.prime[0], 0, 63);
    swapped.prime[0][63] = 7;
    runPrivate(swapped, small.data(), Type0StatusKeySize, "q longer than p");
}

TEST(Type0Random, DrawShapes)
{
    sectest::SeededRandom random(5);
    for (int round = 0; round < 200; ++round) {
        const unsigned int bits = 8 + random.Below(200);
        Digit number[kMaxDigits] = {};
        Type0RandomBits(number, bits);
        // Each draw has exactly bits bits, has bit bits - 2 clear, and is odd.
        ASSERT_EQ(DigitsBits(number, kMaxDigits), bits);
        ASSERT_EQ((number[(bits - 2) / 32] >> ((bits - 2) % 32)) & 1, 0u) << "bit bits - 2 is clear";
        ASSERT_EQ(number[0] & 1, 1u);

        const uint32_t limit = random.Below(300);
        ASSERT_LE(Type0RandomUpTo(limit), limit);
    }
    Digit digits[33];
    std::memset(digits, 0xEE, sizeof digits);
    // 33 digits are refused with 1 and nothing is written; 32 digits succeed, with every byte from
    // 1 to 255.
    EXPECT_EQ(Type0RandomDigits(digits, 33), 1);
    EXPECT_EQ(digits[0], 0xEEEEEEEEu);
    EXPECT_EQ(Type0RandomDigits(digits, 32), 0);
    for (unsigned int i = 0; i < 32; ++i) {
        for (int shift = 0; shift < 32; shift += 8)
            ASSERT_NE((digits[i] >> shift) & 0xFF, 0u) << "bytes are 1 to 255";
    }
}

} // namespace

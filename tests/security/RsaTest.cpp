// Type-1 RSA: raw operations and paddings against libcrypto on the same
// keys and the published PKCS#1 v1.5 vectors, generation and the key
// check, blobs, packed numbers and the type-1 face.

#include "EcTestSupport.h"
#include "RsaKeys.h"
#include "security/PackedBigNum.h"
#include "security/Type1.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <sstream>

namespace {

using namespace nuvsecurity;
using sectest::Bytes;
using sectest::Number;

using sectest::RsaPair;

// The first call for each size generates or loads its key, and later calls return the cached
// pairs, so every test that uses this sees the same four keys.
std::vector<RsaPair*> AllPairs()
{
    return {&sectest::GeneratedRsa(512), &sectest::GeneratedRsa(1024), &sectest::GeneratedRsa(2048),
            &sectest::FixtureRsa4096()};
}

// libcrypto's raw operation under a padding: encrypt, decrypt, sign or
// verify-recover.
Bytes Ssl(EVP_PKEY* key, int (*init)(EVP_PKEY_CTX*),
          int (*run)(EVP_PKEY_CTX*, unsigned char*, size_t*, const unsigned char*, size_t), int padding,
          const Bytes& in)
{
    // A fresh context for each call, with the padding set after init. The output buffer is
    // EVP_PKEY_get_size bytes, which is k for these keys.
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key, nullptr);
    EXPECT_EQ(init(context), 1);
    EXPECT_EQ(EVP_PKEY_CTX_set_rsa_padding(context, padding), 1);
    Bytes out(size_t(EVP_PKEY_get_size(key)));
    size_t length = out.size();
    const int status = run(context, out.data(), &length, in.data(), in.size());
    EVP_PKEY_CTX_free(context);
    // A refusal becomes an empty vector, the same as a refusal by Ours, so both sides compare
    // equal when both refuse.
    if (status != 1)
        return {};
    out.resize(length);
    return out;
}

// A random k-byte block below n (its first byte is zero).
Bytes RandomBlock(sectest::SeededRandom& random, int32_t k)
{
    Bytes block(static_cast<size_t>(k));
    random.FillBytes(block.data(), block.size());
    // With a zero first byte the block is below 2^(8(k-1)), and n, whose top byte is nonzero, is
    // at least that. For a 512-bit key k = 64, so the block is below 2^504 ≤ n.
    block[0] = 0;
    return block;
}

using Raw = int32_t (*)(int32_t, const unsigned char*, unsigned char*, const RsaKey*, int32_t);

Bytes Ours(Raw raw, const RsaKey& key, const Bytes& in, int32_t padding)
{
    // The buffer is larger than k for every key used here; the 4096-bit key needs 512 bytes.
    Bytes out(1056);
    const int32_t length = raw(int32_t(in.size()), in.data(), out.data(), &key, padding);
    // A negative length is the operation's refusal.
    if (length < 0)
        return {};
    out.resize(size_t(length));
    return out;
}

// Fits RsaPublicEncrypt, which also takes a random pool, to the Raw signature so that Ours can run
// it. Each call gets a fresh default RandPool.
int32_t PublicEncrypt(int32_t flen, const unsigned char* from, unsigned char* to, const RsaKey* key, int32_t padding)
{
    RandPool pool{};
    return RsaPublicEncrypt(flen, from, to, key, padding, pool);
}

TEST(RsaRaw, NoPaddingAndSignaturesAgreeWithLibcrypto)
{
    sectest::SeededRandom random(110);
    for (RsaPair* pair : AllPairs()) {
        const int32_t k = pair->k();
        // Labels each failure with the key's byte length k.
        SCOPED_TRACE(k);
        for (int round = 0; round < 3; ++round) {
            const Bytes block = RandomBlock(random, k);
            // Each of the four raw operations is checked against libcrypto's matching EVP call on
            // the same block below n.
            EXPECT_EQ(Ours(PublicEncrypt, pair->key, block, RsaNoPadding),
                      Ssl(pair->ssl, EVP_PKEY_encrypt_init, EVP_PKEY_encrypt, RSA_NO_PADDING, block));
            EXPECT_EQ(Ours(RsaPrivateEncrypt, pair->key, block, RsaNoPadding),
                      Ssl(pair->ssl, EVP_PKEY_sign_init, EVP_PKEY_sign, RSA_NO_PADDING, block));
            EXPECT_EQ(Ours(RsaPrivateDecrypt, pair->key, block, RsaNoPadding),
                      Ssl(pair->ssl, EVP_PKEY_decrypt_init, EVP_PKEY_decrypt, RSA_NO_PADDING, block));
            EXPECT_EQ(Ours(RsaPublicDecrypt, pair->key, block, RsaNoPadding),
                      Ssl(pair->ssl, EVP_PKEY_verify_recover_init, EVP_PKEY_verify_recover, RSA_NO_PADDING, block));

            // PKCS#1 type 1 is a signature without a digest; it recovers.
            const Bytes data(block.begin() + 1, block.begin() + 1 + random.Below(uint32_t(k - 11)));
            // Type-1 padding uses no random bytes, so the two signatures must match byte for byte.
            const Bytes signature = Ours(RsaPrivateEncrypt, pair->key, data, RsaPkcs1Padding);
            EXPECT_EQ(signature, Ssl(pair->ssl, EVP_PKEY_sign_init, EVP_PKEY_sign, RSA_PKCS1_PADDING, data));
            EXPECT_EQ(Ours(RsaPublicDecrypt, pair->key, signature, RsaPkcs1Padding), data);

            // The text padding is no padding of the text and zero bytes.
            Bytes text(size_t(random.Below(uint32_t(k)) + 1));
            for (unsigned char& byte : text)
                byte = static_cast<unsigned char>(random.Below(127) + 1);
            Bytes filled = text;
            // Pads with zeros on the right to exactly k bytes, the length that no padding
            // requires.
            filled.resize(size_t(k), 0);
            EXPECT_EQ(Ours(RsaPrivateEncrypt, pair->key, text, RsaTextPadding),
                      Ours(RsaPrivateEncrypt, pair->key, filled, RsaNoPadding));
            // Decrypting under text padding gives the text back without the trailing zeros.
            EXPECT_EQ(Ours(RsaPublicDecrypt, pair->key, Ours(RsaPrivateEncrypt, pair->key, text, RsaTextPadding),
                           RsaTextPadding),
                      text);
        }
    }
}

// Our block-type-2 ciphertexts open in libcrypto and show the layout.
TEST(RsaRaw, Pkcs1EncryptionOpensInLibcrypto)
{
    sectest::SeededRandom random(2);
    RsaPair& pair = sectest::GeneratedRsa(1024);
    const int32_t k = pair.k();
    // The lengths run from empty to k-11, the most type 2 allows; with k = 128 that is 117 bytes.
    for (const int32_t length : {0, 1, 20, k - 11}) {
        Bytes message(static_cast<size_t>(length));
        random.FillBytes(message.data(), message.size());
        const Bytes cipher = Ours(PublicEncrypt, pair.key, message, RsaPkcs1Padding);
        ASSERT_EQ(int32_t(cipher.size()), k);
        EXPECT_EQ(Ssl(pair.ssl, EVP_PKEY_decrypt_init, EVP_PKEY_decrypt, RSA_PKCS1_PADDING, cipher), message);
        // Opening without padding shows the layout. For k = 128 and a 20-byte message: 00 02,
        // nonzero bytes at 2..106, a zero at 107 and the message at 108..127.
        const Bytes opened = Ours(RsaPrivateDecrypt, pair.key, cipher, RsaNoPadding);
        ASSERT_EQ(int32_t(opened.size()), k);
        EXPECT_EQ(opened[0], 0);
        EXPECT_EQ(opened[1], 2);
        for (int32_t i = 2; i < k - 1 - length; ++i)
            EXPECT_NE(opened[size_t(i)], 0) << i;
        EXPECT_EQ(opened[size_t(k - 1 - length)], 0);
        EXPECT_EQ(Bytes(opened.end() - length, opened.end()), message);
        EXPECT_EQ(Ours(RsaPrivateDecrypt, pair.key, cipher, RsaPkcs1Padding), message);
    }
    // k-10 bytes is one over the limit, so encryption refuses and Ours gives an empty vector.
    EXPECT_TRUE(Ours(PublicEncrypt, pair.key, Bytes(size_t(k - 10), 1), RsaPkcs1Padding).empty());
}

// The published PKCS#1 v1.5 encryption vectors decrypt to their messages.
TEST(RsaRaw, PublishedPkcs1VectorsDecrypt)
{
    std::istringstream in(sectest::ReadText(sectest::VectorPath("asymmetric/RSA/pkcs1v15crypt-vectors.txt")));
    std::vector<std::pair<std::string, std::string>> fields;
    // A "# Name:" line (but not "# Example") opens a field. Hex lines after it are appended to
    // that field with their spaces removed.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // rfind at position 0 only tests whether the line starts with the prefix.
        if (line.rfind("# ", 0) == 0 && line.find(':') != std::string::npos && line.rfind("# Example", 0) != 0)
            fields.emplace_back(line.substr(2, line.find(':') - 2), "");
        else if (!line.empty() && line[0] != '#' && line[0] != '=' && !fields.empty() && std::isxdigit(line[0]))
            for (char c : line)
                if (c != ' ')
                    fields.back().second += c;
    }
    std::unique_ptr<RsaPair> pair;
    // The first "Modulus" of a key is the public key's; it starts a new pair and sets inPrivate.
    // The public "Exponent" that follows is skipped because slot is still 0. The private key's
    // fields then fill slots 0 to 7, and "Coefficient" ends the key.
    bool inPrivate = false;
    int slot = 0, decrypted = 0;
    std::string message;
    const std::map<std::string, int> privateSlots = {{"Modulus", 0},          {"Public exponent", 1},
                                                     {"Exponent", 2},         {"Prime 1", 3},
                                                     {"Prime 2", 4},          {"Prime exponent 1", 5},
                                                     {"Prime exponent 2", 6}, {"Coefficient", 7}};
    for (const auto& [name, hex] : fields) {
        if (name == "Modulus" && !inPrivate) {
            pair = std::make_unique<RsaPair>();
            inPrivate = true;
            slot = 0;
            continue;
        }
        if (inPrivate && name == "Exponent" && slot == 0)
            continue; // the public key's exponent
        if (inPrivate && privateSlots.count(name) != 0) {
            // slot becomes nonzero after the private "Modulus", so the later private "Exponent"
            // lands in slot 2 and is not skipped.
            slot = privateSlots.at(name) + 1;
            pair->numbers[privateSlots.at(name)] = Number::Hex(hex);
            if (name == "Coefficient")
                inPrivate = false;
            continue;
        }
        // The message is kept as hex and compared with the hex of each decryption that follows it.
        if (name == "Message")
            message = hex;
        if (name == "Encryption") {
            const Bytes cipher = sectest::FromHex(hex);
            EXPECT_EQ(sectest::ToHex(Ours(RsaPrivateDecrypt, pair->key, cipher, RsaPkcs1Padding)), message)
                << BigNumNumBits(pair->key.modulus) << " bits";
            ++decrypted;
        }
    }
    // Counts the decryptions, so a parse that drops keys or fields fails here.
    EXPECT_EQ(decrypted, 300);
}

TEST(RsaRaw, RefusedInputs)
{
    RsaPair& pair = sectest::GeneratedRsa(512);
    const int32_t k = pair.k();
    // 64 bytes is k for the 512-bit key.
    unsigned char out[64];
    const Bytes block(size_t(k), 1);
    // Paddings and their checks.
    const auto unpadType1 = [&](Bytes bytes) {
        return UnpadPkcs1Type1(out, k, bytes.data(), int32_t(bytes.size()), k);
    };
    // A block of k-1 bytes without its leading zero: type 01, FF bytes, a zero separator, then
    // "ab", so unpadding yields 2 bytes.
    Bytes good = sectest::HeadThenFill({0x01}, size_t(k - 1), 0xFF);
    std::copy_n("\0ab", 3, good.end() - 3);
    EXPECT_EQ(unpadType1(good), 2);
    // Only seven FF bytes come before the zero, fewer than the eight PKCS#1 v1.5 requires.
    const Bytes seven = sectest::HeadThenFill({0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}, size_t(k - 1), 'x');
    EXPECT_EQ(unpadType1(seven), -1) << "7 × FF";
    Bytes noSeparator = good;
    // Everything after the type byte is FF, so no zero separator is found.
    std::fill(noSeparator.begin() + 1, noSeparator.end(), 0xFF);
    EXPECT_EQ(unpadType1(noSeparator), -1) << "no separator";
    Bytes wrongType = good;
    wrongType[0] = 2;
    EXPECT_EQ(unpadType1(wrongType), -1) << "block type";
    // The same well-formed block is refused when read as block type 2.
    EXPECT_EQ(UnpadPkcs1Type2(out, k, good.data(), int32_t(good.size()), k), -1) << "type 1 as type 2";

    // Without padding the input must be exactly k bytes long.
    EXPECT_EQ(Ours(PublicEncrypt, pair.key, Bytes(size_t(k - 1), 1), RsaNoPadding).size(), 0u) << "L != k";
    EXPECT_EQ(Ours(RsaPrivateDecrypt, pair.key, Bytes(size_t(k + 1), 0), RsaNoPadding).size(), 0u) << "flen > k";
    Bytes modulus(static_cast<size_t>(k));
    // The modulus itself is an input equal to n, which both operations refuse.
    BigNumToBytes(pair.key.modulus, modulus.data());
    EXPECT_EQ(Ours(RsaPrivateDecrypt, pair.key, modulus, RsaNoPadding).size(), 0u) << "input = n";
    EXPECT_EQ(Ours(RsaPublicDecrypt, pair.key, modulus, RsaNoPadding).size(), 0u) << "input = n";
    // 7 is not a padding the operations know.
    EXPECT_EQ(Ours(PublicEncrypt, pair.key, block, 7).size(), 0u) << "unknown padding";
    EXPECT_EQ(Ours(PublicEncrypt, pair.key, Bytes{'a', 0, 'b'}, RsaTextPadding).size(), 0u) << "zero byte in text";
    // k+1 bytes of text do not fit a k-byte block.
    EXPECT_EQ(Ours(RsaPrivateEncrypt, pair.key, Bytes(size_t(k + 1), 1), RsaTextPadding).size(), 0u);

    RsaKey cached = pair.key;
    // A key that asks for either cache flag is refused by both operations.
    cached.flags = RsaFlagCachePublic;
    EXPECT_EQ(Ours(PublicEncrypt, cached, block, RsaNoPadding).size(), 0u) << "cache requested";
    cached.flags = RsaFlagCachePrivate;
    EXPECT_EQ(Ours(RsaPrivateEncrypt, cached, block, RsaNoPadding).size(), 0u) << "cache requested";
    // Without CRT values the private operation is f^d mod n, and
    // unmarked secrets give the same results.
    RsaKey plain = pair.key;
    // A null prime1 takes the private operation off the CRT path, and its result must still equal
    // the full key's.
    plain.prime1 = nullptr;
    RsaKey unmarked = pair.key;
    unmarked.flags = RsaFlagNoConstTime;
    const Bytes expected = Ours(RsaPrivateEncrypt, pair.key, block, RsaNoPadding);
    EXPECT_EQ(Ours(RsaPrivateEncrypt, plain, block, RsaNoPadding), expected);
    EXPECT_EQ(Ours(RsaPrivateEncrypt, unmarked, block, RsaNoPadding), expected);
    // With RsaFlagExternalKey and no prime1, the private operation refuses.
    plain.flags = RsaFlagExternalKey;
    EXPECT_EQ(Ours(RsaPrivateEncrypt, plain, block, RsaNoPadding).size(), 0u) << "CRT without its values";
    // A wrong CRT value is caught by re-encryption and the result holds.
    RsaPair faulty;
    // Only the numbers are copied, so faulty.key points at faulty's own numbers and the cached
    // pair stays intact. Slot 5 is the first CRT exponent.
    for (int i = 0; i < 8; ++i)
        faulty.numbers[i] = pair.numbers[i];
    BigNumAddWord(&faulty.numbers[5], 2);
    EXPECT_EQ(Ours(RsaPrivateEncrypt, faulty.key, block, RsaNoPadding), expected);
}

TEST(RsaGeneration, KeysPassBothChecks)
{
    for (const int32_t bits : {512, 1024, 2048}) {
        SCOPED_TRACE(bits);
        RsaPair& pair = sectest::GeneratedRsa(bits);
        // "10001" is 65537, the public exponent.
        EXPECT_EQ(sectest::HexOf(*pair.key.publicExponent), "10001");
        // Generation orders the primes so that p > q.
        EXPECT_GT(BigNumCompare(pair.key.prime1, pair.key.prime2), 0);
        EXPECT_EQ(BigNumNumBits(pair.key.modulus), bits);
        EXPECT_EQ(RsaCheckKey(&pair.key), 1);
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(pair.ssl, nullptr);
        // libcrypto's own check must also accept the same key.
        EXPECT_EQ(EVP_PKEY_check(context), 1);
        EVP_PKEY_CTX_free(context);
        // Slot 0 (n) and slot 2 (d) are each raised by 2, which keeps them odd, and RsaCheckKey
        // must reject both.
        for (const int slot : {0, 2}) {
            RsaPair broken;
            for (int i = 0; i < 8; ++i)
                broken.numbers[i] = pair.numbers[i];
            BigNumAddWord(&broken.numbers[slot], 2);
            EXPECT_EQ(RsaCheckKey(&broken.key), 0) << "slot " << slot << " + 2";
        }
    }
    // With a null pool generation returns 0.
    EXPECT_EQ(RsaGenerateKey(&sectest::GeneratedRsa(512).key, 512, nullptr, nullptr), 0) << "no pool";
}

TEST(PackedBigNum, FormAndBounds)
{
    unsigned char buffer[16];
    int32_t length = 0;
    // The bytes are one byte of limb count, one byte of sign, then 8-byte little-endian limbs;
    // 0x0102 packs as 01 00 02 01 00…, 10 bytes in all.
    ASSERT_EQ(PackBigNum(buffer, &length, 16, Number::Of(0x0102)), 0);
    EXPECT_EQ(sectest::ToHex(buffer, size_t(length)), "01000201000000000000");
    std::memset(buffer, 0xAA, sizeof buffer);
    // A capacity of 9 is one short of the 10 bytes needed; the 0xAA fill shows nothing was
    // written.
    EXPECT_EQ(PackBigNum(buffer, &length, 9, Number::Of(0x0102)), 1);
    EXPECT_EQ(buffer[0], 0xAA) << "nothing written";
    // Zero is refused.
    EXPECT_EQ(PackBigNum(buffer, &length, 16, Number::Of(int64_t(0))), 1);

    Number value = Number::Of(5);
    int32_t consumed = 0;
    const auto unpack = [&](Bytes bytes, int32_t maxLimbs) {
        return UnpackBigNum(&value, &consumed, bytes.data(), int32_t(bytes.size()), maxLimbs);
    };
    // maxLimbs of 1 admits exactly the one limb given.
    EXPECT_EQ(unpack(sectest::FromHex("01000201000000000000"), 1), 0);
    EXPECT_EQ(sectest::HexOf(value), "102");
    EXPECT_EQ(consumed, 10);
    // Eight bytes, two short of the 10 the header promises.
    EXPECT_EQ(unpack(sectest::FromHex("0100020100000000"), 1), 1) << "short";
    EXPECT_EQ(unpack(sectest::FromHex("00000201000000000000"), 1), 1) << "used 0";
    EXPECT_EQ(unpack(sectest::FromHex("01000000000000000000"), 1), 1) << "zero";
    // Two limbs whose top limb is zero are refused.
    EXPECT_EQ(unpack(sectest::FromHex("0200020100000000000000000000000000000000"), 2), 1) << "top limb zero";
    // Two limbs against a limit of one.
    EXPECT_EQ(unpack(sectest::FromHex("0200020100000000000000000000000000000001"), 1), 1) << "too long";
    EXPECT_EQ(unpack(sectest::FromHex("01010201000000000000"), 1), 1) << "negative";
    // The buffer holds all 133 claimed limbs and maxLimbs allows 200, yet unpacking is refused, so
    // the limb count has a bound of its own.
    Bytes huge(2 + 8 * 133, 1);
    huge[0] = 133;
    huge[1] = 0;
    EXPECT_EQ(unpack(huge, 200), 1) << "used 133";
    // Every refused unpack left value as the first call set it.
    EXPECT_EQ(sectest::HexOf(value), "102") << "unchanged";
}

TEST(Type1Blobs, SizesAndDecoding)
{
    // The rows fit one leading byte plus packed numbers of two header bytes and 8-byte limbs. At
    // 1024 bits: public 1 + (2+128) + (2+8) = 141; private adds d at 130 and five numbers at 66,
    // giving 601.
    const uint32_t expected[][3] = {{128, 29, 97},    {256, 45, 169},    {512, 77, 313},   {768, 109, 457},
                                    {1024, 141, 601}, {2048, 269, 1177}, {4096, 525, 2329}};
    for (const auto& row : expected) {
        uint32_t privateSize = 0, publicSize = 0;
        EXPECT_EQ(Type1KeyBlobSizes(row[0], &privateSize, &publicSize), 0);
        EXPECT_EQ(publicSize, row[1]) << row[0];
        EXPECT_EQ(privateSize, row[2]) << row[0];
    }
    // Null output pointers are refused.
    EXPECT_EQ(Type1KeyBlobSizes(1024, nullptr, nullptr), 1);

    RsaPair& pair = sectest::GeneratedRsa(1024);
    unsigned char publicBlob[141], privateBlob[601];
    uint32_t publicLength = 0, privateLength = 0;
    ASSERT_EQ(Type1EncodePublicKey(&pair.key, 4, publicBlob, sizeof publicBlob, &publicLength), 0);
    ASSERT_EQ(Type1EncodePrivateKey(&pair.key, 4, privateBlob, sizeof privateBlob, &privateLength), 0);
    RsaPair decoded;
    uint32_t bits = 0;
    ASSERT_EQ(Type1DecodePrivateKey(&decoded.key, &bits, privateBlob, privateLength), 0);
    EXPECT_EQ(bits, 1024u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sectest::HexOf(decoded.numbers[i]), sectest::HexOf(pair.numbers[i])) << i;
    // Every proper prefix fails; a heap copy of exactly that length lets
    // the sanitizer catch any read past it.
    for (uint32_t length = 0; length < privateLength; ++length) {
        std::unique_ptr<unsigned char[]> copy(new unsigned char[length + 1]);
        std::memcpy(copy.get(), privateBlob, length);
        EXPECT_EQ(Type1DecodePrivateKey(&decoded.key, &bits, copy.get(), length), 1u) << length;
    }
    // The public prefixes are read from the stack array itself.
    for (uint32_t length = 0; length < publicLength; ++length)
        EXPECT_EQ(Type1DecodePublicKey(&decoded.key, &bits, publicBlob, length), 1u) << length;
    Bytes index7(publicBlob, publicBlob + publicLength);
    // Changing the leading byte from 4 to 7 makes decoding refuse.
    index7[0] = 7;
    EXPECT_EQ(Type1DecodePublicKey(&decoded.key, &bits, index7.data(), uint32_t(index7.size())), 1u);
    // A 1024-bit blob whose modulus claims 17 limbs.
    const Bytes longer = sectest::HeadThenFill({4, 17, 0}, 2 + 1 + 8 * 17 + 10, 1);
    EXPECT_EQ(Type1DecodePublicKey(&decoded.key, &bits, longer.data(), uint32_t(longer.size())), 1u);
}

TEST(Type1Face, GenerateEncryptDecryptAndCheck)
{
    unsigned char publicBlob[141], privateBlob[601], otherPublic[141], otherPrivate[601];
    // The buffers are sized from the 1024-bit row: 141 public and 601 private bytes.
    ASSERT_EQ(Type1GenerateKeyPair(1024, 0, publicBlob, 141, privateBlob, 601), 0u);
    ASSERT_EQ(Type1GenerateKeyPair(1024, 0, otherPublic, 141, otherPrivate, 601), 0u);
    unsigned char untouched[140] = {};
    EXPECT_EQ(Type1GenerateKeyPair(1024, 0, untouched, 140, privateBlob, 601), 1u);
    // 1000 bits has no row among the blob sizes, so generation refuses.
    EXPECT_EQ(Type1GenerateKeyPair(1000, 0, publicBlob, 141, privateBlob, 601), 1u);
    EXPECT_EQ(std::count(untouched, untouched + 140, 0), 140);

    // The pair still checks even though both refused calls above were given these blobs.
    EXPECT_EQ(Type1CheckKeyPair(privateBlob, 601, publicBlob, 141), 0u);
    EXPECT_EQ(Type1CheckKeyPair(privateBlob, 601, otherPublic, 141), 1u) << "another key's public blob";
    Bytes changedE(publicBlob, publicBlob + 141);
    changedE[1 + 2 + 128 + 2] ^= 2; // e's lowest byte: 65537 becomes 65539
    EXPECT_EQ(Type1CheckKeyPair(privateBlob, 601, changedE.data(), 141), 1u) << "another e";

    uint32_t size = 0;
    // Output comes in whole 128-byte chunks, so 200 bytes need two chunks, 256 bytes.
    EXPECT_EQ(Type1CipherSize(publicBlob, 141, &size, 200), 0u);
    EXPECT_EQ(size, 256u);
    EXPECT_EQ(Type1CipherSize(publicBlob, 141, &size, 0), 1u);

    sectest::SeededRandom random(7);
    // The lengths straddle the 128-byte chunk size: one under, exact, one over and several chunks.
    for (const uint32_t length : {1u, 127u, 128u, 129u, 300u}) {
        Bytes text(length);
        // A chunk whose first byte is at most 0x7F is below any 1024-bit modulus, whose top byte
        // is at least 0x80.
        for (unsigned char& byte : text)
            byte = static_cast<unsigned char>(random.Below(127) + 1);
        // The status is ignored; only size is used, to size both buffers.
        Type1CipherSize(publicBlob, 141, &size, int32_t(length));
        Bytes cipher(size), plain(size);
        uint32_t cipherLength = 0, plainLength = 0;
        ASSERT_EQ(Type1PublicEncrypt(cipher.data(), &cipherLength, text.data(), length, publicBlob, 141), 0u);
        EXPECT_EQ(cipherLength, size);
        ASSERT_EQ(Type1PrivateDecrypt(plain.data(), &plainLength, cipher.data(), cipherLength, privateBlob, 601), 0u);
        EXPECT_EQ(Bytes(plain.begin(), plain.begin() + plainLength), text) << length;
        ASSERT_EQ(Type1PrivateEncrypt(cipher.data(), &cipherLength, text.data(), length, privateBlob, 601), 0u);
        ASSERT_EQ(Type1PublicDecrypt(plain.data(), &plainLength, cipher.data(), cipherLength, publicBlob, 141), 0u);
        EXPECT_EQ(Bytes(plain.begin(), plain.begin() + plainLength), text) << length;
        // A cipher one byte short of whole blocks is refused.
        EXPECT_EQ(Type1PublicDecrypt(plain.data(), &plainLength, cipher.data(), cipherLength - 1, publicBlob, 141), 1u)
            << "not whole blocks";
    }
    // Starting at 99 shows that the empty decryption below sets the length to 0.
    uint32_t outLength = 99;
    unsigned char out[128];
    const Bytes high(128, 0xFF);
    // 128 bytes of FF form a chunk at or above n and are refused.
    EXPECT_EQ(Type1PublicEncrypt(out, &outLength, high.data(), 128, publicBlob, 141), 1u) << "a chunk above n";
    // An empty message is refused by encryption, while an empty decryption succeeds with length 0.
    EXPECT_EQ(Type1PublicEncrypt(out, &outLength, out, 0, publicBlob, 141), 1u) << "empty message";
    EXPECT_EQ(Type1PrivateDecrypt(out, &outLength, out, 0, privateBlob, 601), 0u);
    EXPECT_EQ(outLength, 0u);
    // A private blob passed where a public blob belongs is refused.
    EXPECT_EQ(Type1PublicEncrypt(out, &outLength, publicBlob, 141, privateBlob, 601), 1u) << "private as public";
}

} // namespace

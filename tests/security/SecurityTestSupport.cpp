/*
 * Shared helpers for the security tests: hex conversion, paths and parsing of vector and fixture
 * files, and a reproducible random source that installs itself as the base library's source while
 * it lives. It also captures standard error under a substituted parent process id, builds
 * libcrypto keys from parameters, and checks that a refused block operation leaves its buffer
 * alone. A factor read from the environment scales the fuzz rounds, and GMP numbers convert to and
 * from digit arrays and big-endian bytes. Each helper stands on its own; the random source and the
 * seams stay installed only through their scoped objects.
 */
#include "SecurityTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <pthread.h>
#include <sstream>

namespace sectest {

Bytes FromHex(std::string_view hex)
{
    // OR-ing 0x20 folds upper case into lower, so 'A' (0x41) becomes 'a' and maps to 10. An odd
    // trailing character is dropped by the size / 2.
    const auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    Bytes bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
    return bytes;
}

Bytes HeadThenFill(std::initializer_list<unsigned char> head, size_t size, unsigned char fill)
{
    Bytes bytes(size, fill);
    // The vector already has its full size, so the head only overwrites its first bytes.
    std::copy(head.begin(), head.end(), bytes.begin());
    return bytes;
}

std::string ToHex(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < count; ++i) {
        // High nibble first, so 0xAB gives "ab".
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

std::string VectorPath(const std::string& relative) { return std::string(QELMAR_CRYPTO_VECTORS) + "/" + relative; }

std::string FixturePath(const std::string& name) { return std::string(QELMAR_SECURITY_FIXTURES) + "/" + name; }

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // EXPECT rather than ASSERT, so an unreadable file fails the test and the function returns
    // empty text.
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::map<std::string, std::string>> ReadRecords(const std::string& path)
{
    std::vector<std::map<std::string, std::string>> records;
    std::istringstream in(ReadText(path));
    std::map<std::string, std::string> current;
    std::string section;
    std::string line;
    const auto flush = [&] {
        // Blank lines in a row add nothing; each record that is kept is tagged with the current
        // section.
        if (!current.empty()) {
            current["section"] = section;
            records.push_back(std::move(current));
        }
        current.clear();
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty()) {
            flush();
            continue;
        }
        if (line[0] == '#')
            continue;
        // Curve sections; the sub-headings of a curve ("[B.4.2 ...]") keep it.
        if (line[0] == '[') {
            flush();
            const std::string name = line.substr(1, line.find(']') - 1);
            // "P-256,SHA-1" has '-' at index 1 and becomes the section, while "B.4.2 ..." does not
            // and keeps the section it follows.
            if (name.size() >= 5 && name[1] == '-')
                section = name;
            continue;
        }
        const size_t equals = line.find(" = ");
        // Only lines holding " = " become fields, and a repeated key keeps its last value.
        if (equals != std::string::npos)
            current[line.substr(0, equals)] = line.substr(equals + 3);
    }
    flush();
    return records;
}

SeededRandom::SeededRandom(uint64_t seed) : state_(seed) {}

uint64_t SeededRandom::Next()
{
    // The state grows by a fixed step on each call, so the same seed always gives the same stream.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void SeededRandom::FillBytes(void* bytes, std::size_t count)
{
    auto* out = static_cast<unsigned char*>(bytes);
    // Each byte costs one Next call and keeps only its low 8 bits.
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(Next());
}

namespace {

class ParentSeams : public nuvbase::Seams {
public:
    explicit ParentSeams(pid_t parent) : parent_(parent) {}
    pid_t ParentProcessId() const override { return parent_; }

private:
    pid_t parent_;
};

} // namespace

std::string StderrUnderParent(pid_t parent, const std::function<void()>& action)
{
    ParentSeams seams(parent);
    // The seams stay installed until the function returns, which covers the action and the
    // capture.
    nuvbase::ScopedSeams scope(seams);
    ::testing::internal::CaptureStderr();
    action();
    return ::testing::internal::GetCapturedStderr();
}

std::string VerifyLine(const char* file, int line, const char* condition)
{
    char text[512];
    std::snprintf(text, sizeof text, "THREAD[%p]VERIFY: \tFILE:%s LINE:%d EXCEPTION: %s\n",
                  reinterpret_cast<void*>(pthread_self()), file, line, condition);
    return text;
}

EVP_PKEY* KeyFromParams(const char* type, OSSL_PARAM_BLD* builder)
{
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(builder);
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr);
    EVP_PKEY* key = nullptr;
    EXPECT_EQ(EVP_PKEY_fromdata_init(context), 1);
    // On refusal key stays null; the context, the parameters and the caller's builder are freed
    // either way.
    EXPECT_EQ(EVP_PKEY_fromdata(context, &key, EVP_PKEY_KEYPAIR, params), 1);
    EVP_PKEY_CTX_free(context);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(builder);
    return key;
}

int32_t RunKeepingOnFailure(Bytes& buffer, const std::function<int32_t(unsigned char*)>& operation)
{
    // A copy is taken first, so a refusal can be compared against the buffer's earlier bytes.
    const Bytes before = buffer;
    const int32_t result = operation(buffer.data());
    if (result == -1) {
        EXPECT_EQ(buffer, before) << "a refused operation changed the buffer";
    }
    return result;
}

int FuzzRounds(int rounds)
{
    const char* factor = std::getenv("QELMAR_FUZZ_FACTOR");
    // A missing factor, or one of 1 or less, leaves the rounds as they are.
    const int multiplier = factor != nullptr ? std::atoi(factor) : 1;
    return multiplier > 1 ? rounds * multiplier : rounds;
}

void ToMpz(mpz_t out, const nuvsecurity::Digit* digits, unsigned int count)
{
    // Order -1 reads the least significant digit first, and endian 0 reads each digit in native
    // byte order.
    mpz_import(out, count, -1, sizeof(nuvsecurity::Digit), 0, 0, digits);
}

void FromMpz(nuvsecurity::Digit* digits, unsigned int count, const mpz_t value)
{
    std::memset(digits, 0, count * sizeof(nuvsecurity::Digit));
    size_t written = 0;
    // The export buffer holds every digit of the value, and only count digits are copied back, so
    // higher digits are dropped. A zero value exports nothing and leaves the zeros from memset.
    std::vector<nuvsecurity::Digit> all(mpz_sizeinbase(value, 2) / 32 + 2);
    mpz_export(all.data(), &written, -1, sizeof(nuvsecurity::Digit), 0, 0, value);
    std::memcpy(digits, all.data(), std::min<size_t>(written, count) * sizeof(nuvsecurity::Digit));
}

// Order 1 with one-byte words reads the bytes as big-endian.
void MpzFromBytes(mpz_t out, const unsigned char* bytes, size_t count) { mpz_import(out, count, 1, 1, 0, 0, bytes); }

} // namespace sectest

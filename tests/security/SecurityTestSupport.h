#pragma once

#include "base/RandomSource.h"
#include "base/Seams.h"
#include "security/Digits.h"

#include <cstdint>
#include <functional>
#include <gmp.h>
#include <initializer_list>
#include <map>
#include <openssl/types.h>
#include <string>
#include <string_view>
#include <vector>

namespace sectest {

using Bytes = std::vector<unsigned char>;

Bytes FromHex(std::string_view hex);
// head, then fill bytes up to size bytes in all. Built at its full size:
// growing a short vector trips GCC 12's false bounds warning at -O3.
Bytes HeadThenFill(std::initializer_list<unsigned char> head, size_t size, unsigned char fill);
std::string ToHex(const unsigned char* bytes, size_t count);
inline std::string ToHex(const Bytes& bytes) { return ToHex(bytes.data(), bytes.size()); }

// A file of the published vectors, or of our own fixtures.
std::string VectorPath(const std::string& relative);
std::string FixturePath(const std::string& name);
std::string ReadText(const std::string& path);

// "Key = Value" records (NIST .rsp and the RFC 1321 file), one per blank-line
// separated group; "#" lines are skipped. A record holds the curve section
// it sits in ("[P-256,SHA-1]") under the key "section", "" before any.
std::vector<std::map<std::string, std::string>> ReadRecords(const std::string& path);

// A reproducible stream of random bytes (SplitMix64), installed as the base
// library's source for the life of the object.
class SeededRandom : public nuvbase::RandomSource {
public:
    explicit SeededRandom(uint64_t seed);
    void FillBytes(void* bytes, std::size_t count) override;
    uint64_t Next();
    uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(Next() % bound); }

private:
    uint64_t state_;
    nuvbase::ScopedRandomSource scope_{*this};
};

// What standard error receives while action runs under the given parent id.
std::string StderrUnderParent(pid_t parent, const std::function<void()>& action);
// "THREAD[<this thread>]VERIFY: \tFILE:<file> LINE:<line> EXCEPTION: <condition>\n"
std::string VerifyLine(const char* file, int line, const char* condition);

// libcrypto's key pair of a type ("RSA", "EC") from the parameters in
// builder, which it frees; none when libcrypto refuses them.
EVP_PKEY* KeyFromParams(const char* type, OSSL_PARAM_BLD* builder);

// Runs a block operation on buffer and checks that a result of -1 left it
// byte for byte as it was.
int32_t RunKeepingOnFailure(Bytes& buffer, const std::function<int32_t(unsigned char*)>& operation);

// QELMAR_FUZZ_FACTOR (a whole number above 1) times the rounds.
int FuzzRounds(int rounds);

// A GMP number that frees itself.
struct Mpz {
    mpz_t value;
    Mpz() { mpz_init(value); }
    ~Mpz() { mpz_clear(value); }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
    operator mpz_ptr() { return value; }
    operator mpz_srcptr() const { return value; }
};

// GMP numbers to and from digit arrays.
void ToMpz(mpz_t out, const nuvsecurity::Digit* digits, unsigned int count);
void FromMpz(nuvsecurity::Digit* digits, unsigned int count, const mpz_t value);
// A number of the digits' bytes, big-endian.
void MpzFromBytes(mpz_t out, const unsigned char* bytes, size_t count);

} // namespace sectest

// Digest throughput: one Update of 1 MiB then Final, beside EVP_Digest of
// the same bytes (goal: at least half of OpenSSL's rate for MD5, SHA-1,
// SHA-256 and SHA-512), and the cost of one-byte Updates.

#include "security/THashRender.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <vector>

namespace {

// Built once, on the first call, and kept for the process; each benchmark calls it before its
// loop, so the fill is never timed and both libraries hash the same 1,048,576 bytes.
const std::vector<unsigned char>& Mebibyte()
{
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> b(1 << 20);
        // Each byte is i*131+7 cut to its low eight bits: for i = 2 that is 269, stored as 13.
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<unsigned char>(i * 131 + 7);
        return b;
    }();
    return bytes;
}

// Times a whole digest per iteration: a fresh THashRender, SetAlgo, one Update of the full
// mebibyte and Final, so the setup is inside the timing too.
void Ours(benchmark::State& state)
{
    const unsigned int id = static_cast<unsigned int>(state.range(0));
    const auto& bytes = Mebibyte();
    // 64 bytes fits the longest digest compared here, SHA-512's.
    unsigned char out[64];
    for (auto _ : state) {
        nuvsecurity::THashRender render;
        render.SetAlgo(id);
        render.Update(bytes.data(), static_cast<unsigned int>(bytes.size()));
        render.Final(out);
        benchmark::DoNotOptimize(out);
    }
    // Bytes per iteration times iterations lets the report give a rate that lines up with the
    // OpenSsl run of the same id.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// Maps the ids registered below to OpenSSL digests: 1, 2 and 7 to MD5, SHA-1 and SHA-256; any
// other id, 9 here, falls to SHA-512.
const EVP_MD* OpenSslDigestOf(int64_t id)
{
    switch (id) {
    case 1: return EVP_md5();
    case 2: return EVP_sha1();
    case 7: return EVP_sha256();
    default: return EVP_sha512();
    }
}

void OpenSsl(benchmark::State& state)
{
    const EVP_MD* md = OpenSslDigestOf(state.range(0));
    const auto& bytes = Mebibyte();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        // One-shot digest with the default implementation; the written length is not read.
        EVP_Digest(bytes.data(), bytes.size(), out, &length, md, nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// 10^6 one-byte Updates: the buffering overhead of the accumulating ids.
void OneByteUpdates(benchmark::State& state)
{
    const unsigned int id = static_cast<unsigned int>(state.range(0));
    const unsigned char byte = 'a';
    unsigned char out[64];
    for (auto _ : state) {
        nuvsecurity::THashRender render;
        render.SetAlgo(id);
        // Each call hands over a single byte, so the time reflects the cost per call; the count
        // matches the 1000000 given to SetBytesProcessed.
        for (int i = 0; i < 1000000; ++i)
            render.Update(&byte, 1);
        render.Final(out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1000000);
}

// Both runs take the same four ids, so each line of Ours pairs with the OpenSsl line of the same
// id.
BENCHMARK(Ours)->ArgName("id")->Arg(1)->Arg(2)->Arg(7)->Arg(9)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenSsl)->ArgName("id")->Arg(1)->Arg(2)->Arg(7)->Arg(9)->Unit(benchmark::kMicrosecond);
// Milliseconds, since each iteration makes a million calls.
BENCHMARK(OneByteUpdates)->ArgName("id")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

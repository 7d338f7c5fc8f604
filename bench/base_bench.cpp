#include "base/ProfileAccess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

// A profile with one section of 1,000 keys, in the build folder.
std::string largeProfile()
{
    mkdir(QELMAR_BENCH_FOLDER, 0700);
    const std::string path = QELMAR_BENCH_FOLDER "/large.ini";
    std::string text = "[s]\r\n";
    for (int i = 0; i < 1000; ++i)
        text += "key" + std::to_string(i) + "=value of key " + std::to_string(i) + "\r\n";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return path;
}

// Goal: under 50 us. The file is cached: one stat and a walk of the section.
void CachedReadOfTheLastKey(benchmark::State& state)
{
    const std::string path = largeProfile();
    char value[64];
    for (auto _ : state) {
        if (nuvbase::ProfileReadString("s", "key999", "", value, sizeof value, path.c_str()) != 16)
            state.SkipWithError("the key was not read");
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(CachedReadOfTheLastKey)->Unit(benchmark::kMicrosecond);

// Reported only: every write rewrites the whole file and waits for fsync.
void WriteRewritesTheFile(benchmark::State& state)
{
    const std::string path = largeProfile();
    int round = 0;
    for (auto _ : state) {
        if (nuvbase::ProfileWriteString("s", "key500", (round++ % 2) ? "odd" : "even", path.c_str()) != 1)
            state.SkipWithError("the write failed");
    }
}
BENCHMARK(WriteRewritesTheFile)->Unit(benchmark::kMillisecond);

} // namespace

#include "base/CodePage.h"
#include "base/ProfileAccess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iconv.h>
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

// 32 Chinese characters: 64 bytes in GB 18030; 64 bytes of UTF-8 are the
// first 21 and a full stop.
const std::string kChinese = "上证指数深证成指创业板指沪深三百中小板指数涨跌幅度成交金额换手率";
const std::string kUtf8Text = kChinese.substr(0, 63) + ".";

std::string iconvOnce(const std::string& text, const char* to, const char* from)
{
    iconv_t handle = iconv_open(to, from);
    std::string out(4 * text.size(), '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* at = out.data();
    size_t outLeft = out.size();
    iconv(handle, &in, &inLeft, &at, &outLeft);
    iconv_close(handle);
    out.resize(out.size() - outLeft);
    return out;
}

// A code-page conversion of 64 bytes, each run beside RawIconv of the same
// text: the library's cost over iconv itself.
void ConvertCodePage(benchmark::State& state, uint32_t from, uint32_t to, const std::string& text)
{
    char out[256];
    for (auto _ : state) {
        if (nuvbase::ConvertCodePage(text.c_str(), from, out, sizeof out, to) <= 0)
            state.SkipWithError("the conversion failed");
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// iconv on a handle opened once, into a buffer of the same size.
void RawIconv(benchmark::State& state, const char* to, const char* from, const std::string& text)
{
    iconv_t handle = iconv_open(to, from);
    char out[256];
    for (auto _ : state) {
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        char* at = out;
        size_t outLeft = sizeof out;
        if (iconv(handle, &in, &inLeft, &at, &outLeft) == size_t(-1))
            state.SkipWithError("iconv failed");
        benchmark::DoNotOptimize(out);
    }
    iconv_close(handle);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

const std::string kGb18030Text = iconvOnce(kChinese, "GB18030", "UTF-8");

BENCHMARK_CAPTURE(ConvertCodePage, Utf8ToGb18030_64, 65001, 936, kUtf8Text);
BENCHMARK_CAPTURE(RawIconv, Utf8ToGb18030_64, "GB18030", "UTF-8", kUtf8Text);
BENCHMARK_CAPTURE(ConvertCodePage, Gb18030ToUtf8_64, 936, 65001, kGb18030Text);
BENCHMARK_CAPTURE(RawIconv, Gb18030ToUtf8_64, "UTF-8", "GB18030", kGb18030Text);

} // namespace

// Both cuts of the Download command on a 2 MB page, UTF-8 and ISO-8859-1: as
// the command makes them (PageBody, in the bytes), and decoding the whole page
// first, as it does for a page in a set that has no ASCII-transparent reading.
// Floor: one memmem pass per marker over the raw bytes.
#include "Inputs.h"
#include "floor/Floors.h"

#include "platform/PageText.h"
#include "retrieval/PageBody.h"
#include "retrieval/Parse.h"

#include <benchmark/benchmark.h>

namespace quillane::bench {

namespace {

constexpr std::size_t kPageSize = 2 * 1024 * 1024;

struct Case {
    PageEncoding encoding;
    const char* contentType;
};

const Case kCases[] = {
    {PageEncoding::Utf8, "text/html; charset=utf-8"},
    {PageEncoding::Latin1, "text/html; charset=ISO-8859-1"},
};

std::string PageFor(const Case& c)
{
    return MakePage(kPageSize, c.encoding, "https://i.ytimg.com/vi/bench/maxresdefault.jpg", "Bench video");
}

void BM_Quillane_PageText(benchmark::State& state)
{
    const Case& c = kCases[state.range(0)];
    const std::string raw = PageFor(c);
    const Bytes body(raw.begin(), raw.end());
    for (auto _ : state) {
        const String page = DecodePageText(body, c.contentType);
        String link = Parse(page, u"og:image\" content=\"", u"\"");
        String title = Parse(page, u"og:title\" content=\"", u"\"");
        benchmark::DoNotOptimize(link);
        benchmark::DoNotOptimize(title);
    }
}
BENCHMARK(BM_Quillane_PageText)->ArgName("latin1")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Quillane_PageCut(benchmark::State& state)
{
    const Case& c = kCases[state.range(0)];
    const std::string raw = PageFor(c);
    const Bytes body(raw.begin(), raw.end());
    for (auto _ : state) {
        const PageBody page(body, c.contentType);
        String link = page.Parse(u"og:image\" content=\"", u"\"");
        String title = page.Parse(u"og:title\" content=\"", u"\"");
        benchmark::DoNotOptimize(link);
        benchmark::DoNotOptimize(title);
    }
}
BENCHMARK(BM_Quillane_PageCut)->ArgName("latin1")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Floor_PageText(benchmark::State& state)
{
    const std::string raw = PageFor(kCases[state.range(0)]);
    for (auto _ : state) benchmark::DoNotOptimize(ScanMarkers(raw));
}
BENCHMARK(BM_Floor_PageText)->ArgName("latin1")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace quillane::bench

BENCHMARK_MAIN();

// The Download command end to end, without the window, against the HTTPS
// stand-in on loopback: a 1.5 MB page, then a 200 KB picture, new connections
// on every run. Floor: a minimal libcurl program's two fetches.
#include "BenchWindow.h"
#include "Inputs.h"
#include "floor/Floors.h"

#include "retrieval/DownloadCommand.h"
#include "retrieval/FileNaming.h"
#include "retrieval/LastSuccessDownloaded.h"
#include "retrieval/PageBody.h"
#include "retrieval/Services.h"
#include "support/HttpsStandIn.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace quillane::bench {

namespace {

constexpr std::size_t kPageSize = 1536 * 1024;
constexpr std::size_t kPictureSize = 200 * 1024;

// One stand-in per benchmark, serving the page and the picture.
struct Site {
    test::HttpsStandIn standIn;
    std::string pageLink;
    std::string pictureLink;

    Site()
    {
        pictureLink = standIn.Origin() + "/vi/bench/maxresdefault.jpg";
        pageLink = standIn.Origin() + "/watch?v=bench";
        standIn.ServePage("/watch?v=bench", MakePage(kPageSize, PageEncoding::Utf8, pictureLink, "Bench video"));
        standIn.ServeBytes("/vi/bench/maxresdefault.jpg", PaddedJpeg(MakeThumbnail(1280, 720), kPictureSize));
    }
};

void BM_Quillane_Download(benchmark::State& state)
{
    Site site;
    test::SandboxedRoots roots;  // the current folder is a fresh temporary one
    PlatformServices services;
    services.httpSettings = test::StandInSettings();
    for (auto _ : state) {
        BenchWindow window;
        window.link = Utf8ToString(site.pageLink);
        Button1Click(window, services);
        if (!window.Succeeded()) {
            state.SkipWithError("the Download command failed");
            break;
        }
        // Each run finds the same empty folder: image1.jpg again, after all 1000 checks.
        state.PauseTiming();
        std::remove(StringToUtf8(LastSuccessDownloaded).c_str());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Quillane_Download)->Unit(benchmark::kMillisecond)->UseRealTime();

// The command's own work beside the two fetches, each part alone, for the
// table's note: what the floor leaves out.
void BM_Part_Fetches(benchmark::State& state)
{
    Site site;
    PlatformServices services;
    services.httpSettings = test::StandInSettings();
    const String pageLink = Utf8ToString(site.pageLink), pictureLink = Utf8ToString(site.pictureLink);
    for (auto _ : state) {
        Bytes page, picture;
        services.NewHttpClient()->Get(pageLink, page);
        services.NewHttpClient()->Get(pictureLink, picture);
        benchmark::DoNotOptimize(page.data());
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(BM_Part_Fetches)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Part_PageCut(benchmark::State& state)
{
    const std::string page = MakePage(kPageSize, PageEncoding::Utf8, "https://i.ytimg.com/vi/bench/maxresdefault.jpg",
                                      "Bench video");
    const Bytes body(page.begin(), page.end());
    for (auto _ : state) {
        const PageBody cut(body, "text/html; charset=utf-8");
        benchmark::DoNotOptimize(cut.Parse(u"og:image\" content=\"", u"\""));
        benchmark::DoNotOptimize(cut.Parse(u"og:title\" content=\"", u"\""));
    }
}
BENCHMARK(BM_Part_PageCut)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Part_FileName(benchmark::State& state)
{
    test::SandboxedRoots roots;
    PlatformServices services;
    for (auto _ : state) {
        const String downloads = DownloadsFolderPath(services.UserName());
        benchmark::DoNotOptimize(ChooseFileName(u"Bench video", false, false, downloads, services.FileExistsProbe(u"")));
    }
}
BENCHMARK(BM_Part_FileName)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Part_SaveAndLoad(benchmark::State& state)
{
    test::SandboxedRoots roots;
    PlatformServices services;
    const std::string jpeg = PaddedJpeg(MakeThumbnail(1280, 720), kPictureSize);
    const Bytes bytes(jpeg.begin(), jpeg.end());
    for (auto _ : state) {
        services.SaveToFile(bytes, u"image1.jpg");
        benchmark::DoNotOptimize(services.LoadPictureFromFile(u"image1.jpg"));
        state.PauseTiming();
        std::remove("image1.jpg");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Part_SaveAndLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Floor_Download(benchmark::State& state)
{
    Site site;
    const std::string roots = test::HttpsStandIn::CaPem();
    for (auto _ : state) {
        std::string kept;
        benchmark::DoNotOptimize(FetchOneAfterAnother({site.pageLink, site.pictureLink}, roots, &kept));
    }
}
BENCHMARK(BM_Floor_Download)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace quillane::bench

BENCHMARK_MAIN();

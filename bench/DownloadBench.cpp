// The Download command end to end, without the window, against the HTTPS
// stand-in on loopback: a 1.5 MB page, then a 200 KB picture, new connections
// on every run. Floor: a minimal libcurl program's two fetches. And the same
// command with a preview, trusting a store the size of the system's against
// trusting the stand-in's authority alone.
#include "Inputs.h"
#include "floor/Floors.h"

#include "retrieval/DownloadCommand.h"
#include "retrieval/FileNaming.h"
#include "retrieval/PageBody.h"
#include "retrieval/QuickPreview.h"
#include "retrieval/Services.h"
#include "support/FakeWindow.h"
#include "support/HttpsStandIn.h"
#include "support/TempFolder.h"
#include "support/TestCertificates.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>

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
        test::FakeWindow window;
        window.link = Utf8ToString(site.pageLink);
        Button1Click(window, services);
        if (window.stateCaption != u"Currently: Finished Download Sucessfully") {
            state.SkipWithError("the Download command failed");
            break;
        }
        // Each run finds the same empty folder: image1.jpg again, after all 1000 checks.
        state.PauseTiming();
        std::remove(StringToUtf8(window.LastSuccessDownloaded).c_str());
        state.ResumeTiming();
    }
}
// Real time, as a user waits; the CPU time of the whole process (the
// stand-in's threads too, alike on both sides) beside it, which a shared
// machine disturbs far less.
BENCHMARK(BM_Quillane_Download)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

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
        benchmark::DoNotOptimize(ChooseFileName(u"Bench video", false, false, downloads, NameLimit{}, services.FileExistsProbe(u"")));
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
BENCHMARK(BM_Floor_Download)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// A store the size of the system's: a copy of the roots in the system's folder
// (each file there named "<subject hash>.<n>"), with the stand-in's authority
// filed among them, in a folder of its own; the same roots as one PEM text.
struct SystemSizedStore {
    test::TempFolder folder;
    std::string bundle;
    int roots = 0;

    SystemSizedStore()
    {
        namespace fs = std::filesystem;
        const std::regex hashed("[0-9a-f]{8}\\.[0-9]+");
        for (const fs::directory_entry& entry : fs::directory_iterator("/etc/ssl/certs")) {
            const std::string name = entry.path().filename().string();
            if (!std::regex_match(name, hashed)) continue;
            fs::copy_file(fs::canonical(entry.path()), folder / name);
            bundle += test::ReadWholeFile(folder / name);
            ++roots;
        }
        test::FileUnderSubjectHash(folder.Path(), test::HttpsStandIn::CaPem());
        bundle += test::HttpsStandIn::CaPem();
        ++roots;
    }
};

const SystemSizedStore& Store()
{
    static const SystemSizedStore store;
    return store;
}

// 0: the stand-in's authority alone; 1: the system-sized store as the
// system's store is given (a folder); 2: the same roots as one bundle, read
// whole for every connection, as the system's bundle was before.
HttpSettings TrustSettings(std::int64_t trust)
{
    HttpSettings settings = test::StandInSettings();
    if (trust == 1) {
        settings.trustedRootsPem.clear();
        settings.systemRootsFolder = Store().folder.Path();
    } else if (trust == 2) {
        settings.trustedRootsPem = Store().bundle;
    }
    return settings;
}

// CPU of the measuring thread, which makes the TLS handshakes (the stand-in
// answers in threads of its own, the same work whatever the client trusts).
void BM_Trust_DownloadAndPreview(benchmark::State& state)
{
    Site site;
    test::SandboxedRoots roots;
    PlatformServices services;
    services.httpSettings = TrustSettings(state.range(0));
    services.thumbnailHost = Utf8ToString("localhost:" + std::to_string(site.standIn.Port()));
    state.counters["roots"] = state.range(0) == 0 ? 1 : Store().roots;
    for (auto _ : state) {
        test::FakeWindow window;
        window.link = Utf8ToString(site.pageLink);
        Button1Click(window, services);
        window.previm = JpegPicture();
        LoadIMGPreview(window, services);  // what a click on the preview runs
        if (window.stateCaption != u"Currently: Finished Download Sucessfully" || window.previm.Empty()) {
            state.SkipWithError("the Download command or the preview failed");
            break;
        }
        state.PauseTiming();
        std::remove(StringToUtf8(window.LastSuccessDownloaded).c_str());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Trust_DownloadAndPreview)->ArgName("trust")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One request of a two-byte page on a new connection: what trusting costs a handshake.
void BM_Trust_Handshake(benchmark::State& state)
{
    test::HttpsStandIn standIn;
    standIn.ServePage("/x", "ok");
    const String link = Utf8ToString(standIn.Origin() + "/x");
    const HttpSettings settings = TrustSettings(state.range(0));
    for (auto _ : state) {
        Bytes body;
        HttpClient(settings).Get(link, body);
        benchmark::DoNotOptimize(body.data());
    }
}
BENCHMARK(BM_Trust_Handshake)->ArgName("trust")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace quillane::bench

BENCHMARK_MAIN();

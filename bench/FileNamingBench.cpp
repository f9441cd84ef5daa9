// The numbered name with image1.jpg ... image999.jpg present in the current
// folder: all 1000 existence checks, as the Download command makes them,
// image1000.jpg chosen. Floor: 1000 stat calls.
#include "floor/Floors.h"

#include "retrieval/FileNaming.h"
#include "retrieval/Services.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <fstream>

namespace quillane::bench {

namespace {

// The sandbox's current folder, holding image1.jpg to image999.jpg.
struct NumberedFolder {
    test::SandboxedRoots roots;
    NumberedFolder()
    {
        for (int n = 1; n <= 999; ++n) std::ofstream(roots.CurrentFolder() + "/image" + std::to_string(n) + ".jpg");
    }
};

void BM_Quillane_NumberedName(benchmark::State& state)
{
    NumberedFolder folder;
    PlatformServices services;
    for (auto _ : state) {
        String name = ChooseFileName(u"Bench video", false, false, u"C:\\Users\\nobody\\Downloads\\", NameLimit{},
                                     services.FileExistsProbe(u""));
        if (name != u"image1000.jpg") {
            state.SkipWithError("unexpected name");
            break;
        }
        benchmark::DoNotOptimize(name);
    }
}
BENCHMARK(BM_Quillane_NumberedName)->Unit(benchmark::kMicrosecond);

void BM_Floor_NumberedName(benchmark::State& state)
{
    NumberedFolder folder;
    std::vector<std::string> names;
    for (int n = 1000; n >= 1; --n) names.push_back("image" + std::to_string(n) + ".jpg");
    for (auto _ : state) benchmark::DoNotOptimize(StatEach(names));
}
BENCHMARK(BM_Floor_NumberedName)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace quillane::bench

BENCHMARK_MAIN();

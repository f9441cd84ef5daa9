// Drawing a 1280 x 720 thumbnail into the 182 x 80 preview, from the picture
// as loaded (header read) to the pixels on the control. Floor: a full-size
// decode of the same JPEG.
#include "Inputs.h"
#include "floor/Floors.h"

#include "platform/JpegPicture.h"
#include "shell/PreviewImage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

namespace quillane::bench {

namespace {

const std::string& Thumbnail()
{
    static const std::string jpeg = MakeThumbnail(1280, 720);
    return jpeg;
}

void BM_Quillane_DrawPreview(benchmark::State& state)
{
    const JpegPicture picture = JpegPicture::FromBytes(Bytes(Thumbnail().begin(), Thumbnail().end()));
    PreviewImage previm;
    previm.resize(182, 80);
    QImage target(182, 80, QImage::Format_RGB32);
    for (auto _ : state) {
        previm.setPicture(picture);  // a new picture: nothing decoded yet
        previm.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_Quillane_DrawPreview)->Unit(benchmark::kMillisecond);

// The core's part of drawing alone: the decode at the size drawn.
void BM_Quillane_DecodeToCover(benchmark::State& state)
{
    const JpegPicture picture = JpegPicture::FromBytes(Bytes(Thumbnail().begin(), Thumbnail().end()));
    for (auto _ : state) benchmark::DoNotOptimize(picture.DecodeToCover(182, 80));
}
BENCHMARK(BM_Quillane_DecodeToCover)->Unit(benchmark::kMillisecond);

void BM_Floor_DrawPreview(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(FullDecode(Thumbnail()));
}
BENCHMARK(BM_Floor_DrawPreview)->Unit(benchmark::kMillisecond);

// For the table's note: the least any decode that covers the preview costs.
void BM_Reference_EntropyDecode(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(EntropyDecode(Thumbnail()));
}
BENCHMARK(BM_Reference_EntropyDecode)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace quillane::bench

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

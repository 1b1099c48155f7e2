// What the exam screen waits for: a new picture control (the whole store read and checked) and
// one PosY write, first and later sight of a picture. Runs offscreen unless told otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "forms/form.h"
#include "pncox_control.h"

namespace {

void CreateControl(benchmark::State& state) {
    for (auto _ : state) {
        signpix::PNCox control;
        benchmark::DoNotOptimize(&control);
    }
}
BENCHMARK(CreateControl)->Unit(benchmark::kMillisecond);

// A fresh control each time, so the picture is decoded as on its first showing.
void FirstPosYWrite(benchmark::State& state) {
    int16_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto control = std::make_unique<signpix::PNCox>();
        n = static_cast<int16_t>(n % signpix::kPictureCount + 1);
        state.ResumeTiming();
        control->put_PosY(n);
        state.PauseTiming();
        control.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstPosYWrite)->Unit(benchmark::kMillisecond);

// A picture shown before on the same control: a lookup and a refit.
void RepeatedPosYWrite(benchmark::State& state) {
    signpix::PNCox control;
    for (int16_t n = 1; n <= signpix::kPictureCount; ++n) control.put_PosY(n);
    int16_t n = 0;
    for (auto _ : state) {
        n = static_cast<int16_t>(n % signpix::kPictureCount + 1);
        control.put_PosY(n);
    }
}
BENCHMARK(RepeatedPosYWrite)->Unit(benchmark::kMicrosecond);

// The write and the painting it causes (rendered into a pixmap, as the offscreen platform
// never paints a window), on a control in a window at the default size.
void PosYWriteAndPaint(benchmark::State& state) {
    forms::Form host("Bench");
    host.setDesignSize(12000, 9000);
    host.Show(0);
    auto control = std::make_shared<signpix::PNCox>();
    host.place(control, &host, "PNCox1");
    int16_t n = 0;
    for (auto _ : state) {
        n = static_cast<int16_t>(n % signpix::kPictureCount + 1);
        control->put_PosY(n);
        benchmark::DoNotOptimize(control->widget()->grab());
    }
}
BENCHMARK(PosYWriteAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// How long the intro's own start-up takes, from the program entry's first step to the moment the
// frame timer is enabled and the first tick can come: the window loaded with its pictures, the
// creation handler's whole start-up order (glyphs cut, scroll text built, raster set up), the
// switch to full screen and the display's surfaces. Run on the headless backend, so what a
// platform adds of its own (SDL's or DirectDraw's start) is not in it. Budget: under 50 ms.
// Within it, unpacking the carried payloads (the music library, the module and the pictures) on
// its own. Budget: under 5 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "forms/application.h"
#include "headless_host.h"
#include "intro/main_unit.h"
#include "intro/payloads.h"
#include "intro/program.h"

namespace velquor::bench {
namespace {

void StartToFirstTick(benchmark::State& state) {
  for (auto _ : state) {
    headless::HeadlessHost host;
    forms::TApplication application(host);
    std::unique_ptr<TfrmMain> form = StartIntro(application);
    if (!form->dxTimer.Enabled() || !host.error_boxes.empty()) {
      state.SkipWithError("the intro did not start its frame timer");
      break;
    }
    state.PauseTiming();
    form->Destroy();
    form.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(StartToFirstTick)->Unit(benchmark::kMillisecond);

void UnpackCarriedPayloads(benchmark::State& state) {
  const CarriedPayloads carried = BuiltPayloads();
  for (auto _ : state) {
    UnpackedPayloads unpacked;
    if (!unpacked.Unpack(carried).ok()) {
      state.SkipWithError("a carried payload does not unpack");
      break;
    }
    benchmark::DoNotOptimize(unpacked);
  }
}
BENCHMARK(UnpackCarriedPayloads)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velquor::bench

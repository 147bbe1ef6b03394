// How long one frame of the intro takes, against two peers measured in the same process:
//   Composition  one frame of the real intro running on the headless backend: composed on the
//                frame surface (clear, raster columns, logo, scroller, badge) and copied once
//                to the display's back surface, as the SDL2 peer composes and copies its frame;
//   Floor        a plain clear and one whole-frame copy of a 320x240 16-bit surface, the least
//                any frame costs;
//   Sdl          the same frame composed and copied with SDL2's software surfaces.
// Composition also reports ratio_to_floor (budget: at most 3) and ratio_to_sdl (budget: at most
// 0.5). For those it times itself and both peers again, one after the other in rounds, for as
// many frames in all as its own run took, and compares each one's best round.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "dx/surface.h"
#include "running_intro.h"
#include "sdl_frame.h"

namespace velquor::bench {
namespace {

constexpr int kRounds = 10;

class FloorFrame {
 public:
  FloorFrame() {
    ready_ = frame_.SetSize(kFrameWidth, kFrameHeight).ok() &&
             back_.SetSize(kFrameWidth, kFrameHeight).ok();
  }
  bool Ready() const { return ready_; }
  void Draw() {
    frame_.Fill(0);
    back_.CopyRect(0, 0, frame_, frame_.ClientRect());
  }

 private:
  dx::TDirectDrawSurface frame_;
  dx::TDirectDrawSurface back_;
  bool ready_ = false;
};

struct Frames {
  RunningIntro& intro;
  FloorFrame& floor;
  SdlFrame& sdl;
};

// Seconds per frame of `draw_one`, over `frames` frames.
template <typename DrawOne>
double SecondsPerFrame(int64_t frames, DrawOne draw_one) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  for (int64_t frame = 0; frame < frames; ++frame) draw_one();
  return std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(frames);
}

struct PerFrame {
  double composition;
  double floor;
  double sdl;
};

// Rounds of the three in turn, keeping each one's best round: a busy spell of the machine then
// slows all three alike instead of whichever ran during it.
PerFrame BestOfInterleavedRounds(int64_t frames, Frames all) {
  PerFrame best{};
  for (int round = 0; round < kRounds; ++round) {
    const PerFrame now{SecondsPerFrame(frames, [&] { (void)all.intro.Tick(); }),
                       SecondsPerFrame(frames, [&] { all.floor.Draw(); }),
                       SecondsPerFrame(frames, [&] { all.sdl.Draw(); })};
    if (round == 0) best = now;
    best = {std::min(best.composition, now.composition), std::min(best.floor, now.floor),
            std::min(best.sdl, now.sdl)};
  }
  return best;
}

void Composition(benchmark::State& state, Frames frames) {
  bool failed = false;
  for (auto _ : state) failed |= !frames.intro.Tick().ok();
  if (failed) {
    state.SkipWithError("a tick of the intro failed");
    return;
  }
  const PerFrame best =
      BestOfInterleavedRounds(std::max<int64_t>(state.iterations() / kRounds, 1), frames);
  constexpr double kMicroseconds = 1e6;
  state.counters["composition_us"] = best.composition * kMicroseconds;
  state.counters["floor_us"] = best.floor * kMicroseconds;
  state.counters["sdl_us"] = best.sdl * kMicroseconds;
  state.counters["ratio_to_floor"] = best.composition / best.floor;
  state.counters["ratio_to_sdl"] = best.composition / best.sdl;
}

void Floor(benchmark::State& state, Frames frames) {
  for (auto _ : state) frames.floor.Draw();
}

void Sdl(benchmark::State& state, Frames frames) {
  for (auto _ : state) frames.sdl.Draw();
}

}  // namespace
}  // namespace velquor::bench

int main(int argc, char** argv) {
  using namespace velquor::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  RunningIntro intro;
  if (const velquor::Status started = intro.Start(); !started.ok()) {
    std::fprintf(stderr, "frame bench: %s\n", started.message().c_str());
    return 1;
  }
  FloorFrame floor;
  if (!floor.Ready()) {
    std::fprintf(stderr, "frame bench: no memory for the floor's surfaces\n");
    return 1;
  }
  SdlFrame sdl(intro.Form());
  if (!sdl.Error().empty()) {
    std::fprintf(stderr, "frame bench: SDL surfaces: %s\n", sdl.Error().c_str());
    return 1;
  }

  const Frames frames{intro, floor, sdl};
  benchmark::RegisterBenchmark("Composition", Composition, frames)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Floor", Floor, frames)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Sdl", Sdl, frames)->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

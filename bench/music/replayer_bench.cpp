// Renders the same 60 seconds of several modules with our player, with libxmp and with libopenmpt
// (linear interpolation, 44100 Hz, 16-bit stereo, songs looping so every engine renders the full
// minute), one after another in this process, and reports for each engine seconds of audio per
// second of CPU time, and our speed divided by each peer's and by the faster one's: for each song
// (RenderMinute/...) and for all the songs of a format together (RenderFormat/mod, /s3m, /xm, /it:
// the time each engine takes for all of them). The target is a ratio of at least 2 against
// libxmp on each format. RenderMinute/built_busy_it_filtered weighs resonant filters on every
// voice against the same song unfiltered.
#include <benchmark/benchmark.h>
#include <xmp.h>

#include <algorithm>
#include <ctime>
#include <libopenmpt/libopenmpt.hpp>
#include <string>
#include <utility>
#include <vector>

#include "it_builder.h"
#include "module_builder.h"
#include "player.h"
#include "row_trace.h"
#include "s3m_builder.h"
#include "xm_builder.h"

namespace velquor::music::testing {
namespace {

constexpr int kSeconds = 60;
constexpr size_t kFrames = size_t{kSeconds} * kSampleRate;
constexpr size_t kChunk = 1024;

double CpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// CPU seconds `render` takes for the whole minute; it fills `out` with kChunk frames a call.
template <typename Render>
double Timed(Render render) {
  std::vector<int16_t> out(2 * kChunk);
  const double start = CpuSeconds();
  for (size_t done = 0; done < kFrames; done += kChunk) {
    render(out.data());
    benchmark::DoNotOptimize(out.data());
  }
  return CpuSeconds() - start;
}

double OurSeconds(const std::vector<uint8_t>& module) {
  Player player;
  if (player.Load(module.data(), module.size()) != LoadError::kNone) return 0;
  player.SetFlags(kFlagLoop);
  return Timed([&](int16_t* out) { player.Render(out, kChunk); });
}

double XmpSeconds(const std::vector<uint8_t>& module) {
  xmp_context context = xmp_create_context();
  double seconds = 0;
  if (xmp_load_module_from_memory(context, module.data(), static_cast<long>(module.size())) == 0) {
    xmp_start_player(context, kSampleRate, 0);
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    seconds = Timed(
        [&](int16_t* out) { xmp_play_buffer(context, out, static_cast<int>(kChunk * 4), 0); });
    xmp_end_player(context);
    xmp_release_module(context);
  }
  xmp_free_context(context);
  return seconds;
}

double OpenmptSeconds(const std::vector<uint8_t>& module) {
  openmpt::module reference(module.data(), module.size());
  reference.set_repeat_count(-1);
  reference.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 2);
  return Timed([&](int16_t* out) { reference.read_interleaved_stereo(kSampleRate, kChunk, out); });
}

// Four busy channels: notes on most rows, with slides, vibrato and arpeggio.
std::vector<uint8_t> BusyModule() {
  ModuleBuilder builder;
  builder.Sample(
      1, SampleSetup{.length = 8000, .volume = 64, .loop_start = 2000, .loop_length = 6000});
  builder.Sample(2, SampleSetup{.length = 3000, .volume = 50});
  builder.Orders({0, 1, 0, 1});
  const int notes[] = {kC2, kD2, kE2, kC3, kC1, 320, 254, 190};
  for (int pattern = 0; pattern < 2; ++pattern) {
    for (int row = 0; row < 64; ++row) {
      for (int channel = 0; channel < 4; ++channel) {
        const int effect = (row + channel) % 4 == 0 ? 0x4 : (row % 3 == 0 ? 0x0 : 0xA);
        builder.Note(pattern, row, channel,
                     NoteEntry{notes[(row * 3 + channel + pattern) % 8], 1 + (channel & 1), effect,
                               effect == 0x0 ? 0x37 : 0x21});
      }
    }
  }
  return builder.Build();
}

// Eight channels of two patterns, every cell busy: notes two octaves round `middle`, the two
// samples in turn, a volume, and vibrato, arpeggio or a volume slide, in the letters Scream
// Tracker and Impulse Tracker share (their cells list the same fields in the same order). With a
// `first_macro` of 0..127, the song's first row sets every channel's filter cutoff to it (Zxx)
// instead, and the filter stays on from there.
template <typename Cell, typename Builder>
std::vector<uint8_t> BusyLetterPatterns(Builder& builder, int middle, int first_macro = -1) {
  for (int pattern = 0; pattern < 2; ++pattern) {
    for (int row = 0; row < 64; ++row) {
      for (int channel = 0; channel < 8; ++channel) {
        const bool macro = first_macro >= 0 && pattern == 0 && row == 0;
        const char effect = macro                      ? 'Z'
                            : (row + channel) % 4 == 0 ? 'H'
                                                       : (row % 3 == 0 ? 'J' : 'D');
        builder.Note(pattern, row, channel,
                     Cell{middle + (row * 3 + channel + pattern) % 24 - 12, 1 + (channel & 1),
                          48 + channel, effect,
                          macro           ? first_macro
                          : effect == 'J' ? 0x37
                                          : 0x21});
      }
    }
  }
  return builder.Build();
}

// The same in Scream Tracker's format on eight channels: 16-bit and 8-bit samples, slides,
// vibrato, arpeggio and the volume column.
std::vector<uint8_t> BusyScreamModule() {
  S3mBuilder builder;
  builder.Channels(8).Orders({0, 1, 0, 1});
  builder.Sample(1, S3mSample{.length = 8000, .loop_start = 2000, .loop_end = 8000});
  builder.Sample(2, S3mSample{.length = 3000, .volume = 50, .sixteen_bit = true});
  return BusyLetterPatterns<S3mCell>(builder, kS3mC4);
}

// And in Impulse Tracker's, its samples compressed as the tracker saves them; with a
// `first_macro`, every voice filtered.
std::vector<uint8_t> BusyImpulseModule(int first_macro = -1) {
  ItBuilder builder;
  builder.Orders({0, 1, 0, 1});
  builder.Sample(
      1,
      ItSample{
          .length = 8000, .loop_start = 2000, .loop_end = 8000, .packing = ItPacking::kCompressed});
  builder.Sample(2, ItSample{.length = 3000, .volume = 50, .sixteen_bit = true});
  return BusyLetterPatterns<ItCell>(builder, kItC5, first_macro);
}

// The same in FastTracker 2's format: instruments with an envelope and a vibrato, 16-bit and
// 8-bit samples, a ping-pong loop, slides, vibrato, arpeggio and the volume column.
std::vector<uint8_t> BusyFastModule() {
  XmInstrument enveloped{.length = 8000, .loop_start = 2000, .loop_length = 6000};
  enveloped.volume_envelope = {{0, 64}, {20, 40}, {40, 56}};
  enveloped.sustain = 2;
  enveloped.vibrato_depth = 4;
  enveloped.vibrato_rate = 10;
  XmBuilder builder;
  builder.Channels(8).Orders({0, 1, 0, 1});
  builder.Instrument(1, enveloped);
  builder.Instrument(2, XmInstrument{.length = 3000,
                                     .volume = 50,
                                     .loop_start = 1000,
                                     .loop_length = 2000,
                                     .ping_pong = true,
                                     .sixteen_bit = true});
  for (int pattern = 0; pattern < 2; ++pattern) {
    for (int row = 0; row < 64; ++row) {
      for (int channel = 0; channel < 8; ++channel) {
        const int effect = (row + channel) % 4 == 0 ? 0x4 : (row % 3 == 0 ? 0x0 : 0xA);
        builder.Note(pattern, row, channel,
                     XmCell{kXmC4 + (row * 3 + channel + pattern) % 24 - 12, 1 + (channel & 1),
                            0x40 + channel, effect, effect == 0x0 ? 0x37 : 0x21});
      }
    }
  }
  return builder.Build();
}

// CPU seconds of each engine for one song's minute, or for several songs' together.
struct Times {
  double ours = 0;
  double xmp = 0;
  double openmpt = 0;
};

// Each engine's best time for each song. The engines take turns on every song in every
// iteration, so that a busy machine slowing one turn does not decide the ratios.
std::vector<Times> BestTimes(benchmark::State& state,
                             const std::vector<std::vector<uint8_t>>& songs) {
  std::vector<Times> best(songs.size(), Times{1e9, 1e9, 1e9});
  for (auto _ : state) {
    for (size_t song = 0; song < songs.size(); ++song) {
      best[song].ours = std::min(best[song].ours, OurSeconds(songs[song]));
      best[song].xmp = std::min(best[song].xmp, XmpSeconds(songs[song]));
      best[song].openmpt = std::min(best[song].openmpt, OpenmptSeconds(songs[song]));
    }
  }
  return best;
}

void Report(benchmark::State& state, const std::vector<Times>& best) {
  Times total;
  for (const Times& song : best) {
    if (song.ours <= 0 || song.xmp <= 0 || song.openmpt <= 0) {
      state.SkipWithError("an engine refused the module");
      return;
    }
    total.ours += song.ours;
    total.xmp += song.xmp;
    total.openmpt += song.openmpt;
  }
  const double seconds = static_cast<double>(kSeconds * best.size());
  state.counters["ours_x_realtime"] = seconds / total.ours;
  state.counters["xmp_x_realtime"] = seconds / total.xmp;
  state.counters["openmpt_x_realtime"] = seconds / total.openmpt;
  state.counters["ratio_vs_xmp"] = total.xmp / total.ours;
  state.counters["ratio_vs_openmpt"] = total.openmpt / total.ours;
  state.counters["ratio_vs_faster_peer"] = std::min(total.xmp, total.openmpt) / total.ours;
}

void Render(benchmark::State& state, const std::vector<std::vector<uint8_t>>& songs) {
  Report(state, BestTimes(state, songs));
}

void Register(const std::string& name, std::vector<std::vector<uint8_t>> songs) {
  benchmark::RegisterBenchmark(name.c_str(), Render, std::move(songs))
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
}

// A format's songs: one built here, and those of the conformance folder with its extension.
struct Format {
  const char* name;
  const char* built_name;
  std::vector<uint8_t> built;
  const char* folder;
  const char* extension;
};

void RegisterAll() {
  Format formats[] = {{"mod", "built_busy", BusyModule(), "known-length", ".mod"},
                      {"s3m", "built_busy_s3m", BusyScreamModule(), "other-formats-songs", ".s3m"},
                      {"xm", "built_busy_xm", BusyFastModule(), "other-formats-songs", ".xm"},
                      {"it", "built_busy_it", BusyImpulseModule(), "other-formats-songs", ".it"}};
  for (Format& format : formats) {
    std::vector<std::vector<uint8_t>> songs;
    Register(std::string("RenderMinute/") + format.built_name, {format.built});
    songs.push_back(std::move(format.built));
    if (!ConformanceFolder().empty()) {
      for (const std::string& name : ConformanceFiles(format.folder, format.extension)) {
        songs.push_back(ReadFile(ConformanceFolder() + "/" + format.folder + "/" + name));
        Register("RenderMinute/" + name, {songs.back()});
      }
    }
    Register(std::string("RenderFormat/") + format.name, std::move(songs));
  }
  // What a filtered voice costs: the busy IT song with all eight voices filtered (cutoff 64),
  // beside RenderMinute/built_busy_it.
  Register("RenderMinute/built_busy_it_filtered", {BusyImpulseModule(0x40)});
}

}  // namespace
}  // namespace velquor::music::testing

namespace {
const bool kRegistered = (velquor::music::testing::RegisterAll(), true);
}  // namespace

BENCHMARK_MAIN();

#include "row_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>

#include "player.h"

namespace velquor::music::testing {
namespace {

void AddRow(std::vector<RowStart>& rows, int order, int row, uint64_t frame) {
  if (!rows.empty() && rows.back().order == order && rows.back().row == row) return;
  rows.push_back(RowStart{order, row, frame});
}

struct Recorder {
  std::vector<RowStart>* rows;
  const uint64_t* frame;
};

void RecordRow(void* user, Position position, bool ended) {
  auto* recorder = static_cast<Recorder*>(user);
  if (!ended) AddRow(*recorder->rows, position.order, position.row, *recorder->frame);
}

// libopenmpt rounds each tick to whole frames where we carry the fraction (at 133 BPM a tick is
// 828.95 frames; it plays 828), so on long songs it drifts ahead by up to a frame per tick: at
// most 1/400 of the time at the fastest tempo.
constexpr uint64_t kReferenceDriftDivisor = 400;

}  // namespace

void ExpectTimingMatchesReference(const std::vector<uint8_t>& module, double max_seconds,
                                  bool compare_times, TracePair* traces) {
  TracePair own;
  TracePair& pair = traces != nullptr ? *traces : own;
  RowTrace& ours = pair.ours;
  RowTrace& reference = pair.reference;
  ours = TraceOurPlayer(module, max_seconds);
  // A module we refuse plays no row at all: there is nothing to compare.
  ASSERT_FALSE(ours.rows.empty()) << "our player refused the module or played no row";
  bool loaded = false;
  reference = TraceReference(module, max_seconds, &loaded);
  ASSERT_TRUE(loaded) << "libopenmpt refused the module";
  const uint64_t tick = 44100 * 5 / 2 / ours.final_tempo;
  // Reading on to its end, libopenmpt shows at last the row it would go on with.
  if (reference.rows.size() == ours.rows.size() + 1) reference.rows.pop_back();
  // Songs longer than the traces are compared as far as both reach.
  const bool cut_short = ours.length_in_frames > static_cast<uint64_t>(max_seconds * 44100);
  if (cut_short) {
    const size_t common = std::min(ours.rows.size(), reference.rows.size());
    ours.rows.resize(common);
    reference.rows.resize(common);
  }
  EXPECT_NEAR(static_cast<double>(ours.length_in_frames),
              static_cast<double>(reference.length_in_frames),
              static_cast<double>(tick + ours.length_in_frames / kReferenceDriftDivisor))
      << "song length in frames";
  const size_t common = std::min(ours.rows.size(), reference.rows.size());
  EXPECT_EQ(ours.rows.size(), reference.rows.size())
      << "rows played; last ours " << ours.rows.back().order << "/" << ours.rows.back().row
      << " at " << ours.rows.back().frame << ", last reference " << reference.rows.back().order
      << "/" << reference.rows.back().row << " at " << reference.rows.back().frame;
  for (size_t i = 0; i < common; ++i) {
    const RowStart& a = ours.rows[i];
    const RowStart& b = reference.rows[i];
    ASSERT_TRUE(a.order == b.order && a.row == b.row)
        << "row " << i << ": ours " << a.order << "/" << a.row << " at frame " << a.frame
        << ", reference " << b.order << "/" << b.row << " at frame " << b.frame;
    if (!compare_times) continue;
    ASSERT_LE(std::llabs(static_cast<long long>(a.frame) - static_cast<long long>(b.frame)),
              static_cast<long long>(tick + kReferenceStep + a.frame / kReferenceDriftDivisor))
        << "row " << i << " (" << a.order << "/" << a.row << ") starts at frame " << a.frame
        << ", reference at " << b.frame;
  }
}

RowTrace TraceOurPlayer(const std::vector<uint8_t>& module, double max_seconds) {
  RowTrace trace;
  Player player;
  if (player.Load(module.data(), module.size()) != LoadError::kNone) return trace;
  trace.length_in_frames = player.LengthInFrames();
  uint64_t frame = 0;
  Recorder recorder{&trace.rows, &frame};
  player.SetRowListener(RecordRow, &recorder);
  const uint64_t limit = static_cast<uint64_t>(max_seconds * kSampleRate);
  // One frame at a time, so that the frame a row starts at is known exactly.
  while (frame < limit) {
    const size_t produced = player.Render(nullptr, 1);
    if (produced == 0) break;
    frame += produced;
  }
  trace.final_tempo = player.Ticks().tempo;
  return trace;
}

RowTrace TraceReference(const std::vector<uint8_t>& module, double max_seconds, bool* loaded) {
  RowTrace trace;
  *loaded = false;
  if (!openmpt::probe_file_header(openmpt::probe_file_header_flags_default2, module.data(),
                                  module.size())) {
    return trace;
  }
  openmpt::module reference(module.data(), module.size());
  *loaded = true;
  reference.set_repeat_count(0);
  reference.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 2);
  trace.length_in_frames =
      static_cast<uint64_t>(reference.get_duration_seconds() * kSampleRate + 0.5);
  const uint64_t limit = static_cast<uint64_t>(max_seconds * kSampleRate);
  int16_t buffer[2 * kReferenceStep];
  uint64_t frame = 0;
  AddRow(trace.rows, reference.get_current_order(), reference.get_current_row(), 0);
  while (frame < limit) {
    const size_t produced = reference.read_interleaved_stereo(kSampleRate, kReferenceStep, buffer);
    // The read that reaches the song's end leaves the position where the song would go on.
    if (produced == 0 || frame + produced >= trace.length_in_frames) break;
    AddRow(trace.rows, reference.get_current_order(), reference.get_current_row(), frame);
    frame += produced;
  }
  return trace;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

std::string ConformanceFolder() {
  const std::string folder = VELQUOR_CONFORMANCE_DIR;
  return std::filesystem::is_directory(folder) ? folder : std::string();
}

std::string NoConformanceModules() {
  return std::string("no conformance modules at ") + VELQUOR_CONFORMANCE_DIR +
         ": real modules by others, kept beside the project and never in it (see the README)";
}

std::vector<std::string> ConformanceFiles(const std::string& subfolder,
                                          const std::string& extension) {
  std::vector<std::string> files;
  const std::string folder = ConformanceFolder();
  if (folder.empty() || !std::filesystem::is_directory(folder + "/" + subfolder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder + "/" + subfolder)) {
    if (extension.empty() || entry.path().extension() == extension) {
      files.push_back(entry.path().filename().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace velquor::music::testing

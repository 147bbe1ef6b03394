#include "row_trace.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>

#include "player.h"

namespace velquor::music::testing {
namespace {

// Frames libopenmpt renders between two looks at its position: small against a tick (882
// frames at the default tempo) so that row starts are seen close to when they happen.
constexpr int kReferenceStep = 32;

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

}  // namespace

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

std::vector<std::string> ConformanceFiles(const std::string& subfolder) {
  std::vector<std::string> files;
  const std::string folder = ConformanceFolder();
  if (folder.empty() || !std::filesystem::is_directory(folder + "/" + subfolder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder + "/" + subfolder)) {
    if (entry.path().extension() == ".mod") files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace velquor::music::testing

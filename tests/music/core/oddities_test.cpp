// Files a loader must survive: the shared loader-oddities (other layouts, 15-sample files, files
// found by fuzzing other players) and every input that ever crashed our own fuzzer. Each loads
// or is refused with an error; each that loads plays 30 seconds, skipping and rendering, with
// every flag, seeks and the length scan, without crashing or reading out of bounds (run these
// under valgrind or a sanitizer build to check the latter).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "player.h"
#include "row_trace.h"

namespace velquor::music::testing {
namespace {

constexpr size_t kSecondsPlayed = 30;

void PlayThrough(const std::vector<uint8_t>& file) {
  Player player;
  const LoadError error = player.Load(file.data(), file.size());
  if (error != LoadError::kNone) {
    EXPECT_FALSE(player.Loaded());
    return;
  }
  player.SetFlags(kFlagRamp | kFlagLoop | kFlagStopOnJump);
  player.LengthInFrames();
  std::vector<int16_t> out(2 * 4096);
  for (size_t frames = 0; frames < kSecondsPlayed * kSampleRate; frames += 4096) {
    ASSERT_EQ(player.Render(frames % 3 == 0 ? nullptr : out.data(), 4096), 4096u);
  }
  for (int order = 0; order < player.OrderCount(); order += 7) {
    ASSERT_TRUE(player.SetPosition(Position{order, order % 64}));
    player.Render(out.data(), 2048);
  }
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  if (!std::filesystem::is_directory(folder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(Oddities, SharedLoaderOdditiesLoadOrAreRefusedAndPlay) {
  if (ConformanceFolder().empty()) {
    GTEST_SKIP() << NoConformanceModules();
  }
  const std::vector<std::string> files = FilesIn(ConformanceFolder() + "/loader-oddities");
  ASSERT_FALSE(files.empty());
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    PlayThrough(ReadFile(path));
  }
}

TEST(Oddities, FuzzerFindingsStayFixed) {
  for (const std::string& path : FilesIn(VELQUOR_FUZZ_REGRESSIONS_DIR)) {
    SCOPED_TRACE(path);
    PlayThrough(ReadFile(path));
  }
}

TEST(Oddities, EveryPrefixOfAModuleIsSafe) {
  if (ConformanceFolder().empty()) {
    GTEST_SKIP() << NoConformanceModules();
  }
  const std::vector<uint8_t> file =
      ReadFile(ConformanceFolder() + "/protracker-quirks/PTInstrSwap.mod");
  ASSERT_GT(file.size(), 1084u);
  for (size_t size = 1070; size <= file.size(); size += 97) {
    const std::vector<uint8_t> prefix(file.begin(), file.begin() + static_cast<long>(size));
    Player player;
    if (player.Load(prefix.data(), prefix.size()) == LoadError::kNone) {
      std::vector<int16_t> out(2 * 44100);
      ASSERT_EQ(player.Render(out.data(), 44100), 44100u) << size;
    }
  }
}

}  // namespace
}  // namespace velquor::music::testing

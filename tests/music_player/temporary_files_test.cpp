// The two temporary files: what is written and replaced, what a disk that refuses them makes the
// player say, and what the intro does around them from its first tick to Escape.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "directory_watch.h"
#include "intro/main_unit.h"
#include "intro/music_player.h"
#include "intro_harness.h"
#include "lost_music.h"
#include "scratch_temp.h"

namespace velquor {
namespace {

using testing::DirectoryWatch;
using testing::Exists;
using testing::ReadBytes;

ByteSequence Sequence(const std::vector<uint8_t>& bytes) {
  return {bytes.data(), static_cast<int32_t>(bytes.size()) - 1};
}

void Overwrite(const std::string& path, size_t size) {
  const std::string junk(size, 'j');
  std::ofstream(path, std::ios::binary).write(junk.data(), static_cast<std::streamsize>(size));
}

using TemporaryFiles = testing::ScratchTemp;

TEST_F(TemporaryFiles, FilesOfThoseNamesAreReplaced) {
  // A library that does not bind leaves its files in place, so a second play finds them there;
  // and being released at once, its file is not mapped when it is written again.
  const std::vector<uint8_t> library = ReadBytes(STAND_IN_WITHOUT_REMOVE_SYNC);
  const std::vector<uint8_t> first(300, 1), second = {2, 2, 2};
  TBassMOD player(Sequence(library));
  bool playing = true;
  ASSERT_TRUE(player.PlayModule(Sequence(first), &playing).ok());
  const std::string directory = player.TempDir();
  Overwrite(directory + "BassMod.dll", library.size() + 5000);
  Overwrite(directory + "Module.mod", 5000);
  ASSERT_TRUE(player.PlayModule(Sequence(second), &playing).ok());
  EXPECT_EQ(player.TempDir(), directory);
  EXPECT_EQ(ReadBytes(directory + "BassMod.dll"), library);
  EXPECT_EQ(ReadBytes(directory + "Module.mod"), second);
}

TEST_F(TemporaryFiles, EmptyModuleIsWrittenEmptyAndTheStepsGoOn) {
  // The player holds the library's bytes, not a copy: they must outlive it.
  const std::vector<uint8_t> library = ReadBytes(STAND_IN_FULL);
  TBassMOD player(Sequence(library));
  bool playing = false;
  ASSERT_TRUE(player.PlayModule(ByteSequence{nullptr, -1}, &playing).ok());
  EXPECT_TRUE(playing);
  EXPECT_TRUE(Exists(player.ModuleFileName()));
  EXPECT_TRUE(ReadBytes(player.ModuleFileName()).empty());
  const std::vector<std::string> calls = TakeCalls();
  EXPECT_EQ(calls.back(), "BASSMOD_MusicPlay");
  player.StopModule();
}

TEST_F(TemporaryFiles, OverlongTemporaryPathPlaysNothingCleanly) {
  setenv("TMPDIR", (temp_ + "/" + std::string(1100, 'x')).c_str(), 1);
  const std::vector<uint8_t> library = ReadBytes(STAND_IN_FULL);
  TBassMOD player(Sequence(library));
  bool playing = true;
  EXPECT_TRUE(player.PlayModule(Sequence({1, 2, 3}), &playing).ok());
  EXPECT_FALSE(playing);
  EXPECT_FALSE(player.Binding().Bound());
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_TRUE(TempEntries().empty());
}

// A tmpfs over the temporary directory that refuses the files in one way or another.
struct RefusingDisk {
  const char* name;
  unsigned long flags;
  const char* options;
  // The expected error; "@library" and "@module" stand for the files' paths, "@temp" for the
  // temporary directory with its separator.
  const char* message;
  bool library_written;
};

// Names the case in test listings, which would otherwise show its bytes.
void PrintTo(const RefusingDisk& disk, std::ostream* out) {
  *out << disk.name;
}

class RefusedFiles : public testing::ScratchTemp,
                     public ::testing::WithParamInterface<RefusingDisk> {};

TEST_P(RefusedFiles, ErrorAndNothingBound) {
  if (!MountTemp(GetParam().flags, GetParam().options)) GTEST_SKIP() << "cannot mount a tmpfs";
  const std::vector<uint8_t> library = ReadBytes(STAND_IN_FULL);
  TBassMOD player(Sequence(library));
  bool playing = true;
  const Status status = player.PlayModule(Sequence({1, 2, 3}), &playing);
  std::string expected = GetParam().message;
  const std::pair<const char*, std::string> names[] = {
      {"@library", player.TempDir() + "BassMod.dll"},
      {"@module", player.ModuleFileName()},
      {"@temp", temp_ + "/"}};
  for (const auto& [token, path] : names) {
    const size_t at = expected.find(token);
    if (at != std::string::npos) expected.replace(at, std::string(token).size(), path);
  }
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.message(), expected);
  EXPECT_FALSE(playing);
  EXPECT_FALSE(player.Binding().Bound());
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_FALSE(Exists(player.ModuleFileName()));
  if (GetParam().library_written) {
    EXPECT_EQ(ReadBytes(player.TempDir() + "BassMod.dll"), library);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Disks, RefusedFiles,
    ::testing::Values(
        // Read-only: not even the private directory can be made there.
        RefusingDisk{"ReadOnly", MS_RDONLY, "", "Datei @tempBassMod.dll kann nicht erstellt werden",
                     false},
        // Room for the private directory only, then for it and the library file.
        RefusingDisk{"NoFileLeft", 0, "nr_inodes=2", "Datei @library kann nicht erstellt werden",
                     false},
        RefusingDisk{"OneFileLeft", 0, "nr_inodes=3", "Datei @module kann nicht erstellt werden",
                     true},
        // Full after one page: the library file is cut short.
        RefusingDisk{"Full", 0, "size=4k", "Stream-Write-Fehler", false}),
    [](const ::testing::TestParamInfo<RefusingDisk>& info) { return info.param.name; });

TEST_F(TemporaryFiles, EscapeBeforeTheStartFrameWritesAndDeletesNothing) {
  DirectoryWatch watch(temp_);
  ASSERT_TRUE(watch.Watching());
  {
    testing::IntroHarness intro;
    intro.Start();
    intro.RunUntilCounter(kStartFrame / 2);
    intro.host.PostKey(platform::kKeyEscape);
    intro.application.ProcessMessages();
    EXPECT_TRUE(intro.application.Terminated());
    EXPECT_LT(intro.form->FrameCounter(), kStartFrame);
  }
  EXPECT_TRUE(watch.Events().empty());
  EXPECT_TRUE(TempEntries().empty());
}

TEST_F(TemporaryFiles, UnwritableTemporaryDirectoryReportedOnceAndTheIntroGoesOn) {
  if (!MountTemp(MS_RDONLY, "")) GTEST_SKIP() << "cannot mount a tmpfs";
  testing::IntroHarness intro;
  testing::ExpectOneReportAndTheIntroGoesOn(
      intro, "Datei " + temp_ + "/BassMod.dll kann nicht erstellt werden");
}

}  // namespace
}  // namespace velquor

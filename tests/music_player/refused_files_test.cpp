// The music player's two files against a disk that refuses them, on the system services'
// in-memory twin: the same messages the real disk gives (temporary_files_test.cpp mounts one, as
// root), on any machine and without root.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "intro/music_player.h"
#include "intro_harness.h"
#include "lost_music.h"
#include "system/memory_services.h"

namespace velquor {
namespace {

const std::vector<uint8_t> kLibrary(300, 7);
const std::vector<uint8_t> kModule = {1, 2, 3};

ByteSequence Sequence(const std::vector<uint8_t>& bytes) {
  return {bytes.data(), static_cast<int32_t>(bytes.size()) - 1};
}

std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

constexpr size_t kUnlimited = std::numeric_limits<size_t>::max();

struct RefusingTwin {
  const char* name;
  bool private_directory;
  size_t entries_left;
  size_t bytes_left;
  const char* message;
  // The library file as the disk keeps it; null: not there.
  const char* library_kept;
};

void PrintTo(const RefusingTwin& disk, std::ostream* out) {
  *out << disk.name;
}

class RefusedFilesInMemory : public ::testing::TestWithParam<RefusingTwin> {};

TEST_P(RefusedFilesInMemory, ErrorAndNothingBound) {
  system::MemoryServices disk;
  disk.private_temporary_directory = GetParam().private_directory;
  disk.entries_left = GetParam().entries_left;
  disk.bytes_left = GetParam().bytes_left;
  TBassMOD player(Sequence(kLibrary), disk);
  bool playing = true;
  const Status status = player.PlayModule(Sequence(kModule), &playing);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.message(), GetParam().message);
  EXPECT_FALSE(playing);
  EXPECT_FALSE(player.Binding().Bound());
  EXPECT_EQ(disk.files.count(player.ModuleFileName()), 0u);
  const auto library = disk.files.find(player.TempDir() + "BassMod.dll");
  if (GetParam().library_kept == nullptr) {
    EXPECT_EQ(library, disk.files.end());
  } else {
    ASSERT_NE(library, disk.files.end());
    EXPECT_EQ(library->second, GetParam().library_kept);
  }
}

const std::string kWholeLibrary = Text(kLibrary);
const std::string kLibraryCut = kWholeLibrary.substr(0, 100);

INSTANTIATE_TEST_SUITE_P(
    Disks, RefusedFilesInMemory,
    ::testing::Values(
        // Not even the private directory can be made: named as the library it was for.
        RefusingTwin{"ReadOnly", true, 0, kUnlimited,
                     "Datei /temp/BassMod.dll kann nicht erstellt werden", nullptr},
        RefusingTwin{"NoFileLeft", true, 1, kUnlimited,
                     "Datei /temp/velquor-1/BassMod.dll kann nicht erstellt werden", nullptr},
        RefusingTwin{"OneFileLeft", true, 2, kUnlimited,
                     "Datei /temp/velquor-1/Module.mod kann nicht erstellt werden",
                     kWholeLibrary.c_str()},
        RefusingTwin{"Full", true, kUnlimited, 100, "Stream-Write-Fehler", kLibraryCut.c_str()},
        // Where the temporary directory is the user's own, the files go straight into it.
        RefusingTwin{"OwnDirectoryReadOnly", false, 0, kUnlimited,
                     "Datei /temp/BassMod.dll kann nicht erstellt werden", nullptr}),
    [](const ::testing::TestParamInfo<RefusingTwin>& info) { return info.param.name; });

TEST(FilesInMemory, WrittenWholeThenRemovedWithTheirDirectory) {
  system::MemoryServices disk;
  {
    TBassMOD player(Sequence(kLibrary), disk);
    bool playing = true;
    ASSERT_TRUE(player.PlayModule(Sequence(kModule), &playing).ok());
    // The twin runs no library image: written, but nothing binds and nothing plays.
    EXPECT_FALSE(playing);
    EXPECT_EQ(player.TempDir(), "/temp/velquor-1/");
    EXPECT_EQ(disk.files["/temp/velquor-1/BassMod.dll"], kWholeLibrary);
    EXPECT_EQ(disk.files["/temp/velquor-1/Module.mod"], Text(kModule));
  }
  EXPECT_TRUE(disk.files.empty());
  EXPECT_TRUE(disk.directories.empty());
}

// Where the files go straight into the user's own temporary directory (as on Windows), the player
// deletes them itself when it goes, though no music played: written whole, or the library cut
// short by a full disk.
TEST(FilesInMemory, WithoutAPrivateDirectoryTheFilesGoWithThePlayer) {
  for (size_t bytes_left : {kUnlimited, size_t{100}}) {
    system::MemoryServices disk;
    disk.private_temporary_directory = false;
    disk.bytes_left = bytes_left;
    {
      TBassMOD player(Sequence(kLibrary), disk);
      bool playing = true;
      const bool written = player.PlayModule(Sequence(kModule), &playing).ok();
      EXPECT_EQ(written, bytes_left == kUnlimited);
      EXPECT_FALSE(playing);
      EXPECT_EQ(disk.files.count("/temp/BassMod.dll"), 1u);
      player.StopModule();
      EXPECT_EQ(disk.files.count("/temp/BassMod.dll"), 1u) << "stopping music that never played";
    }
    EXPECT_TRUE(disk.files.empty()) << bytes_left << " bytes left";
  }
}

TEST(FilesInMemory, UnwritableTemporaryDirectoryReportedOnceAndTheIntroGoesOn) {
  system::MemoryServices disk;
  disk.entries_left = 0;
  testing::IntroHarness intro(disk);
  testing::ExpectOneReportAndTheIntroGoesOn(intro,
                                            "Datei /temp/BassMod.dll kann nicht erstellt werden");
}

}  // namespace
}  // namespace velquor

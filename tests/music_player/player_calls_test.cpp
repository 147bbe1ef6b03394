// What the player asks of the library it binds, in order, for each kind of library: one that
// does everything, one lacking an entry, one of another version, one whose output cannot open
// and one that cannot load the module.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "directory_watch.h"
#include "intro/music_player.h"
#include "scratch_temp.h"

namespace velquor {
namespace {

using testing::DirectoryWatch;
using testing::Exists;
using testing::ReadBytes;

// A module the stand-ins never read: only its bytes on disk matter.
const std::vector<uint8_t> kModule = {'M', '.', 'K', '.', 0, 1, 2, 3, 4, 5, 6, 7};

ByteSequence Sequence(const std::vector<uint8_t>& bytes) {
  return {bytes.data(), static_cast<int32_t>(bytes.size()) - 1};
}

class PlayerCalls : public testing::ScratchTemp {
 protected:
  // The calls as the stand-in logs them, "@module" standing for the module file's path.
  std::vector<std::string> WithModulePath(std::vector<std::string> calls, const TBassMOD& player) {
    for (std::string& call : calls) {
      const size_t at = call.find("@module");
      if (at != std::string::npos) call.replace(at, 7, player.ModuleFileName());
    }
    return calls;
  }
};

TEST_F(PlayerCalls, PlayThenStopInOrderAndFilesGoModuleFirst) {
  const std::vector<uint8_t> library = ReadBytes(STAND_IN_FULL);
  TBassMOD player(Sequence(library));
  bool playing = false;
  ASSERT_TRUE(player.PlayModule(Sequence(kModule), &playing).ok());
  EXPECT_TRUE(playing);
  EXPECT_TRUE(player.Playing());
  const std::string directory = player.TempDir();
  EXPECT_EQ(directory.rfind(temp_ + "/velquor-", 0), 0u) << directory;
  EXPECT_EQ(player.ModuleFileName(), directory + "Module.mod");
  EXPECT_EQ(ReadBytes(directory + "BassMod.dll"), library);
  EXPECT_EQ(ReadBytes(directory + "Module.mod"), kModule);
  EXPECT_EQ(TakeCalls(),
            WithModulePath({"loaded", "BASSMOD_GetVersion", "BASSMOD_Init -1 44100 0",
                            "BASSMOD_MusicLoad 0 @module 0 0 0x105", "BASSMOD_MusicPlay"},
                           player));

  DirectoryWatch watch(directory);
  ASSERT_TRUE(watch.Watching());
  player.StopModule();
  EXPECT_FALSE(player.Playing());
  EXPECT_FALSE(player.Binding().Bound());
  // The music is freed, the output closed, and the binding frees the music once more as it lets
  // the library go.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"BASSMOD_MusicFree", "BASSMOD_Free",
                                                   "BASSMOD_MusicFree", "unloaded"}));
  EXPECT_EQ(watch.Events(), (std::vector<std::string>{"delete Module.mod", "delete BassMod.dll"}));
  EXPECT_FALSE(Exists(directory));
  EXPECT_TRUE(TempEntries().empty());

  player.StopModule();
  EXPECT_TRUE(TakeCalls().empty());
}

struct LibraryCase {
  const char* name;
  const char* stand_in;
  bool playing;
  bool bound;                      // after the play
  std::vector<std::string> calls;  // after "loaded"
};

// Names the case in test listings, which would otherwise show its bytes.
void PrintTo(const LibraryCase& library_case, std::ostream* out) {
  *out << library_case.name;
}

class UnusualLibrary : public PlayerCalls, public ::testing::WithParamInterface<LibraryCase> {};

TEST_P(UnusualLibrary, GetsExactlyTheseCallsAndBothFilesAreWritten) {
  const std::vector<uint8_t> library = ReadBytes(GetParam().stand_in);
  TBassMOD player(Sequence(library));
  bool playing = !GetParam().playing;
  ASSERT_TRUE(player.PlayModule(Sequence(kModule), &playing).ok());
  EXPECT_EQ(playing, GetParam().playing);
  EXPECT_EQ(player.Playing(), GetParam().playing);
  EXPECT_EQ(player.Binding().Bound(), GetParam().bound);
  std::vector<std::string> expected = {"loaded"};
  for (const std::string& call : WithModulePath(GetParam().calls, player)) expected.push_back(call);
  EXPECT_EQ(TakeCalls(), expected);
  // Both files were written whatever the library then did.
  EXPECT_EQ(ReadBytes(player.TempDir() + "BassMod.dll"), library);
  EXPECT_EQ(ReadBytes(player.ModuleFileName()), kModule);
  // The player lets a library go only when it stops the music.
  player.StopModule();
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, UnusualLibrary,
    ::testing::Values(
        // All or nothing: 22 of the 23 entries bind nothing, and no entry is called.
        LibraryCase{"LackingOneEntry", STAND_IN_WITHOUT_REMOVE_SYNC, false, false, {"unloaded"}},
        // Not the version the intro knows: the output is closed instead of opened, and the
        // module loaded anyway.
        LibraryCase{"OtherVersion",
                    STAND_IN_OTHER_VERSION,
                    true,
                    true,
                    {"BASSMOD_GetVersion", "BASSMOD_Free", "BASSMOD_MusicLoad 0 @module 0 0 0x105",
                     "BASSMOD_MusicPlay"}},
        LibraryCase{"OutputFailsToOpen",
                    STAND_IN_INIT_FAILS,
                    true,
                    true,
                    {"BASSMOD_GetVersion", "BASSMOD_Init -1 44100 0", "BASSMOD_Free",
                     "BASSMOD_MusicLoad 0 @module 0 0 0x105", "BASSMOD_MusicPlay"}},
        LibraryCase{"ModuleFailsToLoad",
                    STAND_IN_LOAD_FAILS,
                    false,
                    true,
                    {"BASSMOD_GetVersion", "BASSMOD_Init -1 44100 0",
                     "BASSMOD_MusicLoad 0 @module 0 0 0x105"}}),
    [](const ::testing::TestParamInfo<LibraryCase>& info) { return info.param.name; });

TEST_F(PlayerCalls, ModuleThatFailsToLoadLeavesFilesUntilThePlayerGoes) {
  const std::vector<uint8_t> library = ReadBytes(STAND_IN_LOAD_FAILS);
  std::string directory;
  {
    TBassMOD player(Sequence(library));
    bool playing = true;
    ASSERT_TRUE(player.PlayModule(Sequence(kModule), &playing).ok());
    EXPECT_FALSE(playing);
    directory = player.TempDir();
    TakeCalls();
    player.StopModule();
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(Exists(directory + "BassMod.dll"));
    EXPECT_TRUE(Exists(directory + "Module.mod"));
  }
  EXPECT_FALSE(Exists(directory));
  EXPECT_TRUE(TempEntries().empty());
}

}  // namespace
}  // namespace velquor

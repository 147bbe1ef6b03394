// The run-time binding on its own: how the library's path is made, and that binding and
// unbinding happen once, whatever is asked twice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "intro/music_binding.h"
#include "scratch_temp.h"

namespace velquor {
namespace {

using testing::ReadBytes;

TEST(JoinPath, PutsExactlyOneSeparator) {
  struct Case {
    const char* directory;
    const char* expected;
  };
  // A separator already at the end is not doubled, which matters most for the root: "/" gives
  // "/BassMod.dll", not "//BassMod.dll".
  for (const Case& c : std::vector<Case>{{"/tmp/x", "/tmp/x/BassMod.dll"},
                                         {"/tmp/x/", "/tmp/x/BassMod.dll"},
                                         {"/", "/BassMod.dll"},
                                         {"relative", "relative/BassMod.dll"}}) {
    EXPECT_EQ(JoinPath(c.directory, "BassMod.dll", '/'), c.expected) << c.directory;
  }
}

class Binding : public testing::ScratchTemp {
 protected:
  // A copy of the stand-in that does everything, as `directory`/BassMod.dll.
  std::string PlaceLibrary(const std::string& name) {
    const std::string directory = root_ + "/" + name;
    // Each name can be used once per test, since mkdir fails on a directory that exists.
    EXPECT_EQ(mkdir(directory.c_str(), 0700), 0);
    const std::vector<uint8_t> bytes = ReadBytes(STAND_IN_FULL);
    // The stream is a temporary, so the file is flushed and closed before the path is returned and
    // anything loads it.
    std::ofstream(directory + "/BassMod.dll", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return directory;
  }
};

TEST_F(Binding, WithOrWithoutTrailingSeparator) {
  const std::string directory = PlaceLibrary("library");
  for (const std::string& given : {directory, directory + "/"}) {
    BassModBinding binding;
    EXPECT_TRUE(binding.BindBassMod(given, "BassMod.dll")) << given;
    EXPECT_TRUE(binding.Bound());
    binding.UnbindBassMod();
    EXPECT_FALSE(binding.Bound());
    // Both passes expect the same three calls, so the first must leave nothing loaded or logged
    // for the second.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"loaded", "BASSMOD_MusicFree", "unloaded"}))
        << given;
  }
}

TEST_F(Binding, SecondBindWhileBoundLoadsNothing) {
  const std::string first = PlaceLibrary("first");
  const std::string second = PlaceLibrary("second");
  BassModBinding binding;
  ASSERT_TRUE(binding.BindBassMod(first, "BassMod.dll"));
  EXPECT_TRUE(binding.BindBassMod(second, "BassMod.dll"));
  // This directory was never made, so success here shows that a bound binding does not even look
  // at the path.
  EXPECT_TRUE(binding.BindBassMod(root_ + "/nowhere", "BassMod.dll"));
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"loaded"});
  binding.UnbindBassMod();
  // Three binds are undone by one unbind: they are not counted.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"BASSMOD_MusicFree", "unloaded"}));
}

TEST_F(Binding, UnbindWhileUnboundCallsNothing) {
  BassModBinding binding;
  binding.UnbindBassMod();
  EXPECT_FALSE(binding.Bound());
  const std::string directory = PlaceLibrary("library");
  ASSERT_TRUE(binding.BindBassMod(directory, "BassMod.dll"));
  binding.UnbindBassMod();
  // Drops the calls of the real bind and unbind, so that the check below sees only the repeated
  // unbind.
  TakeCalls();
  binding.UnbindBassMod();
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(Binding, AFailedBindKeepsTheLoadersWords) {
  BassModBinding binding;
  EXPECT_FALSE(binding.BindBassMod(root_ + "/nowhere", "BassMod.dll"));
  // Without the path, which whoever tells the user knows already.
  EXPECT_FALSE(binding.Failure().empty());
  EXPECT_EQ(binding.Failure().find("BassMod.dll"), std::string::npos) << binding.Failure();
  // A failed bind leaves the object usable, and the next success clears the earlier failure text.
  ASSERT_TRUE(binding.BindBassMod(PlaceLibrary("library"), "BassMod.dll"));
  EXPECT_EQ(binding.Failure(), "");
  binding.UnbindBassMod();
}

TEST_F(Binding, EmptyDirectoryBindsNothing) {
  BassModBinding binding;
  EXPECT_FALSE(binding.BindBassMod("", "BassMod.dll"));
  EXPECT_FALSE(binding.Bound());
  EXPECT_TRUE(TakeCalls().empty());
}

}  // namespace
}  // namespace velquor

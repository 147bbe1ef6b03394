// The Windows system services, run as a Windows program (under Wine here): the contract every
// system's services keep, then what only Windows has: its temporary directory, files other
// programs hold open, devices and pipes that are no files, and run-time library loading without
// the system's error boxes.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <vector>

#include "services_contract.h"

VELQUOR_SERVICES_CONTRACT(Windows, velquor::system::RealServices);

namespace velquor::system {
namespace {

Services& services = OperatingSystem();

class SystemTest : public testing::Test {
 protected:
  void SetUp() override {
    directory_ = services.MakePrivateDirectory(services.TemporaryPath(1024));
    ASSERT_FALSE(directory_.empty());
  }
  void TearDown() override { services.RemoveDirectoryTree(directory_); }

  std::string PathOf(const std::string& name) const { return directory_ + '\\' + name; }

  std::string directory_;
};

bool IsDirectory(const std::string& path) {
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them, so a missing path
  // would pass as a directory without the first test.
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(TemporaryPathTest, IsAnExistingDirectoryWithItsTrailingSeparator) {
  std::string path = services.TemporaryPath(1024);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.back(), '\\');
  EXPECT_TRUE(IsDirectory(path)) << path;
  EXPECT_EQ(services.PathSeparator(), '\\');
  EXPECT_FALSE(services.UsesPrivateTemporaryDirectory());
}

// Two ways for creation to fail: the parent directory is missing, or the path already names a
// directory.
TEST_F(SystemTest, WritingWhereNoFileCanBeMadeIsCannotCreate) {
  const uint8_t byte = 1;
  EXPECT_EQ(services.WriteWholeFile(PathOf("missing\\file.bin"), &byte, 1),
            WriteResult::kCannotCreate);
  EXPECT_EQ(services.WriteWholeFile(directory_, &byte, 1), WriteResult::kCannotCreate);
}

// run_under_wine.sh caps the files this program writes at 8 MiB, as a full disk would.
TEST_F(SystemTest, AWriteTheDiskCutsShortIsShortWrite) {
  // 9 << 20 is 9 MiB, 1 MiB over the cap. The file can be created and only the writing fails,
  // which is what sets kShortWrite apart from kCannotCreate. Without the cap the write would fit
  // and this case would fail.
  const std::vector<uint8_t> bytes(9 << 20, 0x5A);
  EXPECT_EQ(services.WriteWholeFile(PathOf("large.bin"), bytes.data(), bytes.size()),
            WriteResult::kShortWrite);
}

TEST_F(SystemTest, WritingAFileAnotherProgramHoldsWithoutSharingIsCannotCreate) {
  const std::string path = PathOf("held.bin");
  // A sharing mode of 0 refuses other opens until the handle is closed. The same write succeeds
  // after CloseHandle, so the refusal came from the held handle and not from the path.
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const uint8_t byte = 1;
  EXPECT_EQ(services.WriteWholeFile(path, &byte, 1), WriteResult::kCannotCreate);
  CloseHandle(held);
  EXPECT_EQ(services.WriteWholeFile(path, &byte, 1), WriteResult::kOk);
}

TEST_F(SystemTest, OnlyDiskFilesAreRead) {
  // A pipe whose server never writes would block a plain read for ever.
  const std::string pipe =
      "\\\\.\\pipe\\velquor-system-test-" + std::to_string(GetCurrentProcessId());
  HANDLE server =
      CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  // Windows reserves device names in either case, and even with a directory before them and an
  // extension after them, so "nul.txt" in the test's directory is still the null device.
  const std::string paths[] = {directory_, "NUL", "con", PathOf("nul.txt"), pipe};
  for (const std::string& path : paths) {
    std::string contents = "old", reason;
    EXPECT_EQ(services.ReadFilePrefix(path, 100, &contents, &reason), ReadResult::kNotRegularFile)
        << path;
    EXPECT_EQ(contents, "") << path;
    EXPECT_FALSE(services.RegularFileExists(path)) << path;
  }
  // The pipe's name exists only while a handle to it is open, so the server has to outlive the
  // loop; closed earlier, the pipe would be tested as a missing file.
  CloseHandle(server);
}

// Windows reports a missing file and a missing directory on the way to it with different error
// codes; both have to come out as kNotRegularFile, not as kFailed.
TEST_F(SystemTest, AMissingFileIsAbsent) {
  // Also what a file that vanishes between a check and the read comes to.
  for (const std::string& path : {PathOf("missing.txt"), PathOf("missing\\velquor.dll")}) {
    std::string contents = "old", reason;
    EXPECT_EQ(services.ReadFilePrefix(path, 100, &contents, &reason), ReadResult::kNotRegularFile)
        << path;
    EXPECT_EQ(contents, "") << path;
    EXPECT_FALSE(services.RegularFileExists(path)) << path;
  }
}

TEST_F(SystemTest, AFileAnotherProgramHoldsOpenIsReadAsItIsNow) {
  // Windows checks sharing both ways: the reader's own sharing mode must also allow the access the
  // holder already has. The first holder thus requires a reader that shares writing, the second
  // one that shares deletion as well.
  struct Holder {
    DWORD access;
    DWORD sharing;
  };
  // An editor writing it, and a program that may delete it while it has it open.
  const Holder holders[] = {
      {GENERIC_WRITE, FILE_SHARE_READ},
      {GENERIC_READ | GENERIC_WRITE | DELETE,
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
  };
  const std::string path = PathOf("velquor.dll");
  for (const Holder& holder : holders) {
    // CREATE_ALWAYS empties what the round before left, and that round must have closed its
    // handle, or this open would be refused.
    HANDLE held = CreateFileA(path.c_str(), holder.access, holder.sharing, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(held, "held text", 9, &written, nullptr));
    std::string contents, reason;
    EXPECT_EQ(services.ReadFilePrefix(path, 100, &contents, &reason), ReadResult::kOk)
        << reason << " (access " << holder.access << ")";
    EXPECT_EQ(contents, "held text");
    CloseHandle(held);
  }
}

// A file that exists but cannot be opened is kFailed with a reason, unlike a missing one, which is
// kNotRegularFile.
TEST_F(SystemTest, AFileHeldWithoutSharingFailsWithTheSystemsWords) {
  const std::string path = PathOf("velquor.dll");
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::string contents, reason;
  EXPECT_EQ(services.ReadFilePrefix(path, 100, &contents, &reason), ReadResult::kFailed);
  EXPECT_FALSE(reason.empty());
  // Windows ends its message texts with CR LF, which has to be trimmed from the reason.
  EXPECT_NE(reason.back(), '\n');
  EXPECT_NE(reason.back(), '\r');
  CloseHandle(held);
}

// Only the last level is created: a missing parent gives an empty path and is not made along the
// way.
TEST_F(SystemTest, NoDirectoryIsMadeInsideAMissingOne) {
  EXPECT_EQ(services.MakePrivateDirectory(PathOf("missing")), "");
}

TEST(LibraryTest, EntriesAreFoundByName) {
  // A null reason is allowed, for callers that do not want the words, when loading succeeds and,
  // as the next test shows, when it fails.
  void* kernel = services.OpenLibrary("kernel32.dll", nullptr);
  ASSERT_NE(kernel, nullptr);
  EXPECT_NE(services.LibraryEntry(kernel, "GetTickCount"), nullptr);
  EXPECT_EQ(services.LibraryEntry(kernel, "VelquorNoSuchEntry"), nullptr);
  services.CloseLibrary(kernel);
  // A null library, which is what a failed load returns, has no entries and can be passed to
  // CloseLibrary.
  EXPECT_EQ(services.LibraryEntry(nullptr, "GetTickCount"), nullptr);
  services.CloseLibrary(nullptr);
}

TEST(LibraryTest, LoadingLeavesTheErrorModeAsItWas) {
  // Two starting modes tell restoring from resetting: a loader that always set 0 afterwards would
  // pass the first round and fail the second. The mode is checked after a failed and a successful
  // load, since both ways out must restore it.
  for (UINT mode : {0u, static_cast<UINT>(SEM_NOGPFAULTERRORBOX)}) {
    SetErrorMode(mode);
    EXPECT_EQ(services.OpenLibrary("velquor-no-such-library.dll", nullptr), nullptr);
    EXPECT_EQ(GetErrorMode(), mode);
    void* kernel = services.OpenLibrary("kernel32.dll", nullptr);
    EXPECT_NE(kernel, nullptr);
    EXPECT_EQ(GetErrorMode(), mode);
    services.CloseLibrary(kernel);
  }
  // The error mode belongs to the whole process, so the last round's flag would otherwise carry
  // over into later tests.
  SetErrorMode(0);
}

}  // namespace
}  // namespace velquor::system

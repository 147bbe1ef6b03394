// The Windows system services, run as a Windows program (under Wine here): the temporary path,
// whole-file writes and bounded reads, what counts as a regular file, directories made and
// removed, and run-time library loading without the system's error boxes.
#include "system/system.h"

#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <vector>

namespace velquor::system {
namespace {

class SystemTest : public testing::Test {
 protected:
  void SetUp() override {
    directory_ = MakePrivateDirectory(TemporaryPath(1024));
    ASSERT_FALSE(directory_.empty());
  }
  void TearDown() override { RemoveDirectoryTree(directory_); }

  std::string PathOf(const std::string& name) const { return directory_ + '\\' + name; }

  std::string directory_;
};

bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(TemporaryPathTest, IsAnExistingDirectoryWithItsTrailingSeparator) {
  std::string path = TemporaryPath(1024);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.back(), '\\');
  EXPECT_TRUE(IsDirectory(path)) << path;
  EXPECT_EQ(PathSeparator(), '\\');
  EXPECT_FALSE(UsesPrivateTemporaryDirectory());
}

TEST(TemporaryPathTest, IsEmptyWhenItDoesNotFitTheLimit) {
  std::string path = TemporaryPath(1024);
  ASSERT_GT(path.size(), 1u);
  EXPECT_EQ(TemporaryPath(path.size()), path);
  EXPECT_EQ(TemporaryPath(path.size() - 1), "");
  EXPECT_EQ(TemporaryPath(0), "");
}

TEST_F(SystemTest, WrittenBytesReadBackWholeOrAsAPrefix) {
  const std::vector<uint8_t> bytes = {'M', 0, 'K', 0xFF, '\r', '\n', 0x1A, 7};
  const std::string path = PathOf("module.mod");
  ASSERT_EQ(WriteWholeFile(path, bytes.data(), bytes.size()), WriteResult::kOk);
  EXPECT_TRUE(RegularFileExists(path));

  struct Case {
    size_t limit;
    size_t expected_size;
  };
  for (Case c : {Case{100, 8}, Case{8, 8}, Case{3, 3}, Case{0, 0}}) {
    std::string contents = "old", reason;
    ASSERT_EQ(ReadFilePrefix(path, c.limit, &contents, &reason), ReadResult::kOk) << reason;
    EXPECT_EQ(contents, std::string(bytes.begin(), bytes.begin() + c.expected_size))
        << "limit " << c.limit;
  }
}

TEST_F(SystemTest, WritingEmptiesAnExistingFileFirst) {
  const std::string path = PathOf("library.dll");
  const uint8_t long_text[] = "a longer earlier content";
  const uint8_t short_text[] = {'n', 'e', 'w'};
  ASSERT_EQ(WriteWholeFile(path, long_text, sizeof long_text), WriteResult::kOk);
  ASSERT_EQ(WriteWholeFile(path, short_text, sizeof short_text), WriteResult::kOk);
  std::string contents, reason;
  ASSERT_EQ(ReadFilePrefix(path, 1000, &contents, &reason), ReadResult::kOk);
  EXPECT_EQ(contents, "new");

  ASSERT_EQ(WriteWholeFile(path, nullptr, 0), WriteResult::kOk);
  ASSERT_EQ(ReadFilePrefix(path, 1000, &contents, &reason), ReadResult::kOk);
  EXPECT_EQ(contents, "");
}

TEST_F(SystemTest, WritingWhereNoFileCanBeMadeIsCannotCreate) {
  const uint8_t byte = 1;
  EXPECT_EQ(WriteWholeFile(PathOf("missing\\file.bin"), &byte, 1), WriteResult::kCannotCreate);
  EXPECT_EQ(WriteWholeFile(directory_, &byte, 1), WriteResult::kCannotCreate);
}

// run_under_wine.sh caps the files this program writes at 8 MiB, as a full disk would.
TEST_F(SystemTest, AWriteTheDiskCutsShortIsShortWrite) {
  const std::vector<uint8_t> bytes(9 << 20, 0x5A);
  EXPECT_EQ(WriteWholeFile(PathOf("large.bin"), bytes.data(), bytes.size()),
            WriteResult::kShortWrite);
}

TEST_F(SystemTest, WritingAFileAnotherProgramHoldsWithoutSharingIsCannotCreate) {
  const std::string path = PathOf("held.bin");
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const uint8_t byte = 1;
  EXPECT_EQ(WriteWholeFile(path, &byte, 1), WriteResult::kCannotCreate);
  CloseHandle(held);
  EXPECT_EQ(WriteWholeFile(path, &byte, 1), WriteResult::kOk);
}

TEST_F(SystemTest, OnlyDiskFilesAreRead) {
  // A pipe whose server never writes would block a plain read for ever.
  const std::string pipe =
      "\\\\.\\pipe\\velquor-system-test-" + std::to_string(GetCurrentProcessId());
  HANDLE server =
      CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  const std::string paths[] = {directory_, "NUL", "con", PathOf("nul.txt"), pipe};
  for (const std::string& path : paths) {
    std::string contents = "old", reason;
    EXPECT_EQ(ReadFilePrefix(path, 100, &contents, &reason), ReadResult::kNotRegularFile) << path;
    EXPECT_EQ(contents, "") << path;
    EXPECT_FALSE(RegularFileExists(path)) << path;
  }
  CloseHandle(server);
}

TEST_F(SystemTest, AMissingFileIsAbsent) {
  // Also what a file that vanishes between a check and the read comes to.
  for (const std::string& path : {PathOf("missing.txt"), PathOf("missing\\velquor.dll")}) {
    std::string contents = "old", reason;
    EXPECT_EQ(ReadFilePrefix(path, 100, &contents, &reason), ReadResult::kNotRegularFile) << path;
    EXPECT_EQ(contents, "") << path;
    EXPECT_FALSE(RegularFileExists(path)) << path;
  }
}

TEST_F(SystemTest, AFileAnotherProgramHoldsOpenIsReadAsItIsNow) {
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
    HANDLE held = CreateFileA(path.c_str(), holder.access, holder.sharing, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(held, "held text", 9, &written, nullptr));
    std::string contents, reason;
    EXPECT_EQ(ReadFilePrefix(path, 100, &contents, &reason), ReadResult::kOk)
        << reason << " (access " << holder.access << ")";
    EXPECT_EQ(contents, "held text");
    CloseHandle(held);
  }
}

TEST_F(SystemTest, AFileHeldWithoutSharingFailsWithTheSystemsWords) {
  const std::string path = PathOf("velquor.dll");
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::string contents, reason;
  EXPECT_EQ(ReadFilePrefix(path, 100, &contents, &reason), ReadResult::kFailed);
  EXPECT_FALSE(reason.empty());
  EXPECT_NE(reason.back(), '\n');
  EXPECT_NE(reason.back(), '\r');
  CloseHandle(held);
}

TEST_F(SystemTest, DeletedFilesAreGone) {
  const std::string path = PathOf("gone.bin");
  const uint8_t byte = 1;
  ASSERT_EQ(WriteWholeFile(path, &byte, 1), WriteResult::kOk);
  DeleteFileAt(path);
  EXPECT_FALSE(RegularFileExists(path));
  DeleteFileAt(path);  // a second time is harmless
}

TEST_F(SystemTest, DirectoriesAreNewEachTimeAndGoWithEverythingInThem) {
  const std::string other = MakePrivateDirectory(directory_);
  const std::string third = MakePrivateDirectory(directory_);
  ASSERT_FALSE(other.empty());
  ASSERT_FALSE(third.empty());
  EXPECT_NE(other, third);
  EXPECT_TRUE(IsDirectory(other));
  const uint8_t byte = 1;
  const std::string nested = MakePrivateDirectory(other);
  ASSERT_FALSE(nested.empty());
  ASSERT_EQ(WriteWholeFile(other + "\\a.bin", &byte, 1), WriteResult::kOk);
  ASSERT_EQ(WriteWholeFile(nested + "\\b.bin", &byte, 1), WriteResult::kOk);

  RemoveDirectoryTree(other);
  EXPECT_FALSE(IsDirectory(other));
  EXPECT_TRUE(IsDirectory(third));
  EXPECT_EQ(MakePrivateDirectory(PathOf("missing")), "");
}

TEST(LibraryTest, EntriesAreFoundByName) {
  void* kernel = OpenLibrary("kernel32.dll");
  ASSERT_NE(kernel, nullptr);
  EXPECT_NE(LibraryEntry(kernel, "GetTickCount"), nullptr);
  EXPECT_EQ(LibraryEntry(kernel, "VelquorNoSuchEntry"), nullptr);
  CloseLibrary(kernel);
  EXPECT_EQ(LibraryEntry(nullptr, "GetTickCount"), nullptr);
  CloseLibrary(nullptr);
}

TEST(LibraryTest, AFailedLoadSaysWhy) {
  std::string reason;
  EXPECT_EQ(OpenLibrary("velquor-no-such-library.dll", &reason), nullptr);
  EXPECT_FALSE(reason.empty());
  EXPECT_NE(reason.back(), '\n');
}

TEST(LibraryTest, LoadingLeavesTheErrorModeAsItWas) {
  for (UINT mode : {0u, static_cast<UINT>(SEM_NOGPFAULTERRORBOX)}) {
    SetErrorMode(mode);
    EXPECT_EQ(OpenLibrary("velquor-no-such-library.dll"), nullptr);
    EXPECT_EQ(GetErrorMode(), mode);
    void* kernel = OpenLibrary("kernel32.dll");
    EXPECT_NE(kernel, nullptr);
    EXPECT_EQ(GetErrorMode(), mode);
    CloseLibrary(kernel);
  }
  SetErrorMode(0);
}

}  // namespace
}  // namespace velquor::system

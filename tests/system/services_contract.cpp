/*
 * Runs one set of cases against whatever services the test parameter's maker returns. SetUp makes
 * the services first and then a private directory under their temporary path; the cases write,
 * read and remove inside it, and TearDown takes the whole tree away through the same services
 * object. Results are checked through the interface itself, a write by reading it back and a
 * deletion by asking whether the file still exists, so the cases need no system calls of their
 * own.
 */
#include "services_contract.h"

#include <cstdint>
#include <vector>

namespace velquor::system {

void ServicesContract::SetUp() {
  services_ = GetParam().make();
  directory_ = services_->MakePrivateDirectory(services_->TemporaryPath(1024));
  ASSERT_FALSE(directory_.empty());
}

void ServicesContract::TearDown() {
  // GoogleTest runs TearDown even after a fatal failure in SetUp, so the directory may still be
  // empty here; an empty path must not reach a recursive removal.
  if (!directory_.empty()) services_->RemoveDirectoryTree(directory_);
}

std::string ServicesContract::PathOf(const std::string& name) const {
  return directory_ + services_->PathSeparator() + name;
}

namespace {

TEST_P(ServicesContract, TemporaryPathEndsWithTheSeparatorAndFitsTheLimitOrIsEmpty) {
  const std::string path = services_->TemporaryPath(1024);
  ASSERT_GT(path.size(), 1u);
  EXPECT_EQ(path.back(), services_->PathSeparator());
  // The limit counts the path's characters with no room for a terminator: a path of 5 characters
  // is returned for a limit of 5, and for 4 the result is empty, not cut.
  EXPECT_EQ(services_->TemporaryPath(path.size()), path);
  EXPECT_EQ(services_->TemporaryPath(path.size() - 1), "");
  EXPECT_EQ(services_->TemporaryPath(0), "");
}

TEST_P(ServicesContract, WrittenBytesReadBackWholeOrAsAPrefix) {
  // A zero, a CR LF pair and 0x1A are bytes that C strings or Windows text mode would cut or
  // change, so they come back whole only from binary, length-counted reads and writes.
  const std::vector<uint8_t> bytes = {'M', 0, 'K', 0xFF, '\r', '\n', 0x1A, 7};
  const std::string path = PathOf("module.mod");
  ASSERT_EQ(services_->WriteWholeFile(path, bytes.data(), bytes.size()), WriteResult::kOk);
  EXPECT_TRUE(services_->RegularFileExists(path));
  struct Case {
    size_t limit;
    size_t expected_size;
  };
  // Limits above, at and below the size of 8, then zero. Limit 3 gives 'M', 0, 'K'; limit 0 is
  // still a successful read and must replace "old" with nothing.
  for (Case c : {Case{100, 8}, Case{8, 8}, Case{3, 3}, Case{0, 0}}) {
    std::string contents = "old", reason;
    ASSERT_EQ(services_->ReadFilePrefix(path, c.limit, &contents, &reason), ReadResult::kOk)
        << reason;
    EXPECT_EQ(contents, std::string(bytes.begin(), bytes.begin() + c.expected_size))
        << "limit " << c.limit;
  }
}

TEST_P(ServicesContract, WritingEmptiesAnExistingFileFirst) {
  const std::string path = PathOf("library.dll");
  // With its terminator this is 25 bytes, so a write that failed to empty the file would leave 22
  // of them after "new".
  const uint8_t long_text[] = "a longer earlier content";
  const uint8_t short_text[] = {'n', 'e', 'w'};
  ASSERT_EQ(services_->WriteWholeFile(path, long_text, sizeof long_text), WriteResult::kOk);
  ASSERT_EQ(services_->WriteWholeFile(path, short_text, sizeof short_text), WriteResult::kOk);
  std::string contents, reason;
  ASSERT_EQ(services_->ReadFilePrefix(path, 1000, &contents, &reason), ReadResult::kOk);
  EXPECT_EQ(contents, "new");

  // A null pointer is allowed with a size of zero, and the file stays, empty and readable.
  ASSERT_EQ(services_->WriteWholeFile(path, nullptr, 0), WriteResult::kOk);
  ASSERT_EQ(services_->ReadFilePrefix(path, 1000, &contents, &reason), ReadResult::kOk);
  EXPECT_EQ(contents, "");
}

TEST_P(ServicesContract, AMissingFileIsAbsentAndReadsAsNothing) {
  const std::string path = PathOf("missing.txt");
  std::string contents = "old", reason;
  EXPECT_EQ(services_->ReadFilePrefix(path, 100, &contents, &reason), ReadResult::kNotRegularFile);
  EXPECT_EQ(contents, "");
  EXPECT_FALSE(services_->RegularFileExists(path));
}

TEST_P(ServicesContract, ADirectoryIsNoRegularFile) {
  const std::string inner = services_->MakePrivateDirectory(directory_);
  ASSERT_FALSE(inner.empty());
  EXPECT_FALSE(services_->RegularFileExists(inner));
  EXPECT_FALSE(services_->RegularFileExists(directory_));
}

TEST_P(ServicesContract, DeletedFilesAreGoneAndDeletingTwiceIsHarmless) {
  const std::string path = PathOf("gone.bin");
  const uint8_t byte = 1;
  ASSERT_EQ(services_->WriteWholeFile(path, &byte, 1), WriteResult::kOk);
  services_->DeleteFileAt(path);
  EXPECT_FALSE(services_->RegularFileExists(path));
  services_->DeleteFileAt(path);
  EXPECT_FALSE(services_->RegularFileExists(path));
}

TEST_P(ServicesContract, DirectoriesAreNewEachTimeAndGoWithEverythingInThem) {
  const std::string other = services_->MakePrivateDirectory(directory_);
  const std::string third = services_->MakePrivateDirectory(directory_);
  ASSERT_FALSE(other.empty());
  ASSERT_FALSE(third.empty());
  EXPECT_NE(other, third);
  const std::string nested = services_->MakePrivateDirectory(other);
  ASSERT_FALSE(nested.empty());
  const char separator = services_->PathSeparator();
  const std::string kept = third + separator + "c.bin";
  const std::string gone[] = {other + separator + "a.bin", nested + separator + "b.bin"};
  const uint8_t byte = 1;
  for (const std::string& path : gone) {
    ASSERT_EQ(services_->WriteWholeFile(path, &byte, 1), WriteResult::kOk) << path;
  }
  ASSERT_EQ(services_->WriteWholeFile(kept, &byte, 1), WriteResult::kOk);

  // The tree holds a file and a subdirectory with a file of its own, so removal has to recurse;
  // the sibling's file shows that it goes no further.
  services_->RemoveDirectoryTree(other);
  for (const std::string& path : gone) EXPECT_FALSE(services_->RegularFileExists(path)) << path;
  EXPECT_TRUE(services_->RegularFileExists(kept));
}

TEST_P(ServicesContract, ALibraryThatIsNotThereLoadsNotAndSaysWhy) {
  std::string reason;
  EXPECT_EQ(services_->OpenLibrary(PathOf("no-such-library"), &reason), nullptr);
  EXPECT_FALSE(reason.empty());
  EXPECT_NE(reason.back(), '\n');
}

}  // namespace
}  // namespace velquor::system

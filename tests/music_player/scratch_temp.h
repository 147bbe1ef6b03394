// A fresh temporary directory for each test of the music player, named to the intro by TMPDIR,
// with the stand-in library's call log beside it. The test may mount a small file system over
// the temporary directory to make writing fail as a full or read-only disk does; that needs
// root, and a test that cannot mount skips.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "system/services.h"

namespace velquor::testing {

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

inline bool Exists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

class ScratchTemp : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/music-player-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    temp_ = root_ + "/temp";
    log_ = root_ + "/calls.log";
    ASSERT_EQ(mkdir(temp_.c_str(), 0700), 0);
    setenv("TMPDIR", temp_.c_str(), 1);
    setenv("VELQUOR_STAND_IN_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    if (mounted_) umount2(temp_.c_str(), MNT_DETACH);
    system::OperatingSystem().RemoveDirectoryTree(root_);
  }

  // Mounts a tmpfs with these options over the temporary directory; false when not allowed.
  bool MountTemp(unsigned long flags, const char* options) {
    mounted_ = mount("tmpfs", temp_.c_str(), "tmpfs", flags, options) == 0;
    return mounted_;
  }

  // Every line the stand-in logged so far, and then the log starts again.
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> lines;
    std::ifstream file(log_);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    file.close();
    std::remove(log_.c_str());
    return lines;
  }

  // The names in the temporary directory: the player's private directories.
  std::vector<std::string> TempEntries() const {
    std::vector<std::string> names;
    if (DIR* directory = opendir(temp_.c_str())) {
      while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(directory);
    }
    return names;
  }

  std::string root_;
  std::string temp_;  // without a trailing separator
  std::string log_;
  bool mounted_ = false;
};

}  // namespace velquor::testing

// A working directory of the test's own, so each case can put its scroll-text file beside the
// intro the way a group would, and take it away again.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace velquor::testing {

class ScrollTextDirectory {
 public:
  ScrollTextDirectory() {
    char pattern[] = "/tmp/velquor-scroll-XXXXXX";
    directory_ = mkdtemp(pattern);
    char previous[4096];
    previous_ = getcwd(previous, sizeof previous);
    EXPECT_EQ(chdir(directory_.c_str()), 0);
  }
  ~ScrollTextDirectory() {
    EXPECT_EQ(chdir(previous_.c_str()), 0);
    std::system(("rm -rf '" + directory_ + "'").c_str());
  }

  void Write(const std::string& contents) {
    Remove();
    FILE* file = std::fopen("velquor.dll", "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fclose(file);
  }
  // A file that exists and opens but fails on reading: the kernel's view of this process's
  // memory, whose first page is never mapped. Root cannot read it either.
  void MakeUnreadable() {
    Remove();
    ASSERT_EQ(symlink("/proc/self/mem", "velquor.dll"), 0);
  }
  void Remove() { unlink("velquor.dll"); }

 private:
  std::string directory_;
  std::string previous_;
};

}  // namespace velquor::testing

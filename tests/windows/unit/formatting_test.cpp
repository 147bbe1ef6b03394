// Formatted output through msvcrt.dll, as the release does it: the C99 results the intro's
// callers rely on (terminated, truncated, the full length returned) with integers and strings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "system/system.h"

namespace {

TEST(FormattingTest, IntegersAndStringsAreFormattedAsInC99) {
  char text[64];
  // Five characters of "FPS: " and two digits make 7; the terminator is not counted.
  EXPECT_EQ(std::snprintf(text, sizeof text, "FPS: %d", 66), 7);
  EXPECT_STREQ(text, "FPS: 66");
  std::snprintf(text, sizeof text, "Display mode cannot be changed (%dx%d %dbit)", 320, 240, 16);
  EXPECT_STREQ(text, "Display mode cannot be changed (320x240 16bit)");
  // 4000000000 is above the largest signed 32-bit value, so %u has to read it as unsigned.
  std::snprintf(text, sizeof text, "%s not loaded|%u|%x|%d|%5d|%-3s|", "DDraw.dll", 4000000000u,
                0xBEEFu, -12, 7, "a");
  EXPECT_STREQ(text, "DDraw.dll not loaded|4000000000|beef|-12|    7|a  |");
}

TEST(FormattingTest, TruncatedTextIsTerminatedAndTheFullLengthReturned) {
  struct Case {
    size_t size;
    const char* expected;
  };
  // The size includes the terminator: 8 just holds the 7 characters, 7 loses the last digit, and 1
  // leaves room for the terminator alone.
  for (Case c : {Case{4, "FPS"}, Case{7, "FPS: 6"}, Case{8, "FPS: 66"}, Case{1, ""}}) {
    char text[16];
    std::fill(std::begin(text), std::end(text), 'x');
    EXPECT_EQ(std::snprintf(text, c.size, "FPS: %d", 66), 7) << "size " << c.size;
    EXPECT_STREQ(text, c.expected) << "size " << c.size;
    // The first byte beyond the given size must keep its filler, so each size has to stay below
    // 16.
    EXPECT_EQ(text[c.size], 'x') << "wrote past the buffer of " << c.size;
  }
  EXPECT_EQ(std::snprintf(nullptr, 0, "%s", "measure only"), 12);
}

TEST(FormattingTest, FilesGetTheFormattedText) {
  const std::string path = velquor::system::TemporaryPath(1024) + "velquor-formatting-test.txt";
  // Binary mode keeps "\n" one byte: 7 + 2 + 20 + 1 = 30. Text mode on Windows would store CR LF,
  // and the comparison below would fail.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fprintf(file, "%s: %s\n", "Velquor", "DDraw.dll not loaded"), 30);
  // Closing flushes the buffered text, so it must come before the read.
  std::fclose(file);
  std::string contents, reason;
  ASSERT_EQ(velquor::system::ReadFilePrefix(path, 100, &contents, &reason),
            velquor::system::ReadResult::kOk);
  EXPECT_EQ(contents, "Velquor: DDraw.dll not loaded\n");
  velquor::system::DeleteFileAt(path);
}

}  // namespace

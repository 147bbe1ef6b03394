// The capture command's audio: a WAV file of the music from the start frame, exactly as long as
// the ticks run, never silent once the music starts, and the same bytes on every run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr long kStartTick = 100;
// One minute of music after the start frame.
constexpr long kLastTick = kStartTick + 4000;

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

uint32_t LittleEndian(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
  return value;
}

class CaptureAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/capture-audio-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + directory_ + "'").c_str()); }

  // Runs the capture command up to `last` with audio only; returns the WAV file's bytes.
  std::vector<uint8_t> Capture(long last, const std::string& name) {
    const std::string path = directory_ + "/" + name;
    const std::string command = std::string(VELQUOR_CAPTURE) + " --frames " + std::to_string(last) +
                                " --audio '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadBytes(path);
  }

  std::string directory_;
};

TEST_F(CaptureAudio, HeaderAndLengthInStepWithTheTicks) {
  struct Case {
    long last;
    uint32_t frames;  // floor((last - 100) * 44100 * 15 / 1000)
  };
  for (const Case& c :
       std::vector<Case>{{50, 0}, {100, 0}, {101, 661}, {102, 1323}, {kLastTick, 2646000}}) {
    const std::vector<uint8_t> wav = Capture(c.last, "track.wav");
    ASSERT_EQ(wav.size(), 44u + c.frames * 4u) << "through tick " << c.last;
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(LittleEndian(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(LittleEndian(wav, 16, 4), 16u);
    EXPECT_EQ(LittleEndian(wav, 20, 2), 1u);  // integer PCM
    EXPECT_EQ(LittleEndian(wav, 22, 2), 2u);  // stereo
    EXPECT_EQ(LittleEndian(wav, 24, 4), 44100u);
    EXPECT_EQ(LittleEndian(wav, 28, 4), 44100u * 4);
    EXPECT_EQ(LittleEndian(wav, 32, 2), 4u);
    EXPECT_EQ(LittleEndian(wav, 34, 2), 16u);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(LittleEndian(wav, 40, 4), c.frames * 4u);
  }
}

TEST_F(CaptureAudio, NeverSilentAfterTheStart) {
  const std::vector<uint8_t> wav = Capture(kLastTick, "track.wav");
  ASSERT_GT(wav.size(), 44u);
  // Every 10 ms of the minute holds some sound.
  constexpr size_t kWindowBytes = 441 * 4;
  for (size_t start = 44; start < wav.size(); start += kWindowBytes) {
    const size_t end = std::min(wav.size(), start + kWindowBytes);
    bool sounding = false;
    for (size_t at = start; at < end && !sounding; ++at) sounding = wav[at] != 0;
    ASSERT_TRUE(sounding) << "silent at " << (start - 44) / 4 / 44100.0 << " s";
  }
}

TEST_F(CaptureAudio, SameArgumentsSameBytes) {
  const std::vector<uint8_t> first = Capture(kStartTick + 700, "first.wav");
  const std::vector<uint8_t> second = Capture(kStartTick + 700, "second.wav");
  ASSERT_GT(first.size(), 44u);
  EXPECT_TRUE(first == second);
}

}  // namespace

// FastTracker 2 modules built in code: the loader's refusals, pitch on both tables, and what an
// instrument does to a note's loudness over time (envelope sustain, fadeout after the key is
// released, volume column slides), measured row by row on the rendered sound.
#include <gtest/gtest.h>

#include <cmath>

#include "fast_pitch.h"
#include "player.h"
#include "xm_builder.h"

namespace velquor::music::testing {
namespace {

// Speed 6 at tempo 125: six ticks of 882 frames a row.
constexpr size_t kRowFrames = 6 * 882;

// The loudness of each of `rows` rows played from the start.
std::vector<double> RowLoudness(const std::vector<uint8_t>& file, int rows) {
  Player player;
  EXPECT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  std::vector<double> loudness;
  std::vector<int16_t> out(2 * kRowFrames);
  for (int row = 0; row < rows; ++row) {
    std::fill(out.begin(), out.end(), 0);
    player.Render(out.data(), kRowFrames);
    double sum = 0;
    for (int16_t value : out) sum += static_cast<double>(value) * value;
    loudness.push_back(std::sqrt(sum / static_cast<double>(out.size())));
  }
  return loudness;
}

XmInstrument Looping() {
  return XmInstrument{.length = 200, .loop_start = 0, .loop_length = 200};
}

TEST(FastTracker, AHeldNoteStaysAtTheSustainPointUntilTheKeyIsReleased) {
  XmInstrument instrument = Looping();
  instrument.volume_envelope = {{0, 64}, {4, 64}, {8, 0}};
  instrument.sustain = 1;
  const auto loudness = RowLoudness(XmBuilder()
                                        .Instrument(1, instrument)
                                        .Note(0, 0, 0, XmCell{kXmC4, 1})
                                        .Note(0, 4, 0, XmCell{kXmKeyOff})
                                        .Build(),
                                    7);
  for (int row = 1; row < 4; ++row) EXPECT_GT(loudness[row], loudness[0] * 0.9) << row;
  EXPECT_EQ(loudness[6], 0);
}

TEST(FastTracker, AReleasedNoteFadesOutAtTheInstrumentsRate) {
  XmInstrument instrument = Looping();
  instrument.volume_envelope = {{0, 64}, {1, 64}};
  instrument.sustain = 0;
  instrument.fadeout = 4096;  // eight ticks from full to silence
  const auto loudness = RowLoudness(XmBuilder()
                                        .Instrument(1, instrument)
                                        .Note(0, 0, 0, XmCell{kXmC4, 1})
                                        .Note(0, 2, 0, XmCell{kXmKeyOff})
                                        .Build(),
                                    5);
  EXPECT_GT(loudness[1], 0);
  EXPECT_LT(loudness[2], loudness[1] * 0.8);
  EXPECT_EQ(loudness[4], 0);
}

TEST(FastTracker, VolumeColumnSlidesGoTheirOwnWay) {
  const struct {
    int command;
    bool louder;
  } kCases[] = {{0x65, false}, {0x75, true}, {0x84, false}, {0x94, true}};
  for (const auto& slide : kCases) {
    const auto loudness = RowLoudness(XmBuilder()
                                          .Instrument(1, Looping())
                                          .Note(0, 0, 0, XmCell{kXmC4, 1, 0x30})
                                          .Note(0, 1, 0, XmCell{0, 0, slide.command})
                                          .Build(),
                                      3);
    EXPECT_EQ(loudness[2] > loudness[0], slide.louder) << std::hex << slide.command;
    EXPECT_NE(loudness[2], loudness[0]) << std::hex << slide.command;
  }
}

// The loudness of one side (0 left, 1 right) over a module's first row.
double SideLoudness(const std::vector<uint8_t>& file, int side) {
  Player player;
  EXPECT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  std::vector<int16_t> out(2 * kRowFrames);
  player.Render(out.data(), kRowFrames);
  double sum = 0;
  for (size_t i = side; i < out.size(); i += 2) sum += static_cast<double>(out[i]) * out[i];
  return std::sqrt(sum / kRowFrames);
}

// FastTracker 2 pans on the square-root law: a channel in the middle sounds on each side at
// sqrt(1/2) of its level hard on one side (the straight law would give 1/2).
TEST(FastTracker, PanningKeepsAChannelsPower) {
  auto played_at = [](int panning) {
    XmInstrument instrument = Looping();
    instrument.panning = panning;
    return XmBuilder().Instrument(1, instrument).Note(0, 0, 0, XmCell{kXmC4, 1}).Build();
  };
  const double hard_left = SideLoudness(played_at(0), 0);
  const std::vector<uint8_t> middle = played_at(128);
  EXPECT_NEAR(SideLoudness(middle, 0) / hard_left, std::sqrt(0.5), 0.01);
  EXPECT_NEAR(SideLoudness(middle, 1) / hard_left, std::sqrt(0.5), 0.01);
}

// The law's exact weights: a side with a share w of 256 weighs floor(sqrt(w * 256)), where the
// separation has first drawn the shares towards 128 each. A constant byte of 100 at full volume
// and amplify 50 comes out as 50 times its side's weight, so every output frame is known exactly.
TEST(FastTracker, SquareRootPanningWeighsEachSideExactly) {
  const struct {
    int panning, separation;
    int left, right;  // every output frame
  } kCases[] = {
      {0, 100, 50 * 256, 0},          {1, 100, 50 * 255, 50 * 16},    {64, 100, 50 * 221, 50 * 128},
      {128, 100, 50 * 181, 50 * 181}, {192, 100, 50 * 128, 50 * 221}, {255, 100, 50 * 16, 50 * 255},
      {0, 50, 50 * 221, 50 * 128},  // shares of 192 and 64
  };
  for (const auto& place : kCases) {
    XmInstrument instrument{.length = 200, .fill = 100, .loop_start = 0, .loop_length = 200};
    instrument.panning = place.panning;
    const std::vector<uint8_t> file =
        XmBuilder().Instrument(1, instrument).Note(0, 0, 0, XmCell{kXmC4, 1}).Build();
    Player player;
    ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
    player.SetPanSeparation(place.separation);
    std::vector<int16_t> out(2 * kRowFrames);
    player.Render(out.data(), kRowFrames);
    for (size_t i = 0; i < kRowFrames; ++i) {
      ASSERT_EQ(out[2 * i], place.left) << "panning " << place.panning << ", frame " << i;
      ASSERT_EQ(out[2 * i + 1], place.right) << "panning " << place.panning << ", frame " << i;
    }
  }
}

TEST(FastTracker, MiddleCPlaysAtItsTuningOnBothTables) {
  for (const bool linear : {true, false}) {
    const int32_t c4 = FastNotePeriod(48, 0, linear);
    EXPECT_NEAR(FastFrequency(c4, linear) / 256.0, 8363, 2) << linear;
    EXPECT_NEAR(FastFrequency(FastNotePeriod(60, 0, linear), linear) / 256.0, 2 * 8363, 4);
    EXPECT_NEAR(FastFrequency(FastShiftPeriod(c4, 12 * 64, linear), linear) / 256.0, 2 * 8363, 4);
    EXPECT_NEAR(FastFrequency(FastNotePeriod(48, 127, linear), linear) / 256.0, 8363 * 1.0587, 20);
  }
}

TEST(FastTracker, PingPongAndSixteenBitSamplesPlay) {
  for (const bool sixteen_bit : {false, true}) {
    XmInstrument instrument{.length = 100, .loop_start = 20, .loop_length = 80};
    instrument.ping_pong = true;
    instrument.sixteen_bit = sixteen_bit;
    const auto loudness = RowLoudness(
        XmBuilder().Instrument(1, instrument).Note(0, 0, 0, XmCell{kXmC4, 1}).Build(), 4);
    EXPECT_GT(loudness[3], 0) << sixteen_bit;
  }
}

// Files cut or made up to break the loader: each is refused with an error, never a crash.
TEST(FastTracker, BrokenFilesAreRefused) {
  const std::vector<uint8_t> good =
      XmBuilder().Instrument(1, Looping()).Note(0, 0, 0, XmCell{kXmC4, 1}).Build();
  const struct {
    const char* what;
    size_t at;  // a byte to change, or the length to cut to when value < 0
    int value;
  } kCases[] = {
      {"cut inside the header", 70, -1},
      {"cut inside the pattern", 60 + 276 + 12, -1},
      {"cut inside the instrument", 60 + 276 + 9 + 100, -1},
      {"no channels", 68, 0},
      {"33 channels", 68, 33},
      {"no orders", 64, 0},
      {"a pattern header past the end", 60 + 276, 0xFF},
  };
  for (const auto& broken : kCases) {
    std::vector<uint8_t> file = good;
    if (broken.value < 0) {
      file.resize(broken.at);
    } else {
      file[broken.at] = static_cast<uint8_t>(broken.value);
      if (broken.at == 60 + 276) file[broken.at + 1] = 0xFF;
    }
    Player player;
    EXPECT_NE(player.Load(file.data(), file.size()), LoadError::kNone) << broken.what;
  }
  Player player;
  EXPECT_EQ(player.Load(good.data(), good.size()), LoadError::kNone);
}

TEST(FastTracker, PatternsKeepTheirOwnLength) {
  const std::vector<uint8_t> file = XmBuilder()
                                        .Orders({0, 1})
                                        .Rows(0, 16)
                                        .Rows(1, 100)
                                        .Instrument(1, Looping())
                                        .Note(0, 0, 0, XmCell{kXmC4, 1})
                                        .Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  EXPECT_EQ(player.LengthInFrames(), 116 * kRowFrames);
  EXPECT_TRUE(player.SetPosition(Position{1, 99}));
  EXPECT_FALSE(player.SetPosition(Position{0, 16}));
}

// More rows than a ProTracker song can hold are measured whole.
TEST(FastTracker, LongSongsAreMeasuredWhole) {
  const std::vector<uint8_t> file =
      XmBuilder().Orders(std::vector<int>(100, 0)).Rows(0, 256).Instrument(1, Looping()).Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  EXPECT_EQ(player.LengthInFrames(), 100 * 256 * kRowFrames);
}

}  // namespace
}  // namespace velquor::music::testing

// Writes a short tune of our own, as a Scream Tracker 3, FastTracker 2 or Impulse Tracker module,
// for building the intro with a module that is not ProTracker's, and prints how many output frames
// one pass of it lasts. Every note is cut before the song comes round, so that each pass sounds the
// same from its first frame.
//   write_intro_tune s3m|xm|it FILE
#include <cstdio>
#include <string>

#include "it_builder.h"
#include "player.h"
#include "s3m_builder.h"
#include "xm_builder.h"

using namespace velquor::music::testing;

namespace {

std::vector<uint8_t> ScreamTune() {
  S3mBuilder builder;
  builder.Title("own tune").Channels(4).Speed(3);
  builder.Sample(1, S3mSample{.length = 1000, .loop_start = 0, .loop_end = 1000});
  builder.Sample(2,
                 S3mSample{.length = 3000, .volume = 48, .middle_c = 16726, .sixteen_bit = true});
  for (int row = 0; row < 56; row += 4) {
    builder.Note(0, row, row / 4 % 4,
                 S3mCell{kS3mC4 + row / 4 % 7, 1 + row / 8 % 2, 40, 'D', 0x02});
  }
  for (int channel = 0; channel < 4; ++channel) {
    builder.Note(0, 60, channel, S3mCell{kS3mNoteCut, 0});
  }
  return builder.Build();
}

// Instruments with an envelope, a fade and a vibrato, on patterns of two lengths.
std::vector<uint8_t> FastTune() {
  XmInstrument pad{.length = 1000, .loop_start = 0, .loop_length = 1000, .fadeout = 2048};
  pad.volume_envelope = {{0, 0}, {4, 64}, {10, 40}};
  pad.sustain = 2;
  pad.vibrato_depth = 4;
  pad.vibrato_rate = 20;
  XmBuilder builder;
  builder.Title("own tune").Channels(4).Speed(3).Orders({0, 1}).Rows(1, 24);
  builder.Instrument(1, pad);
  builder.Instrument(
      2, XmInstrument{.length = 3000, .volume = 48, .sixteen_bit = true, .relative_note = 12});
  for (int row = 0; row < 56; row += 4) {
    builder.Note(0, row, row / 4 % 4,
                 XmCell{kXmC4 + row / 4 % 7, 1 + row / 8 % 2, 0x38, 0xA, 0x02});
  }
  for (int channel = 0; channel < 4; ++channel) {
    builder.Note(0, 56, channel, XmCell{kXmKeyOff});
    builder.Note(1, 20, channel, XmCell{0, 0, 0x10});
  }
  return builder.Build();
}

// Instruments over compressed samples, 8 and 16 bits, with the volume column, under a global
// volume the header sets.
std::vector<uint8_t> ImpulseTune() {
  ItBuilder builder;
  builder.Title("own tune").Flags(kItStereo | kItInstruments).Speed(3).GlobalVolume(96);
  builder.Orders({0, 1});
  builder.Rows(1, 16);
  builder.Sample(
      1, ItSample{
             .length = 1000, .loop_start = 0, .loop_end = 1000, .packing = ItPacking::kCompressed});
  builder.Sample(2, ItSample{.length = 3000,
                             .volume = 48,
                             .speed = 16726,
                             .sixteen_bit = true,
                             .packing = ItPacking::kCompressedTwice});
  builder.Instrument(1, {.sample = 1}).Instrument(2, {.sample = 2, .transpose = 12});
  for (int row = 0; row < 56; row += 4) {
    builder.Note(0, row, row / 4 % 4, ItCell{kItC5 + row / 4 % 7, 1 + row / 8 % 2, 40, 'D', 0x02});
  }
  for (int channel = 0; channel < 4; ++channel) {
    builder.Note(1, 12, channel, ItCell{kItNoteCut});
  }
  return builder.Build();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string format = argc == 3 ? argv[1] : "";
  if (format != "s3m" && format != "xm" && format != "it") {
    std::fprintf(stderr, "usage: %s s3m|xm|it FILE\n", argv[0]);
    return 2;
  }
  const std::vector<uint8_t> tune = format == "s3m"  ? ScreamTune()
                                    : format == "xm" ? FastTune()
                                                     : ImpulseTune();
  velquor::music::Player player;
  if (player.Load(tune.data(), tune.size()) != velquor::music::LoadError::kNone) {
    std::fprintf(stderr, "the tune does not load\n");
    return 1;
  }
  FILE* file = std::fopen(argv[2], "wb");
  if (file == nullptr) return 1;
  const bool written = std::fwrite(tune.data(), 1, tune.size(), file) == tune.size();
  if (std::fclose(file) != 0 || !written) return 1;
  std::printf("%llu\n", static_cast<unsigned long long>(player.LengthInFrames()));
  return 0;
}

// Builds small Scream Tracker 3 modules in memory, byte for byte as the tracker saves them
// (header, orders, parapointers, sample headers, packed patterns, sample data), so that a test
// can state the few rows and samples it is about and get a real file to load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velquor::music::testing {

// Notes as the replayer numbers them: 1 + octave * 12 + semitone.
inline constexpr int kS3mC4 = 1 + 4 * 12;
inline constexpr int kS3mNoteCut = 254;

struct S3mSample {
  int length = 0;  // frames
  int volume = 64;
  int loop_start = 0;
  int loop_end = 0;  // 0: no loop
  int middle_c = 8363;
  bool sixteen_bit = false;
  // Stored in ModPlug's 4-bit packing (8-bit samples only): the same frames, each a step from the
  // one before.
  bool packed = false;
};

struct S3mCell {
  int note = 0;  // 0: none
  int sample = 0;
  int volume = -1;  // -1: none
  char effect = 0;  // 'A'..'Z', or 0 for none
  int parameter = 0;
};

class S3mBuilder {
 public:
  S3mBuilder& Title(const std::string& title);
  // PCM channels, alternately left and right.
  S3mBuilder& Channels(int count);
  S3mBuilder& Speed(int speed);
  S3mBuilder& Tempo(int tempo);
  S3mBuilder& GlobalVolume(int volume);
  S3mBuilder& Flags(int flags);
  // Sample `number` (1..99); its frames count -50..49 over and over.
  S3mBuilder& Sample(int number, const S3mSample& setup);
  // The order entries as stored: pattern numbers, 254 ("+++", passed over), 255 ("---", the end).
  S3mBuilder& Orders(const std::vector<int>& orders);
  S3mBuilder& Note(int pattern, int row, int channel, const S3mCell& cell);

  std::vector<uint8_t> Build() const;

 private:
  struct Placed {
    int pattern, row, channel;
    S3mCell cell;
  };
  std::string title_;
  int channels_ = 4;
  int speed_ = 6;
  int tempo_ = 125;
  int global_volume_ = 64;
  int flags_ = 0;
  std::vector<S3mSample> samples_;
  std::vector<int> orders_{0};
  std::vector<Placed> cells_;
};

}  // namespace velquor::music::testing

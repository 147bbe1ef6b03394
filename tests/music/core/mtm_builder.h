// Builds small MultiTracker modules in memory, byte for byte as the tracker saves them (header,
// sample headers, orders, tracks, the list of tracks each pattern plays, a comment, unsigned
// sample data), so that a test can state the few rows it is about and get a real file to load.
// Each pattern gets tracks of its own; tests that share a track name it in Share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velquor::music::testing {

struct MtmSample {
  int length = 0;  // bytes; its bytes count 78..177 over and over (unsigned, so -50..49)
  int volume = 64;
  int loop_start = 0;
  int loop_end = 0;  // 0: no loop
  int finetune = 0;  // 0..15
};

struct MtmCell {
  int pitch = 0;  // 0: none; 1 is the lowest note
  int sample = 0;
  int effect = 0;  // ProTracker's 0x0..0xF
  int parameter = 0;
};

class MtmBuilder {
 public:
  MtmBuilder& Title(const std::string& title);
  MtmBuilder& Channels(int count);
  MtmBuilder& Pans(const std::vector<int>& pans);  // 0..15 per channel
  MtmBuilder& RowsPerTrack(int rows);
  MtmBuilder& Comment(int bytes);
  MtmBuilder& Sample(int number, const MtmSample& setup);  // 1..63
  MtmBuilder& Orders(const std::vector<int>& orders);
  MtmBuilder& Note(int pattern, int row, int channel, const MtmCell& cell);
  // Pattern `pattern` plays on `channel` the track of another pattern's channel (0 stays empty).
  MtmBuilder& Share(int pattern, int channel, int from_pattern, int from_channel);
  // The track number stored for a pattern's channel, whatever the file holds.
  MtmBuilder& TrackNumber(int pattern, int channel, int track);

  std::vector<uint8_t> Build() const;

 private:
  struct Placed {
    int pattern, row, channel;
    MtmCell cell;
  };
  struct Link {
    int pattern, channel, from_pattern, from_channel, track;
  };
  std::string title_;
  int channels_ = 4;
  std::vector<int> pans_;
  int rows_ = 64;
  int comment_ = 0;
  std::vector<MtmSample> samples_;
  std::vector<int> orders_{0};
  std::vector<Placed> cells_;
  std::vector<Link> links_;
};

}  // namespace velquor::music::testing

// Builds small FastTracker 2 modules in memory, byte for byte as the tracker saves them (header,
// orders, packed patterns, instruments with their sample headers and delta-coded samples), so
// that a test can state the few rows and instruments it is about and get a real file to load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velquor::music::testing {

// Notes as the file numbers them: 1 = C-0, 49 = C-4, 97 = the key released.
inline constexpr int kXmC4 = 49;
inline constexpr int kXmKeyOff = 97;

struct XmEnvelopePoint {
  int tick = 0;
  int value = 0;  // 0..64
};

// One instrument with one sample for every note; unless filled, its frames count -50..49 over
// and over.
struct XmInstrument {
  int length = 0;  // frames
  int fill = 0;    // when not 0, every frame holds this value (in 8-bit units)
  int volume = 64;
  int loop_start = 0;
  int loop_length = 0;  // 0: no loop
  bool ping_pong = false;
  bool sixteen_bit = false;
  int fine_tune = 0;
  int relative_note = 0;
  int panning = 128;
  std::vector<XmEnvelopePoint> volume_envelope;   // empty: off
  int sustain = -1;                               // a point, or -1 for none
  std::vector<XmEnvelopePoint> panning_envelope;  // 32 is the middle; empty: off
  int panning_sustain = -1;
  int fadeout = 0;
  int vibrato_depth = 0;
  int vibrato_rate = 0;
  int vibrato_sweep = 0;
};

struct XmCell {
  int note = 0;  // 0: none
  int instrument = 0;
  int volume = 0;  // the volume column byte: 0 none, 0x10..0x50 volume 0..64, then commands
  int effect = 0;  // 0x0..0xF, then letters from 'G' as 16
  int parameter = 0;
};

class XmBuilder {
 public:
  XmBuilder& Title(const std::string& title);
  // The name of the tracker that saved the file ("velquor tests" unless said).
  XmBuilder& Tracker(const std::string& tracker);
  XmBuilder& Channels(int count);
  XmBuilder& Speed(int speed);
  XmBuilder& Tempo(int tempo);
  XmBuilder& AmigaFrequencies();
  XmBuilder& Rows(int pattern, int rows);                        // 64 unless said
  XmBuilder& Instrument(int number, const XmInstrument& setup);  // 1..128
  XmBuilder& Orders(const std::vector<int>& orders, int restart = 0);
  XmBuilder& Note(int pattern, int row, int channel, const XmCell& cell);

  std::vector<uint8_t> Build() const;

 private:
  struct Placed {
    int pattern, row, channel;
    XmCell cell;
  };
  std::string title_;
  std::string tracker_ = "velquor tests";
  int channels_ = 4;
  int speed_ = 6;
  int tempo_ = 125;
  bool linear_ = true;
  std::vector<int> rows_;
  std::vector<XmInstrument> instruments_;
  std::vector<int> orders_{0};
  int restart_ = 0;
  std::vector<Placed> cells_;
};

}  // namespace velquor::music::testing

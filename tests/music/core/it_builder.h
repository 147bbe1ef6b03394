// Builds small Impulse Tracker modules in memory, byte for byte as the tracker saves them (header,
// orders, offsets, instruments, sample headers, packed patterns, sample data, plain or
// compressed), so that a test can state the few rows, samples and instruments it is about and get
// a real file to load.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velquor::music::testing {

// Notes as the file stores them: 0..119 (C-0..B-9), and the two keys.
inline constexpr int kItC5 = 60;
inline constexpr int kItNoteCut = 254;
inline constexpr int kItNoteOff = 255;

// Song flags.
inline constexpr int kItStereo = 0x01;
inline constexpr int kItInstruments = 0x04;
inline constexpr int kItLinearSlides = 0x08;
inline constexpr int kItCompatibleGxx = 0x20;

enum class ItPacking { kPlain, kCompressed, kCompressedTwice };

struct ItSample {
  int length = 0;  // frames; each counts -50..49 over and over (times 256 when 16-bit)
  int volume = 64;
  int global_volume = 64;
  int loop_start = 0;
  int loop_end = 0;  // 0: no loop
  int sustain_start = 0;
  int sustain_end = 0;     // 0: no sustain loop
  bool ping_pong = false;  // both loops
  int speed = 8363;        // frames a second at C-5
  int panning = -1;        // 0..64, or -1: the sample does not set the channel's place
  bool sixteen_bit = false;
  bool is_signed = true;
  bool stereo = false;
  ItPacking packing = ItPacking::kPlain;
  // The sample's own vibrato: speed, depth, rate (how fast the depth is reached) and wave.
  int vibrato_speed = 0;
  int vibrato_depth = 0;
  int vibrato_rate = 0;
  int vibrato_wave = 0;
};

// An envelope: points of (tick, value), values 0..64 for volume and -32..32 for panning and
// pitch; a loop and a sustain loop between two points (-1: none).
struct ItEnvelope {
  std::vector<std::pair<int, int>> points;  // none: the envelope is off
  int loop_start = -1;
  int loop_end = -1;
  int sustain_start = -1;
  int sustain_end = -1;
  bool carry = false;
  bool filter = false;  // the pitch envelope steers the filter instead
};

// An instrument: every key below `silent_from` plays `sample` (from `upper_from` on
// `upper_sample`), `transpose` semitones away; the keys from `silent_from` on have no sample.
struct ItInstrument {
  int sample = 1;
  int upper_sample = 0;
  int upper_from = 120;
  int transpose = 0;
  int filter_cutoff = 0;  // as stored: 0..127, plus 128 where the instrument sets it
  int filter_resonance = 0;
  int silent_from = 120;
  int fadeout = 0;  // 0..1024, off a volume of 1024 every tick
  int global_volume = 128;
  int pan = -1;  // 0..64, or -1: the instrument does not set the channel's place
  int pitch_pan_separation = 0;
  int pitch_pan_centre = 60;
  int random_volume = 0;
  int random_pan = 0;
  int new_note_action = 0;   // cut, continue, release, fade
  int duplicate_check = 0;   // none, key, sample, instrument
  int duplicate_action = 0;  // cut, release, fade
  ItEnvelope volume;
  ItEnvelope panning;
  ItEnvelope pitch;
};

struct ItCell {
  int note = -1;  // -1: none
  int instrument = 0;
  int volume = -1;  // the volume column as stored, -1: none
  char effect = 0;  // 'A'..'Z', or 0 for none
  int parameter = 0;
};

// What a sample of this builder holds at `frame`, as 16 bits (the right side of a stereo one
// holds the left side's frame 50 on).
int16_t ItFrame(int frame);

// Bits written least significant first, as the compressed samples store them.
class ItBits {
 public:
  void Put(uint32_t value, int count);
  std::vector<uint8_t> bytes;

 private:
  int used_ = 0;  // bits of the last byte taken
};

// One compressed block: its byte count, then `bits`.
void AddItBlock(std::vector<uint8_t>& to, const ItBits& bits);

class ItBuilder {
 public:
  ItBuilder();
  ItBuilder& Title(const std::string& title);
  ItBuilder& Flags(int flags);  // kItStereo and kItLinearSlides by default
  ItBuilder& Speed(int speed);
  ItBuilder& Tempo(int tempo);
  ItBuilder& GlobalVolume(int volume);  // 0..128
  // A channel's place as stored: 0..64, 100 (surround), +128 muted; and its volume, 0..64.
  ItBuilder& Channel(int channel, int pan, int volume);
  ItBuilder& Sample(int number, const ItSample& setup);
  ItBuilder& Instrument(int number, const ItInstrument& setup);
  // The order entries as stored: pattern numbers, 254 ("+++", passed over), 255 ("---", the end).
  ItBuilder& Orders(const std::vector<int>& orders);
  ItBuilder& Rows(int pattern, int rows);
  ItBuilder& Note(int pattern, int row, int channel, const ItCell& cell);
  // A pattern's packed bytes as they are, instead of the cells placed in it.
  ItBuilder& PackedPattern(int pattern, int rows, const std::vector<uint8_t>& packed);
  // A sample's data as it is, instead of the frames the builder would write.
  ItBuilder& SampleData(int number, const std::vector<uint8_t>& data);
  // Embeds the song's own MIDI macros, with `text` for Zxx of `parameter` (0x80..0xFF) and
  // every other macro empty but SF0, which sets the cutoff as the tracker's default does.
  ItBuilder& FixedMacro(int parameter, const std::string& text);
  // Keeps an edit history of `entries` (eight bytes each) before the embedded macros, as the
  // tracker saves the times a song was worked on.
  ItBuilder& EditHistory(int entries);

  std::vector<uint8_t> Build() const;

 private:
  struct Placed {
    int pattern, row, channel;
    ItCell cell;
  };
  struct Pattern {
    int rows = 64;
    bool packed = false;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> PatternBytes(int pattern) const;
  std::vector<uint8_t> SampleBytes(int number) const;

  std::string title_;
  int flags_ = kItStereo | kItLinearSlides;
  int speed_ = 6;
  int tempo_ = 125;
  int global_volume_ = 128;
  uint8_t pans_[64];
  uint8_t volumes_[64];
  std::vector<ItSample> samples_;
  std::vector<std::vector<uint8_t>> sample_data_;  // empty: built from the sample's setup
  std::vector<ItInstrument> instruments_;
  std::vector<int> orders_{0, 255};
  std::vector<Pattern> patterns_;
  std::vector<Placed> cells_;
  std::vector<std::pair<int, std::string>> fixed_macros_;  // none: the tracker's defaults
  int edit_history_ = -1;                                  // -1: none kept
};

}  // namespace velquor::music::testing

// Builds small modules in memory (four channels unless asked for more), byte for byte as a tracker
// saves them, so that a test can state the few rows and samples it is about and get a real file to
// load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velquor::music::testing {

// Amiga periods of a few notes at finetune 0.
inline constexpr int kC2 = 428;
inline constexpr int kD2 = 381;
inline constexpr int kE2 = 339;
inline constexpr int kC3 = 214;
inline constexpr int kC1 = 856;

struct SampleSetup {
  int length = 0;  // bytes, even
  int volume = 64;
  int finetune = 0;     // the stored nibble
  int loop_start = 0;   // bytes
  int loop_length = 2;  // bytes; 2 = no loop
  int fill = 0;         // when not 0, every byte of the sample holds this value
};

struct NoteEntry {
  int period = 0;
  int sample = 0;
  int effect = 0;
  int parameter = 0;
};

class ModuleBuilder {
 public:
  ModuleBuilder();
  ModuleBuilder& Title(const std::string& title);
  ModuleBuilder& Signature(const std::string& four_characters);
  // Channels per row in the stored patterns (the signature must say as many).
  ModuleBuilder& Channels(int count);
  // Sample `number` (1..31); unless filled, its bytes count 1..100 over and over.
  ModuleBuilder& Sample(int number, const SampleSetup& setup);
  // The orders to play; patterns up to the highest one named are stored (empty unless written).
  ModuleBuilder& Orders(const std::vector<int>& orders);
  ModuleBuilder& Note(int pattern, int row, int channel, const NoteEntry& note);
  // Raw header fields a test may want to break.
  ModuleBuilder& SongLengthByte(int value);

  std::vector<uint8_t> Build() const;

 private:
  struct Cell {
    int pattern, row, channel;
    NoteEntry note;
  };
  std::string title_;
  std::string signature_ = "M.K.";
  int channels_ = 4;
  SampleSetup samples_[31];
  std::vector<int> orders_{0};
  int song_length_byte_ = -1;
  std::vector<Cell> cells_;
};

}  // namespace velquor::music::testing

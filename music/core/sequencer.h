// The ProTracker replay routine: advances a song one tick at a time, reading a row of notes on
// the first tick of each row and running the effects on every tick, and drives the voices
// exactly as the tracker drives the Amiga's sound chip. The quirks of the original are the
// behaviour, so each effect follows the original routine step by step; where the original reads
// outside its tables or memory, the equivalent safe value is used instead.
//
// It also keeps what a player needs to know about the song as a whole: which rows have been
// played (a jump back to one of them, or past the last order, is the end of the song) and when
// a position jump should silence the voices.
#pragma once

#include <cstdint>

#include "module.h"
#include "voice.h"

namespace velquor::music {

inline constexpr int kDefaultSpeed = 6;
inline constexpr int kDefaultTempo = 125;

struct TickEvent {
  bool new_row = false;   // this tick read a row (not a repeat of a delayed row)
  bool song_end = false;  // the song is over; nothing was played this tick
};

class Sequencer {
 public:
  // Starts `module` from its first row; `module` must outlive the sequencer's use of it. EFx
  // (invert loop) rewrites loops in `sample_memory`, the module's samples as the mixer plays
  // them, as it rewrote the Amiga's memory; nullptr runs the song without touching any sample.
  void Reset(const Module* module, int8_t* sample_memory);

  // Plays one tick into `voices` (one per channel of the module). On song_end nothing changes: call
  // ForgetPlayedRows() to play on from where the song went.
  TickEvent Tick(Voice* voices);

  // Continues at a row of an order (both already checked to be in range) at its first tick.
  void JumpTo(Position position);
  void ForgetPlayedRows();
  // Whether a position jump (Bxx) should silence every voice before the next row plays.
  void SetStopOnJump(bool stop) { stop_on_jump_ = stop; }

  Position PlayedPosition() const { return played_; }
  int tick() const { return tick_; }
  int speed() const { return speed_; }
  int tempo() const { return tempo_; }

 private:
  // What the tracker remembers per channel between rows.
  struct Channel {
    uint16_t note_word = 0;
    uint16_t command = 0;  // effect << 8 | parameter
    bool has_sample = false;
    uint8_t sample = 0;
    uint32_t start = 0;         // where the next trigger starts, in sample memory (bytes)
    uint16_t length = 0;        // how long it plays, in words
    uint32_t loop_start = 0;    // the block the chip repeats afterwards
    uint16_t repeat_words = 0;  // and its length in words
    uint8_t finetune = 0;
    int volume = 0;
    int16_t period = 0;
    int16_t wanted_period = 0;
    bool slide_down = false;  // tone portamento towards a lower period
    uint8_t porta_speed = 0;
    uint8_t vibrato_command = 0;
    uint8_t vibrato_position = 0;
    uint8_t tremolo_command = 0;
    uint8_t tremolo_position = 0;
    uint8_t wave_control = 0;
    uint8_t glissando = 0;
    uint8_t sample_offset = 0;
    uint8_t loop_row = 0;
    uint8_t loop_count = 0;
    uint8_t invert_speed = 0;  // EFx: 0 (off) .. 15, kept until the next EFx
    uint8_t invert_delay = 0;  // counts up to the next byte to invert
    uint32_t invert_at = 0;    // the byte of the loop inverted last

    uint8_t effect() const { return (command >> 8) & 0xF; }
    uint8_t parameter() const { return command & 0xFF; }
    Block TriggerBlock() const;
    Block LoopBlock() const;
  };

  void ReadRow(Channel& channel, Voice& voice, int index);
  void TriggerNote(Channel& channel, Voice& voice);
  void Retrigger(Channel& channel, Voice& voice);
  void RowEffects(Channel& channel, Voice& voice);
  void TickEffects(Channel& channel, Voice& voice);
  void ExtendedEffects(Channel& channel, Voice& voice);
  void SetTonePortamento(Channel& channel);
  void TonePortamento(Channel& channel, Voice& voice);
  void Vibrato(Channel& channel, Voice& voice);
  void Tremolo(Channel& channel, Voice& voice);
  void Arpeggio(Channel& channel, Voice& voice);
  void PatternLoop(Channel& channel);
  void SampleOffset(Channel& channel);
  void InvertLoop(Channel& channel);
  void SetSpeed(Channel& channel);
  void NextPosition();
  bool RowPlayed(int order, int row) const;

  const Module* module_ = nullptr;
  int8_t* sample_memory_ = nullptr;
  Channel channels_[kMaxChannels];
  int order_ = 0;  // the row the next row-tick reads
  int row_ = 0;
  int tick_ = 0;
  int speed_ = kDefaultSpeed;
  int tempo_ = kDefaultTempo;
  int pending_tempo_ = 0;  // the chip's timer takes a new tempo from the next tick on
  int break_row_ = 0;
  bool position_jump_ = false;  // Bxx or Dxx: go to the next order at the end of the tick
  bool jump_to_order_ = false;  // Bxx: to jump_order_ + 1 rather than the next one
  int jump_order_ = 0;
  bool loop_jump_ = false;  // E6x: back to break_row_ in this pattern
  int delay_rows_ = 0;      // EEx asked for, taken at the end of the row tick
  int delay_left_ = 0;      // repeats of the current row still to play
  bool wrapped_ = false;    // the song went past its last order
  bool stop_on_jump_ = false;
  bool stop_pending_ = false;
  Position played_;
  uint64_t played_rows_[kMaxOrders] = {};  // one bit per row
  // The rows marked played, in the order they were played, so that a pattern loop can take
  // back everything played since its start.
  uint16_t play_log_[kMaxOrders * kRowsPerPattern];
  int play_log_length_ = 0;
};

}  // namespace velquor::music

// The sequencer: advances a song one tick at a time, reading a row of notes on the first tick of
// each row and running the effects on every tick, and drives the voices. The song's course
// (speed, tempo, orders, breaks, jumps, loops, delays) is one routine for every format, steered
// by the module's rules; the channels' effects follow the module's effect set. ProTracker's
// effects are its replay routine step by step, driving the voices exactly as the tracker drives
// the Amiga's sound chip (where the original reads outside its tables or memory, the equivalent
// safe value is used instead); Scream Tracker's (scream_effects.cpp) count pitch in its own
// periods, tuned per sample, and share one memory among most effects as the tracker did.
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

// Starts a sample from its beginning: through to its loop's end and on round the loop, or once.
// `number` names it for those who look at the voice (0 for none).
void StartSample(const Sample& sample, uint8_t number, Voice& voice);
// What a retrigger's x (0..15) does to a volume, as the PC trackers' Qxy and Rxy have it.
int RetriggerVolume(int volume, int change);
// Once its key is released, a sample with a sustain loop that `stream` plays (as `number`) plays
// on from the same frame into its own loop, or to its end.
void ReleaseSustainLoop(const Sample& sample, uint8_t number, SampleStream& stream);
inline constexpr int kDefaultTempo = 125;
// Impulse Tracker: an instrument's own cutoff and resonance (those it sets), taken by a note that
// names the instrument without portamento, before the row's filter is worked out.
void TakeInstrumentFilter(const Instrument& instrument, uint8_t& cutoff, uint8_t& resonance);

struct TickEvent {
  bool new_row = false;   // this tick read a row (not a repeat of a delayed row)
  bool song_end = false;  // the song is over; nothing was played this tick
};

class Sequencer {
 public:
  // Starts `module` from its first row; `module` must outlive the sequencer's use of it. EFx
  // (invert loop) rewrites loops in `sample_memory`, the module's 8-bit samples, and in
  // `mixed_memory`, the same as the mixer plays them, as it rewrote the Amiga's memory; nullptrs
  // run the song without touching any sample.
  void Reset(const Module* module, int8_t* sample_memory, int16_t* mixed_memory);

  // Plays one tick into `voices` (kMaxVoices: one per channel, then the background's). On song_end
  // nothing changes: call ForgetPlayedRows() to play on from where the song went.
  TickEvent Tick(Voice* voices);

  // Continues at a row of an order (both already checked to be in range) at its first tick; the
  // song then ends past its last order.
  void JumpTo(Position position);
  void ForgetPlayedRows();
  // Whether a position jump (Bxx) should silence every voice before the next row plays.
  void SetStopOnJump(bool stop) { stop_on_jump_ = stop; }

  Position PlayedPosition() const { return played_; }
  int tick() const { return tick_; }
  int speed() const { return speed_; }
  int tempo() const { return tempo_; }

 private:
  // A note of an Impulse Tracker instrument, on its channel or sounding on in the background:
  // the instrument (nullptr in sample mode), its curves' cursors (volume, panning, pitch) and
  // which are paused, its release and fade (of 32768), its random variation (percent of the
  // volume, places), what a new note on its channel does to it, the key and sample it was
  // started with, and what the channel made of it last tick under the instrument: its loudness
  // (the note's, the sample's, the channel's and the song's volumes), place, period and filter
  // settings.
  struct InstrumentNote {
    const Instrument* instrument = nullptr;
    uint16_t envelope_ticks[3] = {};
    bool paused[3] = {};
    bool released = false;
    bool curves_released = false;  // the release as the curves see it: a tick after the key's
    bool fading = false;
    int fade = 0;
    int8_t swing_volume = 0;
    int8_t swing_pan = 0;
    uint8_t action = 0;
    uint8_t key = 0;
    uint8_t sample = 0;
    int loudness = 0;
    uint16_t pan = 0;
    uint32_t frequency = 0;  // as the voice plays it, 256ths
    uint8_t cutoff = kOpenCutoff;
    uint8_t resonance = 0;
  };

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

    // Scream Tracker's effects: the note, the pitch in its periods, and the memories.
    uint8_t note = 0;
    uint8_t effect_memory = 0;  // the last parameter of most effects, shared among them
    uint8_t offset_memory = 0;
    // Scream Tracker: where a note without a sample number starts (the last offset given since
    // the last sample number), in 256-frame units.
    uint8_t note_offset = 0;
    uint8_t tremor_ticks = 0;
    uint8_t retrigger_ticks = 0;
    uint32_t middle_c = 8363;
    int32_t pitch = 0;
    int32_t pitch_target = 0;
    Cell delayed;  // the cell an SDx note delay holds back

    // FastTracker 2's instruments and effects. The pitch is `pitch` in its periods, aimed at
    // `pitch_target` by tone portamento.
    struct Fast {
      const Instrument* instrument = nullptr;  // of the note playing
      const Sample* sample = nullptr;
      uint8_t instrument_number = 0;  // the last one named
      int fine_tune = 0;              // the playing note's, in 128ths of a semitone
      int pan = 128;                  // 0..255
      bool key_off = false;
      bool fading = false;  // the released key's fade runs
      int fadeout = 0;      // 0..32768, while the key is released
      uint16_t volume_tick = 0;
      uint16_t panning_tick = 0;
      bool panning_held = false;        // at the panning envelope's sustain point for good
      uint16_t auto_vibrato_depth = 0;  // grows with the sweep, 256ths
      uint8_t auto_vibrato_position = 0;
      uint8_t volume_column = 0;
      uint8_t porta_up = 0, porta_down = 0, fine_up = 0, fine_down = 0;
      uint8_t extra_fine_up = 0, extra_fine_down = 0;
      uint8_t volume_slide = 0, fine_volume_up = 0, fine_volume_down = 0;
      uint8_t global_slide = 0, pan_slide = 0, retrigger = 0, tremor = 0;
      uint8_t vibrato_speed = 0, vibrato_depth = 0, tremolo_speed = 0, tremolo_depth = 0;
      bool tremor_on = false;
      // The volume a tremor or tremolo left the output at, until a volume is set (-1: none).
      int held_volume = -1;
      // How far the vibrato bent the pitch last: the tracker plays the bent pitch on until a
      // slide, a note or the end of an effect-column vibrato sets it again.
      int vibrato_offset = 0;
      // Which way tone portamento slides the period: the tracker keeps it beside the target.
      uint8_t porta_direction = 0;
    } fast;

    // Impulse Tracker's: each effect's own memory (by letter), the volume column's command and
    // its memory, and the volumes under the note's.
    struct Impulse {
      uint8_t memory[27] = {};
      uint8_t effect = 0;  // this row's, as the file has it
      uint8_t parameter = 0;
      uint8_t column = 0;  // a volume column command as stored, 0 for none or a volume
      uint8_t column_memory = 0;
      uint8_t column_start = 0;  // the tick its slides start from: a note delay's, or 0
      uint8_t column_slide = 0;  // its pitch slide's speed this row
      uint8_t channel_volume = 64;
      uint8_t sample_volume = 64;
      // The note's frequency as slides leave it, and where tone portamento takes it.
      int32_t frequency = 0;
      int32_t target = 0;
      uint32_t random = 1;  // the random wave's
      uint8_t panbrello_position = 0;
      uint8_t panbrello_wave = 0;
      int16_t pan_offset = 0;             // how far the panbrello moved the voice from its place
      uint16_t sample_vibrato_depth = 0;  // grows by the sample's rate to its depth, 256ths
      uint8_t sample_vibrato_position = 0;
      uint8_t high_offset = 0;  // SAx: the offset's high byte, in 65536 frames
      // The channel's place, which envelopes and variation move the note's from, unless the
      // channel is in surround.
      uint16_t pan = 0;
      bool surround = false;
      bool placed = false;            // the note has a place of its instrument's or sample's
      uint8_t instrument_number = 0;  // instrument mode: the last one named
      uint8_t key = 0;                // the key the keyboard gave the note, which pulls its place
      // The pattern's last key (C-0 at first), which a lone instrument number reads, and whether
      // it is over: none came yet, or a cut, release or fade came after it.
      uint8_t last_key = 0;
      bool key_ended = true;
      InstrumentNote note;
    } impulse;

    // Impulse Tracker's resonant filter: what Zxx and instruments last set, and the parametered
    // macro SFx chose.
    struct Filtering {
      uint8_t cutoff = kOpenCutoff;
      uint8_t resonance = 0;
      uint8_t macro = 0;
    } filtering;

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
  void PatternLoop(Channel& channel, int count);
  void ScreamRow(Channel& channel, Voice& voice, const Cell& cell);
  void ScreamTick(Channel& channel, Voice& voice);
  void ScreamTrigger(Channel& channel, Voice& voice, const Cell& cell);
  void ScreamFirstTickSlide(Channel& channel);
  void ScreamVolumeSlide(Channel& channel, uint8_t parameter);
  void ScreamOutput(Voice& voice, int pitch, int volume) const;
  void ImpulseRow(Channel& channel, Voice& voice, int index);
  void ImpulseTick(Channel& channel, Voice& voice);
  void ImpulseSlides(Channel& channel, Voice& voice);
  void ImpulseColumnVolume(Channel& channel);
  void ImpulseSpecial(Channel& channel, Cell& cell);
  void ImpulseWaves(Channel& channel, Voice& voice);
  void ImpulseAim(Channel& channel, const Cell& cell, bool portamento);
  void ImpulsePitch(Channel& channel, Voice& voice);
  void ImpulseFilter(Channel& channel, Voice& voice, const Cell& cell, uint8_t previous_sample);
  void ImpulseKeys(Channel& channel, Cell& cell, bool playing, bool sliding) const;
  void ImpulseNote(Channel& channel, Voice& voice, const Cell& cell, bool started);
  void ImpulseOutput(Channel& channel, Voice& voice);
  int Swing(int range);
  void PlayInstrument(InstrumentNote& note, Voice& voice) const;
  void ReleaseNote(InstrumentNote& note, Voice& voice, uint8_t how) const;
  void NoteAction(InstrumentNote& note, Voice& voice, int action) const;
  void NewNoteActions(Channel& channel, Voice& voice, const InstrumentNote& next);
  void PastNoteActions(Channel& channel, uint8_t command);
  void ImpulseBackground();
  void FastRow(Channel& channel, Voice& voice, int index);
  void FastNote(Channel& channel, Voice& voice, const Cell& cell);
  void FastTrigger(Channel& channel, Voice& voice, int note);
  void FastKeyOff(Channel& channel);
  void FastMultiRetrigger(Channel& channel, Voice& voice);
  void FastColumnVolumeOrPlace(Channel& channel);
  void FastVolumeColumn(Channel& channel, bool first_tick);
  void FastRowEffect(Channel& channel, Voice& voice);
  void FastTick(Channel& channel, Voice& voice);
  void FastOutput(Channel& channel, Voice& voice, int32_t pitch);
  void ChannelTick(int index, Voice* voices);
  void WeighByGlobalVolume(Voice* voices) const;
  int FirstPlayedOrderFrom(int order) const;
  void SampleOffset(Channel& channel);
  // The PC trackers' offset: the note just started jumps 256 frames per unit of the parameter
  // (or of the last one given) into its sample, and stops if that is past the end.
  static void StartAtOffset(Channel& channel, Voice& voice);
  void InvertLoop(Channel& channel);
  void SetSpeed(Channel& channel);
  void NextPosition();
  bool RowPlayed(int order, int row) const;
  uint32_t LogEntry(int order, int row) const;

  const Module* module_ = nullptr;
  int8_t* sample_memory_ = nullptr;
  int16_t* mixed_memory_ = nullptr;  // the same samples as the mixer reads them
  Channel channels_[kMaxChannels];
  // The voices of the tick being played: one per channel, then the background's.
  Voice* voices_ = nullptr;
  // Notes a new note on their channel left sounding, in the voices after the channels', and
  // the channel each came from.
  InstrumentNote background_[kBackgroundVoices];
  uint8_t background_channel_[kBackgroundVoices] = {};
  int order_ = 0;  // the row the next row-tick reads
  int row_ = 0;
  int tick_ = 0;
  int speed_ = kDefaultSpeed;
  int tempo_ = kDefaultTempo;
  int global_volume_ = 64;
  uint32_t swing_seed_ = 1;  // Impulse Tracker's random variation, the same on every play
  int pending_tempo_ = 0;    // the chip's timer takes a new tempo from the next tick on
  int break_row_ = 0;
  bool position_jump_ = false;  // Bxx or Dxx: go to the next order at the end of the tick
  bool jump_to_order_ = false;  // Bxx: to jump_order_ + 1 rather than the next one
  int jump_order_ = 0;
  bool loop_jump_ = false;  // E6x: back to break_row_ in this pattern
  int delay_rows_ = 0;      // EEx asked for, taken at the end of the row tick
  int delay_left_ = 0;      // repeats of the current row still to play
  int tick_delay_ = 0;      // S6x: ticks the current row lasts beyond the speed, each repeat
  bool wrapped_ = false;    // the song went past its last order
  // Going past the last order ends the song: as the rules say, or once a position was set, as the
  // rows before it were not played this time.
  bool ends_past_last_order_ = false;
  bool stop_on_jump_ = false;
  bool stop_pending_ = false;
  Position played_;
  uint64_t played_rows_[kMaxOrders][kMaxRows / 64] = {};  // one bit per row
  // The rows marked played, in the order they were played (as many as 256 orders of 64 rows
  // hold), each with the state of the loops it started in (LogEntry): so that a pattern loop can
  // take back everything played since its start (a longer song's loops take back what the log
  // still holds), or, where the rules say so, so that a row ends the song only in a state it was
  // played in before.
  uint32_t play_log_[kMaxOrders * kRowsPerPattern];
  int play_log_length_ = 0;
};

}  // namespace velquor::music

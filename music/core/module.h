// A module after loading, whichever format it came from: read-only, every length and loop already
// made safe, so that the sequencer and the mixer can use it without checking anything again (only
// EFx, invert loop, rewrites sample bytes in place while the song plays, as on the Amiga). What
// the format's tracker did differently is data here (Rules), read by the one sequencer and the one
// mixer. The mixer reads every sample from one block of 16-bit memory (8-bit samples widened at
// load); each sample is a range of it, in sample frames. ProTracker modules also keep their 8-bit
// bytes as the tracker had them, which EFx rewrites in both blocks. ProTracker's patterns stay in
// the file's packed four-byte cells; other formats' are unpacked into five-byte cells (note,
// sample, volume column, effect, parameter) at load. Either is read one row at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "vocabulary.h"

namespace velquor::music {

inline constexpr int kCellBytes = 4;
// Where a channel sounds: 0 is hard left, 256 hard right.
inline constexpr int kPanLeft = 0;
inline constexpr int kPanRight = 256;

// One sample, in frames (bytes for ProTracker's 8-bit samples). Tracker files count in 16-bit
// words; the loader has checked that start + length and loop_start + loop_length all lie inside the
// module's sample memory. A sample without a loop has loop_start 0 and loop_length 2, as the
// tracker stores it.
struct Sample {
  uint32_t start = 0;
  uint32_t length = 0;
  uint32_t loop_start = 0;
  uint32_t loop_length = 2;
  uint8_t finetune = 0;      // 0..15: 0..7 sharpen, 8..15 are -8..-1
  uint8_t volume = 0;        // 0..64
  uint32_t middle_c = 8363;  // frames a second at C-4, for trackers that tune samples that way
  // FastTracker 2 tunes a sample by semitones and 128ths of one, and gives it a place of its own.
  int8_t relative_note = 0;
  int8_t fine_tune = 0;
  uint8_t panning = 128;  // 0 (left) .. 255 (right)
  // Impulse Tracker's samples carry a volume of their own (0..64, on top of the note's) and may
  // set the channel's place (`panning`) whenever they start.
  uint8_t global_volume = 64;
  bool sets_panning = false;
  // Impulse Tracker's samples bend their notes' pitch by a vibrato of their own: how fast it
  // moves (0: not at all), how deep it reaches, how fast it gets there, and its wave.
  uint8_t vibrato_speed = 0;
  uint8_t vibrato_depth = 0;
  uint8_t vibrato_rate = 0;
  uint8_t vibrato_wave = 0;
  // Its loop is the sustain loop, which a released key lets the sample play on out of, from the
  // same frame of the sample (its first `sustain_end`, where a ping-pong loop turns back), as
  // laid out again `released_start` frames into sample memory: `released_length` frames, with
  // its own loop where it has one (a length of 0 for none).
  bool sustain_loop = false;
  uint32_t sustain_end = 0;
  uint32_t released_start = 0;
  uint32_t released_length = 0;
  uint32_t released_loop_start = 0;
  uint32_t released_loop_length = 0;
};

// A curve over ticks that an instrument's notes follow (volume, or panning or pitch around the
// middle): up to 25 points (FastTracker 2 keeps twelve), values 0..64, with a sustain the curve
// holds at until the key is released and a loop between two points. The loader has checked every
// index against the points.
inline constexpr int kEnvelopePoints = 25;
struct Envelope {
  uint16_t ticks[kEnvelopePoints] = {};  // rising
  uint8_t values[kEnvelopePoints] = {};
  uint8_t points = 0;
  uint8_t sustain = 0;  // FastTracker 2's one point: sustain_end is the same
  uint8_t sustain_end = 0;
  uint8_t loop_start = 0;
  uint8_t loop_end = 0;
  bool on = false;
  bool sustained = false;
  bool loops = false;
  // Impulse Tracker's: the sustain is a loop of its own, which alone holds the curve while the key
  // is down, and a loop plays its end point before going round; FastTracker 2 jumps at it.
  bool loops_through_end = false;
  // Impulse Tracker's carry: a new note of the same instrument picks the curve up where the last
  // one left it.
  bool carry = false;
};

// What Impulse Tracker's instruments hold beyond FastTracker 2's: a keyboard that names a note
// and a sample of the module for every key, a pitch curve, their own volume and place, the
// pitch's pull on the place, random variation of both, and what a new note does to older ones.
inline constexpr int kImpulseKeys = 120;
struct ImpulseInstrument {
  uint8_t note_of_key[kImpulseKeys] = {};    // 0..119
  uint8_t sample_of_key[kImpulseKeys] = {};  // 1..: the module's samples; 0: none
  Envelope pitch;                            // 32 is the note's own pitch
  uint8_t global_volume = 128;               // 0..128
  uint8_t pan = 32;                          // 0..64
  bool sets_pan = false;
  int8_t pitch_pan_separation = 0;  // -32..32: eighths of a place per key from the centre
  uint8_t pitch_pan_centre = 60;    // the key
  uint8_t random_volume = 0;        // 0..100, percent
  uint8_t random_pan = 0;           // 0..64
  // What a new note on the channel does to this one: cut, continue, release, fade. Then which
  // of the channel's notes of this instrument a new one of it replaces (none, same key, same
  // sample, any), and how: cut, release, fade.
  uint8_t new_note_action = 0;
  uint8_t duplicate_check = 0;
  uint8_t duplicate_action = 0;
  // The pitch curve steers the filter's cutoff instead: 64 is the channel's own, 0 the lowest.
  bool filter_curve = false;
};

// An instrument, as FastTracker 2 keeps them: samples chosen by the note, envelopes, a fade
// after the key is released and a vibrato of its own; Impulse Tracker's add to them.
inline constexpr int kInstrumentSamples = 16;
inline constexpr int kInstrumentNotes = 96;
struct Instrument {
  uint8_t sample_of_note[kInstrumentNotes] = {};  // index into samples; kInstrumentSamples: none
  Sample samples[kInstrumentSamples];
  Envelope volume;
  Envelope panning;
  uint16_t fadeout = 0;      // taken off a volume of 32768 every tick once the key is released
  uint8_t vibrato_type = 0;  // sine, square, ramp up, ramp down
  uint8_t vibrato_sweep = 0;
  uint8_t vibrato_depth = 0;
  uint8_t vibrato_rate = 0;
  // Impulse Tracker's filter settings for the instrument's notes, as stored: cutoff and resonance
  // 0..127 each, with kInstrumentSetsFilter set where the instrument sets it.
  uint8_t filter_cutoff = 0;
  uint8_t filter_resonance = 0;
  ImpulseInstrument impulse;
};
inline constexpr uint8_t kInstrumentSetsFilter = 0x80;

// The mixer plays every loop forwards, and takes a block of two frames or fewer for silence, as
// ProTracker's one-word loop was (Block). So a ping-pong loop is laid out forwards and then
// backwards, to play as a plain loop twice as long, and a loop still of two frames or fewer is
// laid out again after itself until it is longer, which sounds the same. LoopRoom is how many
// frames that takes after the loop's end, which `frames` (the sample's own, from its start) must
// have room for; the sample then ends where the laid-out loop does.
uint32_t LoopRoom(const Sample& sample, bool ping_pong);
void LayOutLoop(Sample& sample, bool ping_pong, int16_t* frames);

// What a format's tracker did its own way.
enum class EffectSet : uint8_t { kProTracker, kScreamTracker, kFastTracker, kImpulseTracker };

struct Rules {
  EffectSet effects = EffectSet::kProTracker;
  // A channel at period p plays clock / p frames a second: the PAL Amiga's sound clock, or four
  // times the NTSC one for Scream Tracker's periods, which count in quarters and take the
  // sample's own tuning.
  uint32_t period_clock = 3546895;
  // The Amiga could not fetch faster than period 113; the mixer raises any period below this.
  uint16_t lowest_period = 113;
  uint8_t order_mask = 0x7F;        // order numbers a jump names wrap at this mask
  int skip_order = -1;              // an order entry the song passes over ("+++"), or -1 for none
  bool fast_volume_slides = false;  // volume slides act on a row's first tick too
  bool amiga_limits = false;        // slides stop at the Amiga's highest and lowest notes
  bool loop_start_per_pattern = false;  // every new pattern puts pattern loops' start at row 0
  uint8_t initial_speed = 6;
  uint8_t initial_tempo = 125;
  uint8_t global_volume = 64;  // 0..64 at the start (0..128 in Impulse Tracker's songs)
  // FastTracker 2's pitch: linear (64 steps a semitone) or Amiga periods (four times finer);
  // Impulse Tracker's slides: in 768ths of an octave, or in Scream Tracker's periods.
  bool linear_frequencies = false;
  // Impulse Tracker's "old effects", for songs written as Scream Tracker played them: vibrato
  // twice as deep and on a row's first tick too.
  bool old_effects = false;
  // A pattern loop's jump leaves its row as the row a break or the pattern's end goes on to, as
  // FastTracker 2 kept one break row for both.
  bool loop_row_carries = false;
  // Going on past the last order ends the song, even at rows a loop has taken back; without, only
  // a row played before does.
  bool ends_past_last_order = true;
  // A row played before ends the song only when every channel's pattern loop is where it was
  // then (its start row and count), and a loop takes back none of the rows it repeats: a loop
  // that a loop keeps going plays on until the loops come round to a state they were in.
  bool ends_in_loop_state = false;
  // Panning keeps a channel's power, not its amplitude, the same across the field: each side
  // weighs the square root of its share, as FastTracker 2's mixer did.
  bool square_root_panning = false;
  // Impulse Tracker's tone portamento keeps a memory of its own rather than sharing the slides'.
  bool own_portamento_memory = false;
  // A channel's period slid or carried past the highest the tracker plays is held there, so
  // that a slide back sets off from it (Scream Tracker 3); elsewhere only what sounds is held.
  bool period_held_at_highest = false;
  // A tick lasts the whole frames the tempo gives, the fraction dropped, as FastTracker 2's mixer
  // counted them; otherwise the fraction is carried on to the next tick.
  bool whole_frame_ticks = false;
  // Saved by ModPlug Tracker or an OpenMPT before 1.27, whose players did not yet follow
  // FastTracker 2 where these songs differ: their writers heard a released note without a
  // volume envelope come back unfaded when its volume was set again, and X6x as a fine row delay.
  bool modplug_written = false;
};

// Impulse Tracker's MIDI macros, as the tracker keeps their text: Zxx with xx of 00..7F runs the
// parametered macro SFx chose last (x = 0 at first), with xx for its letter z; 80..FF run a fixed
// macro each. Of what they send, the tracker's own mixer heard the messages that set a channel's
// filter; those are what is played.
inline constexpr int kMacroChars = 32;
struct MidiMacros {
  char parametered[16][kMacroChars];
  char fixed[128][kMacroChars];
};

// One cell of a pattern, unpacked.
struct Cell {
  uint16_t note_word = 0;  // the period (low 12 bits) and the high nibble of the sample number
  // 0 = none, 1 + octave * 12 + semitone, or kNoteCut (not ProTracker); Impulse Tracker's cells
  // keep the file's key plus one (1..120), for its instruments' keyboards to read when the note
  // plays.
  uint8_t note = 0;
  // The volume column: 0 = none, 1..65 = volume 0..64; FastTracker 2's byte as the file has it.
  uint8_t volume = 0;
  uint8_t sample = 0;  // 0 = none, 1..kMaxSamples (or the instrument)
  uint8_t effect = 0;  // 0x0..0xF; Scream Tracker's letters A..Z as 1..26
  uint8_t parameter = 0;
  uint16_t Period() const { return note_word & 0xFFF; }
};

inline constexpr uint8_t kNoteCut = 254;
inline constexpr uint8_t kNoteOff = 253;   // the key released
inline constexpr uint8_t kNoteFade = 252;  // Impulse Tracker's: the note fades out, key held
inline constexpr int kUnpackedCellBytes = 5;

struct Module {
  char title[29] = {};
  Rules rules;
  Sample samples[kMaxSamples];
  uint8_t orders[kMaxOrders] = {};
  int order_count = 1;
  int restart_order = 0;  // where the song goes on after its last order
  int pattern_count = 0;
  int channel_count = 4;
  // Rows each pattern holds in memory, and how many of them it plays (patterns the file does not
  // hold play kRowsPerPattern empty rows).
  int pattern_rows = kRowsPerPattern;
  uint16_t rows_of_pattern[kMaxPatterns] = {};
  uint16_t panning[kMaxChannels] = {};  // each channel's place, kPanLeft..kPanRight
  uint32_t surround_channels = 0;       // Impulse Tracker's: a bit for each channel in surround
  // Each channel's own volume, 0..64, under every note's (Impulse Tracker's; 64 elsewhere).
  uint8_t channel_volume[kMaxChannels] = {64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64,
                                          64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64,
                                          64, 64, 64, 64, 64, 64, 64, 64, 64, 64};
  // Saved with ProTracker's own "M.K." signature (the others come from other trackers).
  bool protracker_signature = false;
  // Songs from before the tracker timed ticks with its own timer read every Fxx as a speed.
  bool vblank_timing = false;
  std::unique_ptr<uint8_t[]> patterns;        // pattern_count * PatternBytes()
  std::unique_ptr<Instrument[]> instruments;  // FastTracker 2's; cells name them 1..
  std::unique_ptr<MidiMacros> macros;         // Impulse Tracker's; none for other formats
  int instrument_count = 0;
  // Every sample, then kSampleGuardBytes of zeros: as the mixer reads them, and (ProTracker
  // modules only) as the tracker's bytes.
  std::unique_ptr<int16_t[]> wide_sample_memory;
  std::unique_ptr<int8_t[]> sample_memory;
  uint32_t sample_memory_size = 0;  // frames, without the guard

  // The cell at a row of the pattern an order plays; an order naming a pattern the file does not
  // hold plays as empty rows.
  Cell CellAt(int order, int row, int channel) const;
  int RowsAt(int order) const {
    return orders[order] < pattern_count ? rows_of_pattern[orders[order]] : kRowsPerPattern;
  }
  size_t PatternBytes() const {
    return static_cast<size_t>(pattern_rows) * channel_count *
           (rules.effects == EffectSet::kProTracker ? kCellBytes : kUnpackedCellBytes);
  }
};

// Zero bytes after the last sample, so that reading one sample past any range stays in memory.
inline constexpr uint32_t kSampleGuardBytes = 4;

// Whether samples of `frames` frames in all are more than a file of `size` bytes can give at
// `per_byte` frames a byte (its format's most, laid out again for loops included), or more than
// the sample memory can hold. Formats whose samples may name the same bytes of the file check it,
// so that headers claiming huge lengths cannot make the loader ask for more memory than that.
bool MoreFramesThanTheFileHolds(uint64_t frames, size_t size, uint32_t per_byte);

// Reads an order list as the PC trackers store it, `count` entries from `entries`: pattern
// numbers and the "+++" entries (254) the song passes over, up to the "---" (255) that ends it.
// False when it names no pattern to play.
bool ReadOrderList(const uint8_t* entries, size_t count, Module& parsed);

// Parses `size` bytes of a module file, in any format the library plays, into `module`; the
// format is told from the content. On failure `module` is left unchanged.
LoadError ParseModule(const uint8_t* data, size_t size, Module* module);

// Each format's own reader, for ParseModule: fills `parsed`, a module as constructed, which
// ParseModule drops on failure.
LoadError ParseProTracker(const uint8_t* data, size_t size, Module& parsed);
LoadError ParseScreamTracker(const uint8_t* data, size_t size, Module& parsed);
LoadError ParseFastTracker(const uint8_t* data, size_t size, Module& parsed);
LoadError ParseMultiTracker(const uint8_t* data, size_t size, Module& parsed);
LoadError ParseImpulseTracker(const uint8_t* data, size_t size, Module& parsed);

}  // namespace velquor::music

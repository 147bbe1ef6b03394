#include "sequencer.h"

#include "period_table.h"

namespace velquor::music {
namespace {

// Index of the first period in a finetune row at or below `period`; the row's closing 0 stops
// the scan at kNotesPerFinetune, unless the period has slid below zero.
int NoteIndexAtOrBelow(const int16_t* row, int period) {
  int index = 0;
  while (index < kNotesPerFinetune && period < row[index]) ++index;
  return index;
}

// How far each EFx speed moves an invert loop on per tick: a byte is inverted each time the
// count passes 128.
constexpr uint8_t kInvertLoopSteps[16] = {0,  5,  6,  7,  8,  10, 11, 13,
                                          16, 19, 22, 26, 32, 43, 64, 128};

}  // namespace

Block Sequencer::Channel::TriggerBlock() const {
  if (!has_sample) return Block{};
  return Block{start, uint32_t{length} * 2, sample};
}

Block Sequencer::Channel::LoopBlock() const {
  if (!has_sample) return Block{};
  return Block{loop_start, uint32_t{repeat_words} * 2, sample};
}

void Sequencer::Reset(const Module* module, int8_t* sample_memory, int16_t* mixed_memory) {
  *this = Sequencer();
  module_ = module;
  sample_memory_ = sample_memory;
  mixed_memory_ = mixed_memory;
  speed_ = module->rules.initial_speed;
  tempo_ = module->rules.initial_tempo;
  global_volume_ = module->rules.global_volume;
  ends_past_last_order_ = module->rules.ends_past_last_order;
  for (int c = 0; c < kMaxChannels; ++c) {
    channels_[c].impulse.channel_volume = module->channel_volume[c];
    channels_[c].impulse.pan = module->panning[c];
    // Impulse Tracker's notes sound at full volume until a sample or the volume column sets one.
    if (module->rules.effects == EffectSet::kImpulseTracker) channels_[c].volume = 64;
    channels_[c].impulse.surround = (module->surround_channels >> c) & 1;
  }
  order_ = FirstPlayedOrderFrom(0);
  played_.order = order_;
  tick_ = speed_ - 1;
}

// The first order at or after `order` that is not passed over; the song's end if none is.
int Sequencer::FirstPlayedOrderFrom(int order) const {
  while (order < module_->order_count && module_->orders[order] == module_->rules.skip_order) {
    ++order;
  }
  return order;
}

void StartSample(const Sample& sample, uint8_t number, Voice& voice) {
  const bool loops = sample.loop_length > 0;
  // What played before goes on as the tail (or a background note) into its own next block.
  const Block before = voice.stream.next;
  voice.stream.next =
      Block{sample.start, loops ? sample.loop_start + sample.loop_length : sample.length, number};
  voice.Start();
  voice.tail.next = before;
  voice.stream.next =
      loops ? Block{sample.start + sample.loop_start, sample.loop_length, number} : Block{};
}

void ReleaseSustainLoop(const Sample& sample, uint8_t number, SampleStream& stream) {
  if (!sample.sustain_loop || !stream.running || stream.playing.sample != number ||
      stream.playing.start >= sample.released_start) {
    return;
  }
  // The frame of the sample playing; past the sustain loop's end, on a ping-pong loop's way back.
  uint32_t frame =
      stream.playing.start - sample.start + static_cast<uint32_t>(stream.position >> 32);
  if (frame >= sample.sustain_end) frame = 2 * sample.sustain_end - 1 - frame;
  const uint32_t loop_start = sample.released_loop_start;
  const uint32_t loop_length = sample.released_loop_length;
  const uint32_t loop_end = loop_start + loop_length;
  // Past the end of the loop it now plays, it goes on as far into the loop.
  if (loop_length > 0 && frame >= loop_end) frame = loop_start + (frame - loop_start) % loop_length;
  stream.playing =
      Block{sample.released_start, loop_length > 0 ? loop_end : sample.released_length, number};
  stream.position = uint64_t{frame} << 32 | static_cast<uint32_t>(stream.position);
  stream.next =
      loop_length > 0 ? Block{sample.released_start + loop_start, loop_length, number} : Block{};
}

int RetriggerVolume(int volume, int change) {
  static const int8_t kSteps[16] = {0, -1, -2, -4, -8, -16, 0, 0, 0, 1, 2, 4, 8, 16, 0, 0};
  switch (change) {
    case 6:
      return volume * 2 / 3;
    case 7:
      return volume / 2;
    case 14:
      return volume * 3 / 2;
    case 15:
      return volume * 2;
    default:
      return volume + kSteps[change];
  }
}

void Sequencer::ChannelTick(int index, Voice* voices) {
  if (module_->rules.effects == EffectSet::kScreamTracker) {
    ScreamTick(channels_[index], voices[index]);
  } else if (module_->rules.effects == EffectSet::kFastTracker) {
    FastTick(channels_[index], voices[index]);
  } else if (module_->rules.effects == EffectSet::kImpulseTracker) {
    ImpulseTick(channels_[index], voices[index]);
  } else {
    TickEffects(channels_[index], voices[index]);
  }
}

void Sequencer::JumpTo(Position position) {
  order_ = position.order;
  row_ = position.row;
  played_ = position;
  tick_ = speed_ - 1;
  break_row_ = 0;
  position_jump_ = jump_to_order_ = loop_jump_ = false;
  delay_rows_ = delay_left_ = tick_delay_ = 0;
  pending_tempo_ = 0;
  ends_past_last_order_ = true;
  ForgetPlayedRows();
}

void Sequencer::ForgetPlayedRows() {
  for (auto& rows : played_rows_) {
    for (uint64_t& bits : rows) bits = 0;
  }
  play_log_length_ = 0;
  wrapped_ = false;
}

bool Sequencer::RowPlayed(int order, int row) const {
  if (((played_rows_[order][row / 64] >> (row % 64)) & 1) == 0) return false;
  if (!module_->rules.ends_in_loop_state) return true;
  const uint32_t entry = LogEntry(order, row);
  for (int i = 0; i < play_log_length_; ++i) {
    if (play_log_[i] == entry) return true;
  }
  return false;
}

// The row in the high half; in the low half the loops' state folded together, where the rules
// look at it.
uint32_t Sequencer::LogEntry(int order, int row) const {
  uint32_t state = 0;
  if (module_->rules.ends_in_loop_state) {
    for (int c = 0; c < module_->channel_count; ++c) {
      state = state * 31 + channels_[c].loop_count;
    }
  }
  return uint32_t(order * kMaxRows + row) << 16 | ((state ^ state >> 16) & 0xFFFF);
}

TickEvent Sequencer::Tick(Voice* voices) {
  TickEvent event;
  voices_ = voices;
  const bool row_tick = tick_ + 1 >= speed_ + tick_delay_;
  if (row_tick && delay_left_ == 0 && (wrapped_ || RowPlayed(order_, row_))) {
    event.song_end = true;
    return event;
  }
  if (pending_tempo_ != 0) {
    tempo_ = pending_tempo_;
    pending_tempo_ = 0;
  }
  ++tick_;
  if (!row_tick) {
    for (int i = 0; i < module_->channel_count; ++i) ChannelTick(i, voices);
    if (module_->rules.effects == EffectSet::kImpulseTracker) ImpulseBackground();
    WeighByGlobalVolume(voices);
    if (position_jump_) NextPosition();
    return event;
  }

  tick_ = 0;
  if (delay_left_ == 0) {
    event.new_row = true;
    tick_delay_ = 0;
    played_ = Position{order_, row_};
    played_rows_[order_][row_ / 64] |= uint64_t{1} << (row_ % 64);
    if (play_log_length_ < static_cast<int>(sizeof(play_log_) / sizeof(play_log_[0]))) {
      play_log_[play_log_length_++] = LogEntry(order_, row_);
    }
    if (stop_pending_) {
      for (int i = 0; i < kMaxVoices; ++i) voices[i].Stop();
    }
    stop_pending_ = false;
    for (int i = 0; i < module_->channel_count; ++i) {
      if (module_->rules.effects == EffectSet::kScreamTracker) {
        ScreamRow(channels_[i], voices[i], module_->CellAt(order_, row_, i));
        continue;
      }
      if (module_->rules.effects == EffectSet::kImpulseTracker) {
        ImpulseRow(channels_[i], voices[i], i);
        continue;
      }
      if (module_->rules.effects == EffectSet::kFastTracker) {
        FastRow(channels_[i], voices[i], i);
        continue;
      }
      ReadRow(channels_[i], voices[i], i);
      voices[i].volume = static_cast<uint8_t>(channels_[i].volume);
      voices[i].stream.next = channels_[i].LoopBlock();
    }
  } else {
    for (int i = 0; i < module_->channel_count; ++i) ChannelTick(i, voices);
  }
  if (module_->rules.effects == EffectSet::kImpulseTracker) ImpulseBackground();
  WeighByGlobalVolume(voices);

  ++row_;
  if (delay_rows_ != 0) {
    delay_left_ = delay_rows_;
    delay_rows_ = 0;
  }
  // A delayed row is played again until its repeats run out.
  if (delay_left_ != 0 && --delay_left_ != 0) --row_;
  if (loop_jump_) {
    row_ = break_row_;
    if (!module_->rules.loop_row_carries) break_row_ = 0;
    loop_jump_ = false;
  }
  if (row_ >= module_->RowsAt(order_) || position_jump_) NextPosition();
  return event;
}

// Scream Tracker's and Impulse Tracker's channels leave the note's own volume in their voices;
// the song's global volume weighs them all once every channel's effects have run, so that a
// change reaches the channels left of it on the same tick. FastTracker 2 weighed each channel as
// it read it, and its channels to the left keep the old global volume for the rest of the row's
// first tick, as its songs expect (fast_effects.cpp).
void Sequencer::WeighByGlobalVolume(Voice* voices) const {
  const EffectSet effects = module_->rules.effects;
  if (effects != EffectSet::kScreamTracker && effects != EffectSet::kImpulseTracker) return;
  const int full = effects == EffectSet::kImpulseTracker ? 128 : 64;
  auto weigh = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      voices[i].volume = static_cast<uint8_t>(voices[i].volume * global_volume_ / full);
    }
  };
  weigh(0, module_->channel_count);
  // Notes carried on in background voices are weighed the same.
  if (effects == EffectSet::kImpulseTracker) weigh(kMaxChannels, kMaxVoices);
}

void Sequencer::NextPosition() {
  row_ = break_row_;
  break_row_ = 0;
  position_jump_ = false;
  const int natural_next = order_ + 1;
  int next = ((jump_to_order_ ? jump_order_ : order_) + 1) & module_->rules.order_mask;
  if (jump_to_order_ && next != natural_next) stop_pending_ = stop_on_jump_;
  jump_to_order_ = false;
  next = FirstPlayedOrderFrom(next);
  if (next >= module_->order_count) {
    next = FirstPlayedOrderFrom(module_->restart_order);
    wrapped_ = ends_past_last_order_;
  }
  order_ = next;
  if (module_->rules.loop_start_per_pattern) {
    for (Channel& channel : channels_) channel.loop_row = 0;
  }
  // A break to a row the next pattern does not have starts it from the top.
  if (row_ >= module_->RowsAt(order_)) row_ = 0;
}

void Sequencer::ReadRow(Channel& channel, Voice& voice, int index) {
  // An empty row before this one leaves the period a vibrato or arpeggio bent where it was.
  if (channel.note_word == 0 && channel.command == 0) voice.period = channel.period;
  const Cell cell = module_->CellAt(order_, row_, index);
  channel.note_word = cell.note_word;
  channel.command = static_cast<uint16_t>((cell.effect << 8) | cell.parameter);

  if (cell.sample >= 1 && cell.sample <= kSamples) {
    const Sample& sample = module_->samples[cell.sample - 1];
    channel.has_sample = true;
    channel.sample = cell.sample;
    channel.start = sample.start;
    channel.finetune = sample.finetune;
    channel.volume = sample.volume;
    channel.length = static_cast<uint16_t>(sample.length / 2);
    channel.repeat_words = static_cast<uint16_t>(sample.loop_length / 2);
    const uint32_t repeat = sample.loop_start / 2;
    if (repeat > 0) {
      channel.loop_start = sample.start + repeat * 2;
      channel.length = static_cast<uint16_t>(repeat + channel.repeat_words);
    } else {
      channel.loop_start = sample.start;
    }
    channel.invert_at = channel.loop_start;
  }

  if (cell.Period() == 0) {
    RowEffects(channel, voice);
    return;
  }
  const uint8_t effect = channel.effect();
  if ((channel.command & 0xFF0) == 0xE50) {
    channel.finetune = channel.command & 0xF;
    TriggerNote(channel, voice);
  } else if (effect == 0x3 || effect == 0x5) {
    SetTonePortamento(channel);
    RowEffects(channel, voice);
  } else if (effect == 0x9) {
    // The offset is applied here and again after the trigger: the tracker's own double step.
    RowEffects(channel, voice);
    TriggerNote(channel, voice);
  } else {
    TriggerNote(channel, voice);
  }
}

void Sequencer::TriggerNote(Channel& channel, Voice& voice) {
  const int16_t* finetune_zero = FinetuneRow(0);
  const int index = NoteIndexAtOrBelow(finetune_zero, channel.note_word & 0xFFF);
  channel.period = FinetuneRow(channel.finetune)[index];
  // A delayed note keeps its period to itself until the delay's tick starts it.
  if ((channel.command & 0xFF0) != 0xED0) {
    if ((channel.wave_control & 0x04) == 0) channel.vibrato_position = 0;
    if ((channel.wave_control & 0x40) == 0) channel.tremolo_position = 0;
    voice.stream.next = channel.TriggerBlock();
    voice.period = static_cast<uint16_t>(channel.period);
    voice.Start();
  }
  RowEffects(channel, voice);
}

void Sequencer::Retrigger(Channel& channel, Voice& voice) {
  voice.stream.next = channel.TriggerBlock();
  voice.period = static_cast<uint16_t>(channel.period);
  voice.Start();
  voice.stream.next = channel.LoopBlock();
}

// The effects that act once, when their row is read.
void Sequencer::RowEffects(Channel& channel, Voice& voice) {
  InvertLoop(channel);
  const uint8_t parameter = channel.parameter();
  switch (channel.effect()) {
    case 0x9:
      SampleOffset(channel);
      return;
    case 0xB:
      jump_order_ = parameter - 1;
      jump_to_order_ = true;
      break_row_ = 0;
      position_jump_ = true;
      return;
    case 0xD:
      break_row_ = (parameter >> 4) * 10 + (parameter & 0xF);
      if (break_row_ > 63) break_row_ = 0;
      position_jump_ = true;
      return;
    case 0xE:
      ExtendedEffects(channel, voice);
      return;
    case 0xF:
      SetSpeed(channel);
      return;
    case 0xC:
      channel.volume = parameter > 64 ? 64 : parameter;
      return;
    default:
      voice.period = static_cast<uint16_t>(channel.period);
  }
}

// The effects that act on every tick after the first, and on repeats of a delayed row.
void Sequencer::TickEffects(Channel& channel, Voice& voice) {
  InvertLoop(channel);
  const uint8_t effect = channel.effect();
  if ((channel.command & 0xFFF) != 0) {
    switch (effect) {
      case 0x0:
        Arpeggio(channel, voice);
        break;
      case 0x1:
        channel.period = static_cast<int16_t>(channel.period - channel.parameter());
        if ((channel.period & 0xFFF) < kLowestSlidePeriod) {
          channel.period = static_cast<int16_t>((channel.period & 0xF000) | kLowestSlidePeriod);
        }
        voice.period = channel.period & 0xFFF;
        break;
      case 0x2:
        channel.period = static_cast<int16_t>(channel.period + channel.parameter());
        if ((channel.period & 0xFFF) > kHighestSlidePeriod) {
          channel.period = static_cast<int16_t>((channel.period & 0xF000) | kHighestSlidePeriod);
        }
        voice.period = channel.period & 0xFFF;
        break;
      case 0x3:
        if (channel.parameter() != 0) {
          channel.porta_speed = channel.parameter();
          channel.command &= 0xFF00;
        }
        TonePortamento(channel, voice);
        break;
      case 0x4:
        if ((channel.command & 0x0F) != 0) {
          channel.vibrato_command = (channel.vibrato_command & 0xF0) | (channel.command & 0x0F);
        }
        if ((channel.command & 0xF0) != 0) {
          channel.vibrato_command = (channel.command & 0xF0) | (channel.vibrato_command & 0x0F);
        }
        Vibrato(channel, voice);
        break;
      case 0x5:
        TonePortamento(channel, voice);
        break;
      case 0x6:
        Vibrato(channel, voice);
        break;
      case 0xE:
        ExtendedEffects(channel, voice);
        break;
      default:
        voice.period = static_cast<uint16_t>(channel.period);
        if (effect == 0x7) Tremolo(channel, voice);
        break;
    }
    // Volume slides ride along with 5xy and 6xy.
    if (effect == 0x5 || effect == 0x6 || effect == 0xA) {
      const uint8_t parameter = channel.parameter();
      if ((parameter & 0xF0) == 0) {
        channel.volume -= parameter & 0x0F;
        if (channel.volume < 0) channel.volume = 0;
      } else {
        channel.volume += parameter >> 4;
        if (channel.volume > 64) channel.volume = 64;
      }
    }
  }
  // Tremolo sets the chip's volume itself; everything else restores the channel's own.
  if (effect != 0x7) voice.volume = static_cast<uint8_t>(channel.volume);
}

void Sequencer::ExtendedEffects(Channel& channel, Voice& voice) {
  const int value = channel.command & 0x0F;
  switch ((channel.command >> 4) & 0x0F) {
    case 0x1:
    case 0x2:
      if (tick_ == 0) {
        // Fine slides: the same clamps as 1xx and 2xx, by the low nibble, once.
        const bool up = ((channel.command >> 4) & 0x0F) == 0x1;
        channel.period = static_cast<int16_t>(channel.period + (up ? -value : value));
        if (up && (channel.period & 0xFFF) < kLowestSlidePeriod) {
          channel.period = static_cast<int16_t>((channel.period & 0xF000) | kLowestSlidePeriod);
        } else if (!up && (channel.period & 0xFFF) > kHighestSlidePeriod) {
          channel.period = static_cast<int16_t>((channel.period & 0xF000) | kHighestSlidePeriod);
        }
        voice.period = channel.period & 0xFFF;
      }
      return;
    case 0x3:
      channel.glissando = static_cast<uint8_t>(value);
      return;
    case 0x4:
      channel.wave_control = static_cast<uint8_t>((channel.wave_control & 0xF0) | value);
      return;
    case 0x5:
      channel.finetune = static_cast<uint8_t>(value);
      return;
    case 0x6:
      PatternLoop(channel, value);
      return;
    case 0x7:
      channel.wave_control = static_cast<uint8_t>((value << 4) | (channel.wave_control & 0x0F));
      return;
    case 0x9:
      if (value > 0 && !(tick_ == 0 && (channel.note_word & 0xFFF) != 0) && tick_ % value == 0) {
        Retrigger(channel, voice);
      }
      return;
    case 0xA:
      if (tick_ == 0) {
        channel.volume += value;
        if (channel.volume > 64) channel.volume = 64;
      }
      return;
    case 0xB:
      if (tick_ == 0) {
        channel.volume -= value;
        if (channel.volume < 0) channel.volume = 0;
      }
      return;
    case 0xC:
      if (tick_ == value) channel.volume = 0;
      return;
    case 0xD:
      if (tick_ == value && (channel.note_word & 0xFFF) != 0) Retrigger(channel, voice);
      return;
    case 0xE:
      if (tick_ == 0 && delay_left_ == 0) delay_rows_ = value + 1;
      return;
    case 0xF:
      // The new speed takes a step at once, on top of the one every row tick takes.
      if (tick_ == 0) {
        channel.invert_speed = static_cast<uint8_t>(value);
        InvertLoop(channel);
      }
      return;
    default:
      // E0x (the Amiga's audio filter) and E8x (unused by the tracker) have no effect here.
      return;
  }
}

void Sequencer::PatternLoop(Channel& channel, int count) {
  if (tick_ != 0) return;
  if (count == 0) {
    channel.loop_row = static_cast<uint8_t>(row_);
    return;
  }
  if (channel.loop_count == 0) {
    channel.loop_count = static_cast<uint8_t>(count);
  } else if (--channel.loop_count == 0) {
    return;
  }
  break_row_ = channel.loop_row;
  loop_jump_ = true;
  if (module_->rules.ends_in_loop_state) return;
  // Everything played since the loop's start is about to be played again on purpose, not
  // because the song came round: even rows of other orders that a break in the loop led to.
  const uint32_t loop_start = uint32_t(order_ * kMaxRows + channel.loop_row);
  while (play_log_length_ > 0) {
    const uint32_t entry = play_log_[--play_log_length_] >> 16;
    const int row = entry % kMaxRows;
    played_rows_[entry / kMaxRows][row / 64] &= ~(uint64_t{1} << (row % 64));
    if (entry == loop_start) break;
  }
}

// EFx: once set, every tick of every row moves the channel's count on, and each time it passes
// 128 the next byte of the loop is inverted in memory, for good: a loop that plays on sounds
// ever more changed. It starts one byte into the loop and wraps at the loop's end.
void Sequencer::InvertLoop(Channel& channel) {
  // Speed 0 steps by 0: the count never passes 128.
  channel.invert_delay =
      static_cast<uint8_t>(channel.invert_delay + kInvertLoopSteps[channel.invert_speed]);
  if (channel.invert_delay < 128) return;
  channel.invert_delay = 0;
  const uint32_t loop_end = channel.loop_start + uint32_t{channel.repeat_words} * 2;
  if (++channel.invert_at >= loop_end) channel.invert_at = channel.loop_start;
  // The tracker wrote wherever the registers pointed, even on a channel that never had a
  // sample; here nothing outside the samples changes.
  if (sample_memory_ != nullptr && channel.has_sample &&
      channel.invert_at < module_->sample_memory_size) {
    sample_memory_[channel.invert_at] = static_cast<int8_t>(~sample_memory_[channel.invert_at]);
    mixed_memory_[channel.invert_at] =
        static_cast<int16_t>(sample_memory_[channel.invert_at] * 256);
  }
}

void Sequencer::SampleOffset(Channel& channel) {
  if (channel.parameter() != 0) channel.sample_offset = channel.parameter();
  const uint16_t offset_words = static_cast<uint16_t>(channel.sample_offset << 7);
  // The tracker compares as signed words, so on samples over 64 KiB every offset gives silence.
  if (static_cast<int16_t>(offset_words) < static_cast<int16_t>(channel.length)) {
    channel.length = static_cast<uint16_t>(channel.length - offset_words);
    channel.start += uint32_t{offset_words} * 2;
  } else {
    channel.length = 1;
  }
}

void Sequencer::StartAtOffset(Channel& channel, Voice& voice) {
  if (channel.parameter() != 0) channel.offset_memory = channel.parameter();
  const uint32_t offset = uint32_t{channel.offset_memory} << 8;
  if (offset < voice.stream.playing.length) {
    voice.stream.position = uint64_t{offset} << 32;
  } else {
    voice.Stop();
  }
}

void Sequencer::SetSpeed(Channel& channel) {
  const uint8_t value = channel.parameter();
  // F00 stopped the tracker's own playback; players go on, so the song ends where its orders do.
  if (value == 0) return;
  if (value < 32 || module_->vblank_timing) {
    speed_ = value;
    tick_ = 0;
  } else {
    pending_tempo_ = value;
  }
}

void Sequencer::SetTonePortamento(Channel& channel) {
  const int16_t* row = FinetuneRow(channel.finetune);
  int index = NoteIndexAtOrBelow(row, channel.note_word & 0xFFF);
  // Negative finetunes aim one note lower, as the tracker's search ends one step further on.
  if ((channel.finetune & 8) != 0 && index > 0) --index;
  channel.wanted_period = row[index];
  channel.slide_down = false;
  if (channel.period == channel.wanted_period) {
    channel.wanted_period = 0;
  } else if (channel.period > channel.wanted_period) {
    channel.slide_down = true;
  }
}

void Sequencer::TonePortamento(Channel& channel, Voice& voice) {
  if (channel.wanted_period <= 0) return;
  if (channel.slide_down) {
    channel.period = static_cast<int16_t>(channel.period - channel.porta_speed);
    if (channel.period <= channel.wanted_period) {
      channel.period = channel.wanted_period;
      channel.wanted_period = 0;
    }
  } else {
    channel.period = static_cast<int16_t>(channel.period + channel.porta_speed);
    if (channel.period >= channel.wanted_period) {
      channel.period = channel.wanted_period;
      channel.wanted_period = 0;
    }
  }
  if (channel.glissando == 0) {
    voice.period = static_cast<uint16_t>(channel.period);
  } else {
    // Glissando: the chip hears the slide in whole notes of the channel's finetune.
    const int16_t* row = FinetuneRow(channel.finetune);
    int index = NoteIndexAtOrBelow(row, channel.period);
    if (channel.period < row[index]) index = kNotesPerFinetune - 1;
    voice.period = static_cast<uint16_t>(row[index]);
  }
}

void Sequencer::Vibrato(Channel& channel, Voice& voice) {
  const int depth =
      (WaveValue(channel.wave_control, channel.vibrato_position, channel.vibrato_position) *
       (channel.vibrato_command & 0xF)) >>
      7;
  const int bent = channel.vibrato_position < 128 ? channel.period + depth : channel.period - depth;
  voice.period = static_cast<uint16_t>(bent);
  channel.vibrato_position =
      static_cast<uint8_t>(channel.vibrato_position + ((channel.vibrato_command >> 2) & 0x3C));
}

void Sequencer::Tremolo(Channel& channel, Voice& voice) {
  if ((channel.command & 0x0F) != 0) {
    channel.tremolo_command = (channel.tremolo_command & 0xF0) | (channel.command & 0x0F);
  }
  if ((channel.command & 0xF0) != 0) {
    channel.tremolo_command = (channel.command & 0xF0) | (channel.tremolo_command & 0x0F);
  }
  // The tracker's ramp wave looks at the vibrato's position, not the tremolo's.
  const int depth =
      (WaveValue(channel.wave_control >> 4, channel.tremolo_position, channel.vibrato_position) *
       (channel.tremolo_command & 0xF)) >>
      6;
  int volume = channel.tremolo_position < 128 ? channel.volume + depth : channel.volume - depth;
  if (volume > 64) volume = 64;
  if (volume < 0) volume = 0;
  voice.volume = static_cast<uint8_t>(volume);
  channel.tremolo_position =
      static_cast<uint8_t>(channel.tremolo_position + ((channel.tremolo_command >> 2) & 0x3C));
}

void Sequencer::Arpeggio(Channel& channel, Voice& voice) {
  const int step = tick_ % 3;
  if (step == 0) {
    voice.period = static_cast<uint16_t>(channel.period);
    return;
  }
  const int offset = step == 1 ? channel.parameter() >> 4 : channel.parameter() & 0xF;
  const int16_t* row = FinetuneRow(channel.finetune);
  // Past the top note the lookup runs on into the next row of the table, as on the tracker.
  const int index = NoteIndexAtOrBelow(row, channel.period);
  if (channel.period < row[index]) return;
  voice.period = static_cast<uint16_t>(row[index + offset]);
}

}  // namespace velquor::music

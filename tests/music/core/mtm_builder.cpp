/*
 * Gathers the parts of a MultiTracker song in chained setters and writes them out as one file in
 * Build. Notes go into tracks that belong to one pattern and channel, and a separate list says
 * which track a pattern plays on a channel. Share and TrackNumber only change entries of that
 * list, after the default ones are written, so the order of calls between them and Note does not
 * matter.
 */
#include "mtm_builder.h"

#include <algorithm>

#include "file_bytes.h"

namespace velquor::music::testing {
namespace {

constexpr int kTrackBytes = 192;

}  // namespace

MtmBuilder& MtmBuilder::Title(const std::string& title) {
  title_ = title;
  return *this;
}

MtmBuilder& MtmBuilder::Channels(int count) {
  channels_ = count;
  return *this;
}

MtmBuilder& MtmBuilder::Pans(const std::vector<int>& pans) {
  pans_ = pans;
  return *this;
}

MtmBuilder& MtmBuilder::RowsPerTrack(int rows) {
  rows_ = rows;
  return *this;
}

MtmBuilder& MtmBuilder::Comment(int bytes) {
  comment_ = bytes;
  return *this;
}

MtmBuilder& MtmBuilder::Sample(int number, const MtmSample& setup) {
  // Numbers skipped on the way get default samples of length 0, which still take a header in the
  // file.
  if (samples_.size() < static_cast<size_t>(number)) samples_.resize(number);
  samples_[number - 1] = setup;
  return *this;
}

MtmBuilder& MtmBuilder::Orders(const std::vector<int>& orders) {
  orders_ = orders;
  return *this;
}

MtmBuilder& MtmBuilder::Note(int pattern, int row, int channel, const MtmCell& cell) {
  cells_.push_back(Placed{pattern, row, channel, cell});
  return *this;
}

MtmBuilder& MtmBuilder::Share(int pattern, int channel, int from_pattern, int from_channel) {
  // Track -1 tells Build to work the number out from the source pattern and channel.
  links_.push_back(Link{pattern, channel, from_pattern, from_channel, -1});
  return *this;
}

MtmBuilder& MtmBuilder::TrackNumber(int pattern, int channel, int track) {
  links_.push_back(Link{pattern, channel, 0, 0, track});
  return *this;
}

std::vector<uint8_t> MtmBuilder::Build() const {
  // Links do not count here: a pattern named only in Share or TrackNumber must also appear in the
  // orders or hold a note.
  int patterns = 1;
  for (int order : orders_) patterns = std::max(patterns, order + 1);
  for (const Placed& placed : cells_) patterns = std::max(patterns, placed.pattern + 1);
  // One track per channel of every pattern, numbered from 1 in pattern order.
  const int tracks = patterns * channels_;
  std::vector<uint8_t> bytes(66);
  bytes[0] = 'M';
  bytes[1] = 'T';
  bytes[2] = 'M';
  bytes[3] = 0x10;
  std::copy_n(title_.begin(), std::min<size_t>(title_.size(), 20), bytes.begin() + 4);
  PutWord(bytes, 24, tracks);
  // The file stores the last pattern and the last order, not their counts: three orders give 2.
  // The order list must therefore not be empty.
  bytes[26] = static_cast<uint8_t>(patterns - 1);
  bytes[27] = static_cast<uint8_t>(orders_.size() - 1);
  PutWord(bytes, 28, comment_);
  bytes[30] = static_cast<uint8_t>(samples_.size());
  bytes[32] = static_cast<uint8_t>(rows_);
  bytes[33] = static_cast<uint8_t>(channels_);
  for (int c = 0; c < 32; ++c) {
    // Channels without a pan of their own alternate between 4 and 11, starting with 4.
    bytes[34 + c] = static_cast<uint8_t>(c < static_cast<int>(pans_.size()) ? pans_[c]
                                         : (c & 1) == 0                     ? 4
                                                                            : 11);
  }
  for (const MtmSample& sample : samples_) {
    const size_t at = bytes.size();
    bytes.resize(at + 37, 0);
    PutLong(bytes, at + 22, sample.length);
    PutLong(bytes, at + 26, sample.loop_start);
    PutLong(bytes, at + 30, sample.loop_end);
    bytes[at + 34] = static_cast<uint8_t>(sample.finetune);
    bytes[at + 35] = static_cast<uint8_t>(sample.volume);
  }
  const size_t orders_at = bytes.size();
  // The order table has a fixed 128 bytes, so there may be no more orders than that.
  bytes.resize(orders_at + 128, 0);
  for (size_t i = 0; i < orders_.size(); ++i)
    bytes[orders_at + i] = static_cast<uint8_t>(orders_[i]);
  const size_t tracks_at = bytes.size();
  bytes.resize(tracks_at + static_cast<size_t>(tracks) * kTrackBytes, 0);
  for (const Placed& placed : cells_) {
    // Counted from 0 here, while the track list counts from 1. With four channels, pattern 1,
    // channel 0, row 5 is track 4 and starts 4 * 192 + 15 = 783 bytes in.
    const int track = placed.pattern * channels_ + placed.channel;
    uint8_t* entry = &bytes[tracks_at + track * kTrackBytes + placed.row * 3];
    // Six bits of pitch, six of sample, four of effect, eight of parameter: pitch 24, sample 1,
    // effect 0xA, parameter 3 become 0x60, 0x1A, 0x03.
    entry[0] = static_cast<uint8_t>((placed.cell.pitch << 2) | (placed.cell.sample >> 4));
    entry[1] = static_cast<uint8_t>(((placed.cell.sample & 0x0F) << 4) | placed.cell.effect);
    entry[2] = static_cast<uint8_t>(placed.cell.parameter);
  }
  const size_t sequence_at = bytes.size();
  // A pattern has 32 two-byte entries however many channels are used; the rest stay 0, the empty
  // track.
  bytes.resize(sequence_at + static_cast<size_t>(patterns) * 64, 0);
  for (int p = 0; p < patterns; ++p) {
    for (int c = 0; c < channels_; ++c)
      PutWord(bytes, sequence_at + (p * 32 + c) * 2, 1 + p * channels_ + c);
  }
  for (const Link& link : links_) {
    // Share(1, 1, 0, 2) with four channels stores 1 + 0 * 4 + 2 = 3. When two links name the same
    // place, the later one wins.
    const int track =
        link.track >= 0 ? link.track : 1 + link.from_pattern * channels_ + link.from_channel;
    PutWord(bytes, sequence_at + (link.pattern * 32 + link.channel) * 2, track);
  }
  bytes.resize(bytes.size() + comment_, 'x');
  for (const MtmSample& sample : samples_) {
    for (int i = 0; i < sample.length; ++i) bytes.push_back(static_cast<uint8_t>(78 + i % 100));
  }
  return bytes;
}

}  // namespace velquor::music::testing

// Writes the fuzzer's seed corpus into the folder given: small modules made with the module
// builder, each exercising one family of effects, so that the fuzzer starts from valid files.
#include <cstdio>
#include <string>

#include "it_builder.h"
#include "module_builder.h"
#include "mtm_builder.h"
#include "s3m_builder.h"
#include "xm_builder.h"

using velquor::music::testing::ItBuilder;
using velquor::music::testing::ItCell;
using velquor::music::testing::ItPacking;
using velquor::music::testing::ItSample;
using velquor::music::testing::ModuleBuilder;
using velquor::music::testing::MtmBuilder;
using velquor::music::testing::MtmCell;
using velquor::music::testing::MtmSample;
using velquor::music::testing::NoteEntry;
using velquor::music::testing::S3mBuilder;
using velquor::music::testing::S3mCell;
using velquor::music::testing::S3mSample;
using velquor::music::testing::SampleSetup;
using velquor::music::testing::XmBuilder;
using velquor::music::testing::XmCell;
using velquor::music::testing::XmInstrument;

namespace {

// Replaces a file already there and fails when the folder cannot be written to; it does not create
// the folder.
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closing comes first in the test so that the file is closed even after a short write. Its
  // result counts too, because buffered bytes may reach the disk, and fail to, only here.
  return std::fclose(file) == 0 && written;
}

// Sample 1 loops over its whole length, sample 2 is given no loop, and sample 3 loops over frames
// 8 to 23 only. The songs below rely on these numbers, so changing a length or loop here changes
// what several seeds exercise.
ModuleBuilder WithSamples() {
  ModuleBuilder builder;
  builder.Sample(1, SampleSetup{.length = 64, .volume = 64, .loop_length = 64});
  builder.Sample(2, SampleSetup{.length = 48, .volume = 40, .finetune = 9});
  builder.Sample(3, SampleSetup{.length = 32, .volume = 64, .loop_start = 8, .loop_length = 16});
  return builder;
}

S3mBuilder WithS3mSamples() {
  S3mBuilder builder;
  // The S3M song puts notes on channels 0 to 5, more than the builder's default of four.
  builder.Channels(6);
  builder.Sample(1, S3mSample{.length = 64, .loop_start = 0, .loop_end = 64});
  // Differs from sample 1 in width, tuning and volume, and has no loop, so a note on it runs out
  // after 48 frames.
  builder.Sample(2, S3mSample{.length = 48, .volume = 40, .middle_c = 16000, .sixteen_bit = true});
  return builder;
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when a file could not be written and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  // Joined with &= below rather than &&, so that one failed write does not keep the remaining
  // files from being tried.
  bool ok = true;
  // The tone portamentos (3 and 5) fall on channels that have played no note yet, so there is no
  // pitch to slide from. The 5 also sets both nibbles of its volume slide, and the slide down
  // starts at period 856, the lowest note of ProTracker's usual range.
  ok &= Write(folder + "/slides.mod", WithSamples()
                                          .Note(0, 0, 0, NoteEntry{428, 1, 0x1, 4})
                                          .Note(0, 1, 1, NoteEntry{214, 2, 0x3, 8})
                                          .Note(0, 2, 2, NoteEntry{339, 3, 0x5, 0x12})
                                          .Note(0, 3, 3, NoteEntry{856, 1, 0x2, 0x20})
                                          .Build());
  // Period 113 is the highest note of ProTracker's usual range, and arpeggio F1 asks for 15
  // semitones above it. The 6 on channel 3 continues a vibrato that was never given there.
  ok &= Write(folder + "/waves.mod", WithSamples()
                                         .Note(0, 0, 0, NoteEntry{428, 1, 0x4, 0x48})
                                         .Note(0, 0, 1, NoteEntry{0, 0, 0xE, 0x47})
                                         .Note(0, 1, 1, NoteEntry{381, 3, 0x7, 0x34})
                                         .Note(0, 2, 2, NoteEntry{113, 2, 0x0, 0xF1})
                                         .Note(0, 3, 3, NoteEntry{254, 1, 0x6, 0x02})
                                         .Build());
  // E60 and E62 on one channel play rows 4 to 6 three times. Row 8 then combines a row delay with
  // a break to row 10, since D reads its digits as decimal. Pattern 1 is thus entered before row
  // 20, whose B02 jumps to the last order, pattern 0 again.
  ok &= Write(folder + "/jumps.mod", WithSamples()
                                         .Orders({0, 1, 0})
                                         .Note(0, 4, 0, NoteEntry{0, 0, 0xE, 0x60})
                                         .Note(0, 6, 0, NoteEntry{0, 0, 0xE, 0x62})
                                         .Note(0, 8, 1, NoteEntry{0, 0, 0xE, 0xE2})
                                         .Note(0, 8, 2, NoteEntry{0, 0, 0xD, 0x10})
                                         .Note(1, 20, 3, NoteEntry{0, 0, 0xB, 0x02})
                                         .Build());
  // F sets the speed below 0x20 and the tempo from there on: 3 ticks a row, then tempo 64. With
  // ticks 0 to 2, the note delayed to tick 2 by ED2 still starts, on the last tick of its row.
  ok &= Write(folder + "/timing.mod", WithSamples()
                                          .Note(0, 0, 0, NoteEntry{0, 0, 0xF, 0x03})
                                          .Note(0, 1, 1, NoteEntry{0, 0, 0xF, 0x40})
                                          .Note(0, 2, 2, NoteEntry{428, 1, 0xE, 0xD2})
                                          .Note(0, 3, 3, NoteEntry{428, 2, 0xE, 0x92})
                                          .Note(0, 4, 0, NoteEntry{0, 0, 0xE, 0xC1})
                                          .Build());
  // Offset 9 with 01 means frame 256, far past the 64 frames of sample 1. Rows 1 and 3 give a
  // sample number without a note, and EF7 goes with sample 3 because that effect works on a loop.
  ok &= Write(folder + "/samples.mod", WithSamples()
                                           .Note(0, 0, 0, NoteEntry{428, 1, 0x9, 0x01})
                                           .Note(0, 1, 0, NoteEntry{0, 3, 0, 0})
                                           .Note(0, 2, 1, NoteEntry{404, 2, 0xC, 0x30})
                                           .Note(0, 3, 1, NoteEntry{0, 1, 0xE, 0x91})
                                           .Note(0, 4, 2, NoteEntry{320, 3, 0xA, 0x0F})
                                           .Note(0, 5, 3, NoteEntry{428, 3, 0xE, 0xF7})
                                           .Build());
  constexpr int kC4 = velquor::music::testing::kS3mC4;
  // The 254 between the patterns has to be passed over. O01 asks for frame 256 of a looped sample
  // of 64 frames, and G08 slides on a channel that has played nothing. In pattern 1 the loop's
  // start and end stand on different channels, unlike in jumps.mod.
  ok &= Write(folder + "/effects.s3m", WithS3mSamples()
                                           .Orders({0, 254, 1})
                                           .Note(0, 0, 0, S3mCell{kC4, 1, -1, 'D', 0x04})
                                           .Note(0, 1, 1, S3mCell{kC4 + 7, 2, 32, 'G', 0x08})
                                           .Note(0, 2, 2, S3mCell{kC4, 1, -1, 'H', 0x46})
                                           .Note(0, 3, 3, S3mCell{kC4, 2, -1, 'Q', 0x93})
                                           .Note(0, 4, 4, S3mCell{kC4, 1, -1, 'J', 0x37})
                                           .Note(0, 5, 5, S3mCell{kC4, 1, -1, 'O', 0x01})
                                           .Note(1, 0, 0, S3mCell{0, 0, -1, 'S', 0xB0})
                                           .Note(1, 2, 1, S3mCell{0, 0, -1, 'S', 0xB2})
                                           .Note(1, 3, 2, S3mCell{0, 0, -1, 'S', 0xE1})
                                           .Note(1, 4, 3, S3mCell{0, 0, -1, 'I', 0x21})
                                           .Note(1, 5, 4, S3mCell{0, 0, -1, 'E', 0xF2})
                                           .Note(1, 6, 5, S3mCell{0, 0, -1, 'T', 0x50})
                                           .Build());
  constexpr int kXmC4 = velquor::music::testing::kXmC4;
  // The loop runs from frame 10 to the sample's end, 10 + 90 = 100, and turns back there instead
  // of starting over.
  XmInstrument enveloped{.length = 100, .loop_start = 10, .loop_length = 90, .ping_pong = true};
  // Points are pairs of tick and volume, with ticks rising. The last is 0, so a note let past the
  // sustain point falls silent by the envelope as well as by the fadeout.
  enveloped.volume_envelope = {{0, 64}, {8, 32}, {16, 48}, {40, 0}};
  enveloped.sustain = 2;
  enveloped.fadeout = 1024;
  enveloped.vibrato_depth = 8;
  enveloped.vibrato_rate = 16;
  enveloped.vibrato_sweep = 4;
  // Effects past 0xF are numbered on through the alphabet, so R is 10 + 17 = 27. The volume column
  // mixes a plain volume (0x40) with commands such as a slide (0x65), vibrato (0xB4) and panning
  // (0xC8). The key-off on row 8 releases the note that channel 0 started with the enveloped
  // instrument. Pattern 1 has 24 rows, so its break on row 20 is still reached.
  ok &= Write(folder + "/instruments.xm",
              XmBuilder()
                  .Channels(6)
                  .Orders({0, 1, 0}, 1)
                  .Rows(1, 24)
                  .Instrument(1, enveloped)
                  .Instrument(2, XmInstrument{.length = 64,
                                              .volume = 40,
                                              .sixteen_bit = true,
                                              .fine_tune = -16,
                                              .relative_note = 12})
                  .Note(0, 0, 0, XmCell{kXmC4, 1, 0x40, 0xA, 0x02})
                  .Note(0, 1, 1, XmCell{kXmC4 + 7, 2, 0x65, 0x3, 0x08})
                  .Note(0, 2, 2, XmCell{kXmC4, 1, 0xB4, 0x4, 0x46})
                  .Note(0, 3, 3, XmCell{kXmC4, 2, 0xC8, 27, 0x93})  // Rxy
                  .Note(0, 4, 4, XmCell{kXmC4, 1, 0xF2, 0x0, 0x37})
                  .Note(0, 5, 5, XmCell{kXmC4, 1, 0x90, 0x9, 0x01})
                  .Note(0, 8, 0, XmCell{velquor::music::testing::kXmKeyOff})
                  .Note(0, 9, 1, XmCell{0, 0, 0, 20, 0x03})   // Kxx
                  .Note(0, 10, 2, XmCell{0, 0, 0, 21, 0x05})  // Lxx
                  .Note(0, 11, 3, XmCell{0, 0, 0, 17, 0x0F})  // Hxy
                  .Note(1, 0, 0, XmCell{0, 0, 0, 0xE, 0x60})
                  .Note(1, 2, 1, XmCell{0, 0, 0, 0xE, 0x62})
                  .Note(1, 3, 2, XmCell{0, 0, 0, 0xE, 0xE1})
                  .Note(1, 4, 3, XmCell{0, 0, 0, 29, 0x21})  // Txy
                  .Note(1, 5, 4, XmCell{0, 0, 0, 33, 0x12})  // X1y
                  .Note(1, 6, 5, XmCell{0, 0, 0, 25, 0x40})  // Pxy
                  .Note(1, 20, 0, XmCell{0, 0, 0, 0xD, 0x10})
                  .Build());
  // MTM patterns refer to tracks by number, so two places can use the same track, which Share sets
  // up. The break on row 4 of pattern 1 enters pattern 0 at row 10, after the last of its cells.
  ok &= Write(folder + "/tracks.mtm",
              MtmBuilder()
                  .Channels(5)
                  .Sample(1, MtmSample{.length = 64, .loop_start = 0, .loop_end = 64})
                  .Sample(2, MtmSample{.length = 48, .volume = 40, .finetune = 9})
                  .Orders({0, 1, 0})
                  .Note(0, 0, 0, MtmCell{30, 1, 0x1, 0x04})
                  .Note(0, 1, 1, MtmCell{37, 2, 0x3, 0x08})
                  .Note(0, 2, 2, MtmCell{30, 1, 0x4, 0x46})
                  .Note(0, 3, 3, MtmCell{30, 2, 0xE, 0x93})
                  .Note(0, 4, 4, MtmCell{30, 1, 0x0, 0x37})
                  .Note(0, 5, 0, MtmCell{30, 1, 0x9, 0x01})
                  .Note(0, 6, 1, MtmCell{0, 0, 0xC, 0x20})
                  .Note(0, 7, 2, MtmCell{0, 0, 0xF, 0x50})
                  .Note(1, 2, 3, MtmCell{0, 0, 0xE, 0xE1})
                  .Note(1, 4, 4, MtmCell{0, 0, 0xD, 0x10})
                  .Share(1, 0, 0, 2)
                  .Build());
  constexpr int kItC5 = velquor::music::testing::kItC5;
  // A cell's -1 means no note or no volume, as 0 is a real value for both. The volumes given all
  // lie above 64, where IT reads commands: 150 is panning 150 - 128 = 22. The samples cover both
  // compressions, 16 bits, unsigned and stereo data. Pattern 1 has 80 rows to make room for row
  // 70, whose C40 is hexadecimal here and names row 64, one past the end of a 64-row pattern.
  ok &= Write(folder + "/impulse.it",
              ItBuilder()
                  .Orders({0, 254, 1, 255})
                  .Rows(1, 80)
                  .Channel(1, 100, 48)
                  .Sample(1, ItSample{.length = 64,
                                      .loop_end = 64,
                                      .ping_pong = true,
                                      .packing = ItPacking::kCompressed})
                  .Sample(2, ItSample{.length = 48,
                                      .volume = 40,
                                      .sustain_end = 40,
                                      .panning = 10,
                                      .sixteen_bit = true,
                                      .packing = ItPacking::kCompressedTwice})
                  .Sample(3, ItSample{.length = 32, .is_signed = false, .stereo = true})
                  .Instrument(1, {.sample = 1})
                  .Instrument(2, {.sample = 2, .transpose = -12})
                  .Instrument(3, {.sample = 3, .transpose = 7})
                  .Note(0, 0, 0, ItCell{kItC5, 1, 70, 'D', 0x04})
                  .Note(0, 1, 1, ItCell{kItC5 + 7, 2, 196, 'G', 0x08})
                  .Note(0, 2, 2, ItCell{kItC5, 3, 150, 'H', 0x46})
                  .Note(0, 3, 3, ItCell{kItC5, 1, 100, 'N', 0x03})
                  .Note(0, 4, 0, ItCell{velquor::music::testing::kItNoteOff, 0, 205, 'W', 0xF2})
                  .Note(0, 5, 1, ItCell{kItC5, 2, 110, 'P', 0x20})
                  .Note(0, 6, 2, ItCell{-1, 0, -1, 'M', 0x20})
                  .Note(0, 7, 3, ItCell{-1, 0, -1, 'T', 0x12})
                  .Note(1, 0, 0, ItCell{-1, 0, -1, 'S', 0xB0})
                  .Note(1, 2, 1, ItCell{-1, 0, -1, 'S', 0xB2})
                  .Note(1, 3, 2, ItCell{kItC5, 0, 88, 'X', 0xC0})
                  .Note(1, 4, 3, ItCell{-1, 0, -1, 'V', 0x60})
                  .Note(1, 70, 0, ItCell{-1, 0, -1, 'C', 0x40})
                  .Build());
  // One message covers any number of failures; files already written stay in the folder.
  if (!ok) std::fprintf(stderr, "could not write the corpus into %s\n", folder.c_str());
  return ok ? 0 : 1;
}

/*
 * Tests ParseScore from both sides: one good score is read and checked field by field, then broken
 * in one place at a time to check the error it raises. GoodScore supplies the text for both, and
 * Replace makes the broken copies. The expected line numbers count lines of that text, so adding
 * or removing a line in GoodScore shifts the numbers in the error table.
 */
#include "score_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace velquor::modmaker {
namespace {

// Three cells, for channels 2 to 4 of a row whose first cell is written out.
constexpr char kEmptyCells[] = "--- .. ... --- .. ... --- .. ...";

// A score that parses; each bad case below changes one line of it.
std::string GoodScore() {
  return "# a comment line\n"
         "title tiny tune  # trailing comment\n"
         "sample 01 \"lead # not a comment\" shape=pulse length=96 loop=32,64 volume=40 "
         "finetune=-3 duty=25 sweep=10\n"
         "sample 1F \"pad\" shape=saw length=512 loop=0,512 cycle=32 chord=0,3,7 detune=1\n"
         "sample 02 \"kick\" shape=drum length=800 pitch=200,50 tone=90 noise=20 seed=7\n"
         "order 0 1\n"
         "order 0\n"
         "pattern 00\n"
         "00 | C-3 01 C40 | --- .. ... | A#1 1F 0F3 | --- 02 ... \n"
         "63   --- .. ...   --- .. ...   --- .. ...   --- .. A08\n"
         "pattern 01\n"
         "10 C-1 02 F06 " +
         std::string(kEmptyCells) + "\n";
}

TEST(ScoreParser, ReadsEverythingAGoodScoreSays) {
  const Score score = ParseScore(GoodScore(), "good.score");
  EXPECT_EQ(score.title, "tiny tune");
  // Several order lines add up to one list: 0 1 followed by 0.
  EXPECT_EQ(score.order, (std::vector<int>{0, 1, 0}));
  ASSERT_EQ(score.samples.size(), 3u);

  const SampleRecipe& lead = score.samples[0];
  EXPECT_EQ(lead.number, 1);
  EXPECT_EQ(lead.name, "lead # not a comment");
  EXPECT_EQ(lead.shape, Shape::kPulse);
  EXPECT_EQ(lead.length, 96);
  EXPECT_EQ(lead.loop_start, 32);
  EXPECT_EQ(lead.loop_length, 64);
  EXPECT_EQ(lead.volume, 40);
  EXPECT_EQ(lead.finetune, -3);
  EXPECT_EQ(lead.tone.duty, 25);
  EXPECT_EQ(lead.tone.sweep, 10);

  // Samples keep the order of the text, so 1F comes before 02. Its number is hexadecimal, 0x1F =
  // 31, and its volume, not given, defaults to 64.
  const SampleRecipe& pad = score.samples[1];
  EXPECT_EQ(pad.number, 31);
  EXPECT_EQ(pad.volume, 64);
  EXPECT_EQ(pad.tone.chord, (std::vector<int>{0, 3, 7}));
  EXPECT_EQ(pad.tone.detune, 1);

  const DrumRecipe& kick = score.samples[2].drum;
  EXPECT_EQ(kick.pitch_start, 200);
  EXPECT_EQ(kick.pitch_end, 50);
  EXPECT_EQ(kick.noise, 20);
  EXPECT_EQ(kick.seed, 7u);

  ASSERT_EQ(score.patterns.size(), 2u);
  const Row& first = score.patterns[0].rows[0];
  EXPECT_EQ(first[0].period, 214);
  EXPECT_EQ(first[0].sample, 1);
  EXPECT_EQ(first[0].effect, 0xC);
  EXPECT_EQ(first[0].parameter, 0x40);
  EXPECT_EQ(first[2].period, 480);
  EXPECT_EQ(first[2].sample, 31);
  EXPECT_EQ(first[2].effect, 0x0);
  EXPECT_EQ(first[2].parameter, 0xF3);
  EXPECT_EQ(first[3].period, 0);
  // A cell may name a sample without a note; its period is then 0.
  EXPECT_EQ(first[3].sample, 2);
  EXPECT_EQ(score.patterns[0].rows[63][3].effect, 0xA);
  EXPECT_EQ(score.patterns[0].rows[1][0].period, 0);  // rows not written stay empty
  // Row numbers are decimal, unlike sample numbers: row 10 lands at index 10, not 16.
  EXPECT_EQ(score.patterns[1].rows[10][0].effect, 0xF);
}

// Changes the first occurrence only. Text that is not found fails the test, since the unchanged
// score would no longer contain the intended mistake. EXPECT is used because ASSERT cannot leave a
// function that returns a value.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ScoreParser, NamesTheLineAndTheMistake) {
  const std::string good = GoodScore();
  const struct {
    std::string text;
    int line;
    const char* message;
  } cases[] = {
      {Replace(good, "title tiny tune", "titel tiny tune"), 2,
       "unknown line starting with 'titel'"},
      {Replace(good, "tiny tune", "a title far too long for it"), 2, "title has 27 characters"},
      {Replace(good, "\"pad\"", "\"pad"), 4, "quoted name is not closed"},
      {Replace(good, "sample 1F", "sample 20"), 4, "sample number 20 is out of range"},
      {Replace(good, "sample 02", "sample 01"), 5, "already defined on line 3"},
      {Replace(good, "shape=saw", "shape=square"), 4, "unknown shape 'square'"},
      {Replace(good, "length=96", "length=95"), 3, "length must be even"},
      {Replace(good, "loop=32,64", "loop=64,64"), 3,
       "loop ends at 128, past the sample's length 96"},
      {Replace(good, "volume=40", "volume=65"), 3, "volume 65 is out of range 0 .. 64"},
      {Replace(good, "finetune=-3", "finetune=x"), 3, "finetune 'x' is not a number"},
      {Replace(good, "volume=40", "volume=40 volume=30"), 3, "'volume' is given twice"},
      {Replace(good, "detune=1", "duty=20"), 4, "'duty' does not apply to a saw sample"},
      {Replace(good, "seed=7", "cycle=32"), 5, "'cycle' does not apply to a drum sample"},
      {Replace(good, "sweep=10", "swep=10"), 3, "unknown sample setting 'swep'"},
      {Replace(good, "loop=0,512", "loop=0,500"), 4, "500 is not a multiple of the cycle 32"},
      {Replace(good, "pitch=200,50 ", ""), 5, "a drum with a tone needs pitch"},
      {Replace(good, "order 0 1", "order 0 2"), 6,
       "plays pattern 2, which the score does not define"},
      {Replace(good, "order 0 1", "order 0"), 11, "pattern 1 is never played"},
      {Replace(good, "pattern 01", "pattern 02"), 11, "expected pattern 1, found 02"},
      {Replace(good, "63 ", "00 "), 10, "row 00 comes after row 0"},
      {Replace(good, "63 ", "64 "), 10, "row 64 is out of range"},
      {Replace(good, "C-3 01 C40", "H-3 01 C40"), 9, "channel 1: 'H-3' is not a note"},
      {Replace(good, "A#1 1F", "A#1 05"), 9, "channel 3: sample 05 is not defined above"},
      {Replace(good, "0F3", "0F"), 9, "channel 3: an effect is three hex digits"},
      {Replace(good, "F06", "F00"), 12, "F00 stops the song"},
      {Replace(good, "--- .. A08", "--- .. A08 ---"), 10, "a row holds its number and 4 cells"},
      {Replace(good, "title tiny tune  # trailing comment\n", ""), 1, "no 'title' line"},
      {Replace(good, "pattern 00\n", ""), 8, "a row comes before any 'pattern' line"},
      {Replace(good, "pattern 01\n", "sample 03 \"late\" shape=sine length=2\npattern 01\n"), 11,
       "samples are defined before the first pattern"},
  };
  for (const auto& c : cases) {
    try {
      ParseScore(c.text, "bad.score");
      // Reached only when nothing was thrown; the loop then goes on to the next case.
      ADD_FAILURE() << "accepted a score that should fail with: " << c.message;
    } catch (const ScoreError& error) {
      EXPECT_EQ(error.line(), c.line) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
      // A backward search from position 0 can match only at the start, so this checks the prefix,
      // such as "bad.score:2: " for the misspelt title.
      EXPECT_EQ(std::string(error.what()).rfind("bad.score:" + std::to_string(c.line) + ": ", 0),
                0u)
          << error.what();
    }
  }
}

}  // namespace
}  // namespace velquor::modmaker

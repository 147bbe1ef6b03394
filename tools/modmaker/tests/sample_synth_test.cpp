/*
 * Tests SynthesiseSample by rendering small recipes and measuring the points that come back. Two
 * helpers build recipes, one for pitched shapes and one for a noisy drum, and a third finds the
 * loudest point. The tests cover the waveform's balance, its scaling, the seam of the loop, the
 * edges of a drum and the repeatability of noise.
 */
#include "sample_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace velquor::modmaker {
namespace {

SampleRecipe Pitched(Shape shape, int length, int loop_start, int loop_length) {
  SampleRecipe recipe;
  recipe.shape = shape;
  recipe.length = length;
  recipe.loop_start = loop_start;
  recipe.loop_length = loop_length;
  return recipe;
}

SampleRecipe Snare(uint32_t seed) {
  SampleRecipe recipe;
  recipe.shape = Shape::kDrum;
  recipe.length = 1200;
  recipe.drum = {.pitch_start = 240,
                 .pitch_end = 160,
                 .drop = 10,
                 .tone = 60,
                 .tone_decay = 30,
                 .noise = 80,
                 .noise_decay = 40,
                 .bright = 50,
                 .seed = seed};
  return recipe;
}

int Peak(const std::vector<int8_t>& pcm) {
  int peak = 0;
  // The peak of -128 is 128, which int holds and int8_t does not.
  for (int8_t point : pcm) peak = std::max(peak, std::abs(static_cast<int>(point)));
  return peak;
}

TEST(SampleSynth, PulseSpendsItsDutyHighAndAveragesZero) {
  SampleRecipe pulse = Pitched(Shape::kPulse, 64, 0, 64);
  pulse.tone.cycle = 32;
  pulse.tone.duty = 25;
  const std::vector<int8_t> pcm = SynthesiseSample(pulse);
  ASSERT_EQ(pcm.size(), 64u);
  // High at +1.5 and low at -0.5 before scaling: the average is taken out.
  EXPECT_EQ(std::count(pcm.begin(), pcm.end(), 127), 16);
  // Two cycles of 32 points at 25% duty give 2 * 8 = 16 high points and 48 low ones. Scaling 1.5
  // to 127 takes -0.5 to -42.3, stored as -42.
  EXPECT_EQ(std::count(pcm.begin(), pcm.end(), -42), 48);
  EXPECT_EQ(pcm[0], 127);
  EXPECT_EQ(pcm[8], -42);
}

TEST(SampleSynth, LevelSetsThePeak) {
  SampleRecipe saw = Pitched(Shape::kSaw, 256, 0, 256);
  saw.level = 50;
  // Half of 127 is 63.5, which rounds to 64.
  EXPECT_EQ(Peak(SynthesiseSample(saw)), 64);
  EXPECT_EQ(Peak(SynthesiseSample(Snare(3))), 127);
}

// Whatever the voices, the point after the loop's end must be the loop's start: render one more
// turn of the loop and it must repeat the first exactly.
TEST(SampleSynth, LoopsRepeatExactly) {
  SampleRecipe chord_with_twins = Pitched(Shape::kSaw, 0, 100, 2048);
  chord_with_twins.tone = {.cycle = 64, .chord = {0, 4, 7}, .detune = 1};
  SampleRecipe swept_pulse = Pitched(Shape::kPulse, 0, 32, 1024);
  swept_pulse.tone = {.cycle = 32, .duty = 50, .sweep = 40};
  SampleRecipe triangle = Pitched(Shape::kTriangle, 0, 0, 96);
  triangle.tone.cycle = 48;
  for (SampleRecipe recipe : {chord_with_twins, swept_pulse, triangle}) {
    // Replaces the length of 0 set above: two turns of the loop now fit after its start, so the
    // first can be compared with the second.
    recipe.length = recipe.loop_start + 2 * recipe.loop_length;
    const std::vector<int8_t> pcm = SynthesiseSample(recipe);
    for (int i = 0; i < recipe.loop_length; ++i) {
      ASSERT_EQ(pcm[recipe.loop_start + i], pcm[recipe.loop_start + recipe.loop_length + i])
          << "point " << i << " of the loop";
    }
  }
}

TEST(SampleSynth, DrumsStartWithASilentWordAndFadeToZero) {
  const std::vector<int8_t> pcm = SynthesiseSample(Snare(3));
  // A drum gets a one-word loop at its start in the module, so these two points go on repeating
  // after it ends and have to be silent.
  EXPECT_EQ(pcm[0], 0);
  EXPECT_EQ(pcm[1], 0);
  EXPECT_EQ(pcm.back(), 0);
  EXPECT_GT(Peak({pcm.begin(), pcm.begin() + 100}), 60);
}

TEST(SampleSynth, NoiseDependsOnlyOnTheSeed) {
  EXPECT_EQ(SynthesiseSample(Snare(3)), SynthesiseSample(Snare(3)));
  EXPECT_NE(SynthesiseSample(Snare(3)), SynthesiseSample(Snare(4)));
}

}  // namespace
}  // namespace velquor::modmaker

// The wave tables against their rules, and the phase counter's 257 states.
#include "intro/wave_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velquor {
namespace {

// Recomputes the three wave tables from their sine formulas, pins a few entries as plain numbers,
// and steps the phase counter through its whole cycle. Entry n holds the wave at n + 1, so index 0
// is already one step in: the offset there is 32 + 32 * sin(2 * pi * 3 / 256) = 34.4, rounded to
// 34.
TEST(WaveTables, EveryEntryEqualsItsRule) {
  const double pi = std::acos(-1.0);
  for (int n = 0; n < kWaveTableSize; ++n) {
    const double k = n + 1;
    ASSERT_EQ(kOffsetTable[n], std::lround(32 + 32 * std::sin(2 * pi * 3 * k / 256))) << n;
    ASSERT_EQ(kHeightTable[n], std::lround(24 - 24 * std::sin(2 * pi * k / 128))) << n;
    ASSERT_EQ(kBounceTable[n], std::lround(-82 * std::sin(2 * pi * k / 256))) << n;
  }
}

TEST(WaveTables, FirstAndExtremeEntries) {
  const WaveTable* tables[] = {&kOffsetTable, &kHeightTable, &kBounceTable};
  const int32_t first[3][5] = {{34, 37, 39, 41, 44}, {23, 22, 20, 19, 18}, {-2, -4, -6, -8, -10}};
  for (int t = 0; t < 3; ++t) {
    for (int n = 0; n < 5; ++n) EXPECT_EQ((*tables[t])[n], first[t][n]) << t << ":" << n;
  }
  // Extremes fall at a quarter wave less one: the bounce has period 256, so k = 64, index 63,
  // gives -82.
  const struct {
    const WaveTable& table;
    int index;
    int32_t value;
  } named[] = {{kOffsetTable, 18, 64}, {kOffsetTable, 62, 0},   {kHeightTable, 31, 0},
               {kHeightTable, 95, 48}, {kBounceTable, 63, -82}, {kBounceTable, 191, 82},
               {kBounceTable, 511, 0}, {kBounceTable, 1023, 0}};
  for (const auto& entry : named) EXPECT_EQ(entry.table[entry.index], entry.value) << entry.index;
}

TEST(WavePhase, RunsThroughTwoHundredFiftySevenStates) {
  WavePhase phase;
  // A new phase stands at 0, so the first Advance gives 1. 256 is still a state of its own; the
  // 257th call wraps to 0.
  for (int32_t expected = 1; expected <= 256; ++expected) ASSERT_EQ(phase.Advance(), expected);
  EXPECT_EQ(phase.Advance(), 0);
  EXPECT_EQ(phase.Advance(), 1);
  WavePhase other;
  for (int i = 0; i < 257; ++i) other.Advance();
  EXPECT_EQ(other.Value(), 0);
}

}  // namespace
}  // namespace velquor

#include "intro/wave_tables.h"

namespace velquor {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A sine that the compiler can evaluate, so the tables are constant data in the program and
// cost nothing at start-up. The argument is reduced to [-pi, pi], where the series converges
// to well below the precision the rounding needs.
constexpr double Sine(double x) {
  while (x > kPi) x -= 2 * kPi;
  while (x < -kPi) x += 2 * kPi;
  double term = x;
  double sum = x;
  for (int n = 1; n < 30; ++n) {
    term *= -x * x / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

constexpr int8_t RoundToNearest(double value) {
  return static_cast<int8_t>(value < 0 ? value - 0.5 : value + 0.5);
}

template <typename Rule>
constexpr WaveTable MakeTable(Rule rule) {
  WaveTable table{};
  for (int n = 0; n < kWavePeriod; ++n) table.period[n] = RoundToNearest(rule(n + 1));
  return table;
}

}  // namespace

constexpr WaveTable kOffsetTable =
    MakeTable([](int k) { return 32 + 32 * Sine(2 * kPi * 3 * k / 256); });
constexpr WaveTable kHeightTable =
    MakeTable([](int k) { return 24 - 24 * Sine(2 * kPi * k / 128); });
constexpr WaveTable kBounceTable = MakeTable([](int k) { return -82 * Sine(2 * kPi * k / 256); });

}  // namespace velquor

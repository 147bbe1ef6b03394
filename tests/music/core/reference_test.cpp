// Song length and row timing against libopenmpt, which plays ProTracker's timing quirks right:
// the length of the song played once must agree within one tick, and the rows must come in the
// same order at the same time (within a tick and the reference's reading step).
#include <gtest/gtest.h>

#include <cstdlib>

#include "module_builder.h"
#include "row_trace.h"

namespace velquor::music::testing {
namespace {

constexpr double kMaxSeconds = 600;
// libopenmpt plays a module as ProTracker would only when it looks made for the Amiga; a sample
// with a loop length of 0, which froze ProTracker, makes it apply tempo changes at once rather
// than after the first tick. Such files are compared on their rows and length, not row times.
bool ReferencePlaysAsProTracker(const std::vector<uint8_t>& module) {
  for (int i = 0; i < 31 && 20 + i * 30 + 30 <= static_cast<int>(module.size()); ++i) {
    const uint8_t* header = &module[20 + i * 30];
    const bool has_length = header[22] != 0 || header[23] != 0;
    const bool loop_length_zero = header[28] == 0 && header[29] == 0;
    if (has_length && loop_length_zero) return false;
  }
  return true;
}

void ExpectSameTiming(const std::vector<uint8_t>& module) {
  ExpectTimingMatchesReference(module, kMaxSeconds, ReferencePlaysAsProTracker(module));
}

class ConformanceTiming : public ::testing::TestWithParam<std::string> {};

TEST_P(ConformanceTiming, LengthAndRowsMatchReference) {
  if (ConformanceFolder().empty()) {
    GTEST_SKIP() << NoConformanceModules();
  }
  ExpectSameTiming(ReadFile(ConformanceFolder() + "/" + GetParam()));
}

// finetune.mod is left out: the reference itself plays it wrong.
std::vector<std::string> TimedConformanceFiles() {
  std::vector<std::string> files;
  for (const std::string& name : ConformanceFiles("protracker-quirks")) {
    if (name != "finetune.mod") files.push_back("protracker-quirks/" + name);
  }
  for (const std::string& name : ConformanceFiles("known-length")) {
    files.push_back("known-length/" + name);
  }
  if (files.empty()) files.push_back("(none)");
  return files;
}

INSTANTIATE_TEST_SUITE_P(Modules, ConformanceTiming, ::testing::ValuesIn(TimedConformanceFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// Built modules, each around one kind of jump in time.
struct BuiltCase {
  const char* name;
  std::vector<int> orders;
  std::vector<std::tuple<int, int, int, NoteEntry>> cells;  // pattern, row, channel, note
};

void PrintTo(const BuiltCase& built, std::ostream* out) {
  *out << built.name;
}

class BuiltTiming : public ::testing::TestWithParam<BuiltCase> {};

TEST_P(BuiltTiming, LengthAndRowsMatchReference) {
  ModuleBuilder builder;
  builder.Sample(1, SampleSetup{.length = 2000, .loop_start = 0, .loop_length = 2000});
  builder.Orders(GetParam().orders);
  // A tempo command marks the file as ProTracker's: libopenmpt plays modules without one, that
  // look like NoiseTracker's, with NoiseTracker's rules (pattern breaks ignore their row).
  builder.Note(0, 0, 3, NoteEntry{0, 0, 0xF, 125});
  for (const auto& [pattern, row, channel, note] : GetParam().cells) {
    builder.Note(pattern, row, channel, note);
  }
  ExpectSameTiming(builder.Build());
}

const BuiltCase kBuiltCases[] = {
    {"PlainOrders", {0, 1, 0}, {{0, 0, 0, {kC2, 1, 0, 0}}}},
    {"SpeedAndTempo",
     {0, 1},
     {{0, 0, 0, {kC2, 1, 0xF, 3}}, {0, 8, 1, {0, 0, 0xF, 200}}, {1, 4, 2, {0, 0, 0xF, 40}}}},
    {"SpeedOneTempoChange", {0}, {{0, 0, 0, {0, 0, 0xF, 1}}, {0, 1, 0, {0, 0, 0xF, 90}}}},
    // 0x20 is the slowest tempo, 0x1F the slowest speed.
    {"ThirtyTwoIsATempoThirtyOneASpeed",
     {0},
     {{0, 1, 0, {0, 0, 0xF, 0x20}}, {0, 2, 1, {0, 0, 0xF, 0x1F}}}},
    {"BreakToRow", {0, 1, 2}, {{0, 10, 0, {0, 0, 0xD, 0x32}}, {1, 40, 3, {0, 0, 0xD, 0x05}}}},
    {"JumpBackEndsSong", {0, 1, 2}, {{2, 20, 1, {0, 0, 0xB, 1}}}},
    {"JumpForward", {0, 1, 2, 3}, {{0, 5, 0, {0, 0, 0xB, 2}}, {2, 6, 2, {0, 0, 0xD, 0x10}}}},
    {"JumpAndBreakSameRow", {0, 1, 2}, {{0, 3, 0, {0, 0, 0xB, 2}}, {0, 3, 1, {0, 0, 0xD, 0x20}}}},
    {"BreakThenJumpCancelsRow",
     {0, 1, 2},
     {{0, 3, 0, {0, 0, 0xD, 0x20}}, {0, 3, 1, {0, 0, 0xB, 2}}}},
    {"PatternLoop", {0, 1}, {{0, 4, 0, {0, 0, 0xE, 0x60}}, {0, 9, 0, {0, 0, 0xE, 0x63}}}},
    {"NestedLoopsInTwoChannels",
     {0},
     {{0, 0, 0, {0, 0, 0xE, 0x60}},
      {0, 2, 1, {0, 0, 0xE, 0x60}},
      {0, 5, 1, {0, 0, 0xE, 0x62}},
      {0, 7, 0, {0, 0, 0xE, 0x62}}}},
    {"RowDelay", {0, 1}, {{0, 2, 0, {0, 0, 0xE, 0xE3}}, {1, 0, 3, {0, 0, 0xE, 0xE1}}}},
    {"RowDelayWithBreak", {0, 1}, {{0, 2, 0, {0, 0, 0xE, 0xE2}}, {0, 2, 1, {0, 0, 0xD, 0x04}}}},
    {"JumpPastLastOrder", {0, 1}, {{1, 8, 0, {0, 0, 0xB, 0x40}}}},
};

INSTANTIATE_TEST_SUITE_P(Modules, BuiltTiming, ::testing::ValuesIn(kBuiltCases),
                         [](const ::testing::TestParamInfo<BuiltCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace velquor::music::testing

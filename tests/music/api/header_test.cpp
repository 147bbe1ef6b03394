// The public header seen from C++: it compiles there too, every pointer type a run-time binding
// uses is exactly the type of its entry point (so a binding can never retype a signature), and
// the position packing works as documented.
#include <gtest/gtest.h>

#include <type_traits>

#include "bassmod.h"

#define VELQUOR_SAME_TYPE(result, name, parameters) \
  static_assert(std::is_same_v<decltype(&name), name##_fn>, #name " and its pointer type differ");
BASSMOD_ENTRY_POINTS(VELQUOR_SAME_TYPE)
#undef VELQUOR_SAME_TYPE

namespace {

TEST(BassModHeader, PositionPacksOrderLowAndRowHigh) {
  EXPECT_EQ(BASSMOD_POSITION(3, 17), 0x00110003u);
  EXPECT_EQ(BASSMOD_POSITION_ORDER(0x00110003u), 3u);
  EXPECT_EQ(BASSMOD_POSITION_ROW(0x00110003u), 17u);
  EXPECT_EQ(BASSMOD_POSITION(BASSMOD_POSITION_ANY, BASSMOD_POSITION_ANY), 0xFFFFFFFFu);
}

TEST(BassModHeader, IntroFlagsAreRampLoopAndStopOnJump) {
  EXPECT_EQ(BASSMOD_MUSIC_RAMP | BASSMOD_MUSIC_LOOP | BASSMOD_MUSIC_POSRESET, 0x105);
  EXPECT_EQ(BASSMOD_MUSIC_FLAGS, 0x105);
}

TEST(BassModHeader, VersionThroughThePointerType) {
  const BASSMOD_GetVersion_fn get_version = BASSMOD_GetVersion;
  EXPECT_EQ(get_version(), BASSMOD_VERSION);
  EXPECT_EQ(BASSMOD_VERSION, 0x70000u);
}

}  // namespace

// Error messages are formatted without the C library's printf: the conversions they use.
#include "base/status.h"

#include <gtest/gtest.h>

#include <climits>

namespace velquor {
namespace {

// Each message is compared whole, so a dropped literal character or a wrong digit fails as surely
// as a missing value.
TEST(Status, FormatsTheConversionsTheMessagesUse) {
  EXPECT_TRUE(Status().ok());
  EXPECT_EQ(Status::Errorf("%s cannot be made", "Surface").message(), "Surface cannot be made");
  EXPECT_EQ(Status::Errorf("Display mode cannot be changed (%dx%d %dbit)", 320, 240, 16).message(),
            "Display mode cannot be changed (320x240 16bit)");
  // INT_MIN has no positive counterpart in an int, so negating it before taking its digits would
  // overflow; 0 must still give one digit.
  EXPECT_EQ(Status::Errorf("%d %d %d", 0, -7, INT_MIN).message(), "0 -7 -2147483648");
  EXPECT_EQ(Status::Errorf("%u|%llu|%llu", 4294967295u, 0ull, 18446744073709551615ull).message(),
            "4294967295|0|18446744073709551615");
  EXPECT_EQ(Status::Errorf("100%% of %s", "it").message(), "100% of it");
  EXPECT_FALSE(Status::Errorf("x").ok());
}

}  // namespace
}  // namespace velquor

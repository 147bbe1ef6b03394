// A built file read into the module description, for tests that look at what a loader made of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "module.h"

namespace velquor::music::testing {

// The file as ParseModule reads it; a file it refuses fails the test and gives an empty module.
inline Module Load(const std::vector<uint8_t>& file) {
  Module module;
  EXPECT_EQ(ParseModule(file.data(), file.size(), &module), LoadError::kNone);
  return module;
}

}  // namespace velquor::music::testing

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

// The frames of a loaded sample's loop, as the mixer plays them over and over.
inline std::vector<int16_t> LoopFrames(const Module& module, const Sample& sample) {
  const int16_t* loop = module.wide_sample_memory.get() + sample.start + sample.loop_start;
  return std::vector<int16_t>(loop, loop + sample.loop_length);
}

}  // namespace velquor::music::testing

// The noise behind the drums: a xorshift generator with a seed from the score, so the module
// comes out byte for byte the same on every build and every machine.
#pragma once

#include <cstdint>

namespace velquor::modmaker {

class NoiseGenerator {
 public:
  // A zero state would stay zero forever, so a zero seed is taken as 1.
  explicit NoiseGenerator(uint32_t seed) : state_(seed == 0 ? 1 : seed) {}

  // The next value, evenly spread over [-1, 1).
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_ >> 8) / (1 << 23) - 1.0;
  }

 private:
  uint32_t state_;
};

}  // namespace velquor::modmaker

#pragma once
// The monkey's random numbers: splitmix64, so that a seed gives the same
// stream with any compiler and standard library.
#include <cstdint>

namespace qorin::monkey {

class MonkeyRandom {
 public:
  explicit MonkeyRandom(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 to n - 1 (0 when n is 0).
  uint64_t below(uint64_t n) { return n ? next() % n : 0; }
  // lo to hi, both included.
  int between(int lo, int hi) { return lo + int(below(uint64_t(hi - lo) + 1)); }
  // True one time in n.
  bool oneIn(uint64_t n) { return below(n) == 0; }

 private:
  uint64_t state_;
};

}  // namespace qorin::monkey

#pragma once
// Seeded uniform random numbers of the current run. Integer ranges exclude the top, float ranges
// include both ends; a range given upside down is swapped. The same seed gives the same sequence.
#include <cstdint>

namespace eng {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 1);
  void seed(uint64_t seed);
  int range(int minInclusive, int maxExclusive);  // minInclusive when the range is empty
  float range(float minInclusive, float maxInclusive);
  float value();  // in [0, 1]

 private:
  uint64_t next();
  uint64_t state_[4];
};

// Facade over the current runtime's source.
struct Random {
  static int range(int minInclusive, int maxExclusive);
  static float range(float minInclusive, float maxInclusive);
  static float value();
  static void initState(uint64_t seed);
};

}  // namespace eng

/*
 * Turns a seed into a repeatable stream of 64-bit words and maps them to ints and floats. seed()
 * fills the four state words, and range() and value() draw from next(), so the order of calls
 * decides which number each caller gets. The static Random functions share the current Runtime's
 * source.
 */
#include "engine/core/Random.h"

#include <utility>

#include "engine/core/Runtime.h"

namespace eng {
namespace {

// Advances x itself, so repeated calls on one variable give different words.
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

RandomSource::RandomSource(uint64_t s) { seed(s); }

void RandomSource::seed(uint64_t s) {
  for (auto& word : state_) word = splitmix(s);
}

uint64_t RandomSource::next() {  // xoshiro256**
  const uint64_t result = rotl(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

int RandomSource::range(int lo, int hi) {
  // An empty range draws nothing, leaving the sequence where it was, and span below is never zero.
  if (lo == hi) return lo;
  if (lo > hi) std::swap(lo, hi);
  // Widened before subtracting, as hi - lo may not fit an int: -2000000000 to 2000000000 spans
  // 4000000000.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  // Rejection sampling keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  // For span 10, UINT64_MAX % 10 is 5, so limit is a multiple of 10 and words from it upward are
  // redrawn.
  uint64_t r;
  do r = next();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float RandomSource::value() {
  // 24 random bits over 2^24 - 1 steps: both 0 and 1 can come out, each step equally likely.
  return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float RandomSource::range(float lo, float hi) {
  if (lo > hi) std::swap(lo, hi);
  const float v = lo + (hi - lo) * value();
  // Rounding in the sum can land just above hi.
  return v > hi ? hi : v;
}

int Random::range(int lo, int hi) { return Runtime::current().random().range(lo, hi); }
float Random::range(float lo, float hi) { return Runtime::current().random().range(lo, hi); }
float Random::value() { return Runtime::current().random().value(); }
void Random::initState(uint64_t seed) { Runtime::current().random().seed(seed); }

}  // namespace eng

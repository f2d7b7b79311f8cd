#include "toolkit/id.h"

namespace tk {
namespace {

uint64_t mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

uint64_t fnv1a(std::string_view s, uint64_t seed) {
  uint64_t h = 0xcbf29ce484222325ULL ^ seed;
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

// Zero is the null id; a hash that lands on it moves one step.
Id nonzero(uint64_t h) { return Id{h == 0 ? 1 : h}; }

}  // namespace

Id Id::make(std::string_view source) { return nonzero(mix(fnv1a(source, 0))); }
Id Id::with(std::string_view salt) const { return nonzero(mix(fnv1a(salt, value))); }
Id Id::with(uint64_t salt) const { return nonzero(mix(value ^ mix(salt + 0x9e3779b97f4a7c15ULL))); }

}  // namespace tk

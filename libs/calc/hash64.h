#pragma once

// Hash64: a streaming 64-bit hash (SipHash-1-3 with a zero key) for the
// fingerprints the engine compares between two moments of one process. Fed
// piece by piece, it gives the same result as hashing the concatenated bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace calc {

class Hash64 {
 public:
  void bytes(const void* data, size_t len);
  void byte(uint8_t b) { bytes(&b, 1); }
  // Integers are fed least significant byte first on every platform.
  void u32(uint32_t v);
  void u64(uint64_t v);
  // The text's bytes followed by the byte 0xFF, which no UTF-8 text holds,
  // so that neighbouring texts cannot run into one another.
  void text(std::string_view s) {
    bytes(s.data(), s.size());
    byte(0xFF);
  }

  // The hash of everything fed so far; the state is left as it was.
  uint64_t finish() const;

 private:
  void compress(uint64_t m);

  uint64_t v0_ = 0x736f6d6570736575ull;
  uint64_t v1_ = 0x646f72616e646f6dull;
  uint64_t v2_ = 0x6c7967656e657261ull;
  uint64_t v3_ = 0x7465646279746573ull;
  uint64_t tail_ = 0;   // bytes not yet compressed, least significant first
  uint64_t total_ = 0;  // bytes fed
};

}  // namespace calc

/*
 * Gathers input into eight-byte words, least significant byte first, and stirs each full word into
 * four state words with one round. The partial word and the byte total carry over between calls,
 * so how the input is cut up does not matter. Finishing works on a copy of the state, so feeding
 * can go on afterwards.
 */
#include "calc/hash64.h"

namespace calc {

namespace {

constexpr uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
  uint64_t v0, v1, v2, v3;
  void round() {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
  }
};

}  // namespace

void Hash64::compress(uint64_t m) {
  SipState s{v0_, v1_, v2_, v3_};
  s.v3 ^= m;
  s.round();
  s.v0 ^= m;
  v0_ = s.v0;
  v1_ = s.v1;
  v2_ = s.v2;
  v3_ = s.v3;
}

void Hash64::bytes(const void* data, size_t len) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < len; ++i) {
    const unsigned shift = unsigned(total_ & 7) * 8;
    tail_ |= uint64_t(p[i]) << shift;
    ++total_;
    if ((total_ & 7) == 0) {
      compress(tail_);
      tail_ = 0;
    }
  }
}

void Hash64::u32(uint32_t v) {
  uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = uint8_t(v >> (8 * i));
  bytes(b, 4);
}

void Hash64::u64(uint64_t v) {
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = uint8_t(v >> (8 * i));
  bytes(b, 8);
}

uint64_t Hash64::finish() const {
  SipState s{v0_, v1_, v2_, v3_};
  // At most seven bytes wait in tail_, so the top byte is free for the length modulo 256: after 13
  // bytes, 5 are in the tail and 13 goes on top.
  const uint64_t m = tail_ | (total_ << 56);
  s.v3 ^= m;
  s.round();
  s.v0 ^= m;
  s.v2 ^= 0xff;
  s.round();
  s.round();
  s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace calc

/*
 * Converts bytes to base64 text and back using one alphabet string. The encoder indexes that
 * string with 6-bit values, while the decoder looks each input byte up in a 256-entry table
 * derived from it at compile time, so the two directions share one mapping. The data-URL entry
 * point only trims the prefix and hands the rest to the plain decoder.
 */
#include "model/base64.h"

#include <array>

namespace model {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int8_t kSkip = -1;
constexpr int8_t kBad = -2;

constexpr std::array<int8_t, 256> make_decode_table() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = kBad;
  for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  for (char c : {'\t', '\n', '\f', '\r', ' ', '='}) t[static_cast<uint8_t>(c)] = kSkip;
  return t;
}

constexpr auto kDecode = make_decode_table();

}  // namespace

std::string base64_encode_bytes(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t n = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One byte left over fills two characters, two bytes fill three: a lone 0xFF gives n =
    // 0xFF0000, indexes 63 and 48, and so "/w==".
    uint32_t n = uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::vector<uint8_t>> base64_decode_bytes(std::string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 2);
  uint32_t bits = 0;
  int count = 0;
  for (unsigned char c : text) {
    int8_t v = kDecode[c];
    if (v == kSkip) continue;
    if (v == kBad) return std::nullopt;
    bits = (bits << 6) | uint32_t(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>(bits >> count));
      // Keeps only the bits not yet written out: after "TW" 12 bits are held, 0x4D goes out and 4
      // stay.
      bits &= (1u << count) - 1;
    }
  }
  return out;
}

std::optional<std::vector<uint8_t>> base64_decode_given(std::string_view text) {
  const size_t comma = text.find(',');
  // Without a comma the prefix stays, and its ':' then fails the decode.
  if (comma != std::string_view::npos && text.starts_with("data:")) text.remove_prefix(comma + 1);
  return base64_decode_bytes(text);
}

}  // namespace model

/*
 * One routine judges the sequence at a position, and both the strict scan and the lossy decoder
 * advance by its answer. The scan stops at the first fault; the decoder replaces it and carries
 * on.
 */
#include "package/xml/utf8_scan.h"

#include <fmt/format.h>

#include "core/ascii.h"

namespace package {

namespace {

// Length of the valid sequence at `p`, or a fault: -1 incomplete, -2..-4 an
// invalid sequence of 1..3 bytes.
int sequence_at(const unsigned char* p, size_t left) {
  unsigned char b0 = p[0];
  if (b0 < 0x80) return 1;
  int width;
  // Only the second byte has narrower bounds: they shut out overlong forms after E0 and F0,
  // surrogates after ED, and values above U+10FFFF after F4.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    width = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    width = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    width = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return -2;
  }
  for (int i = 1; i < width; ++i) {
    if (size_t(i) >= left) return -1;
    unsigned char b = p[i];
    unsigned char l = i == 1 ? lo : 0x80, h = i == 1 ? hi : 0xBF;
    // The i bytes before this one form the fault. In E2 82 41 the check fails at i = 2, giving -3,
    // which callers turn back into 2 bytes.
    if (b < l || b > h) return -1 - i;
  }
  return width;
}

}  // namespace

std::optional<Utf8Fault> find_utf8_fault(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size(), i = 0;
  while (i < n) {
    i = core::skip_ascii(bytes, i);
    if (i >= n) break;
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    int len = sequence_at(p + i, n - i);
    if (len == -1) return Utf8Fault{i, 0};
    if (len < 0) return Utf8Fault{i, size_t(-len - 1)};
    i += size_t(len);
  }
  return std::nullopt;
}

std::string utf8_fault_text(const Utf8Fault& fault) {
  if (fault.bad_length == 0)
    return fmt::format("incomplete utf-8 byte sequence from index {}", fault.valid_up_to);
  return fmt::format("invalid utf-8 sequence of {} bytes from index {}", fault.bad_length, fault.valid_up_to);
}

void append_utf8_lossy(std::string& out, std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size(), i = 0, run = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    int len = sequence_at(p + i, n - i);
    if (len > 0) {
      i += size_t(len);
      continue;
    }
    out.append(bytes.data() + run, i - run);
    out.append("\xEF\xBF\xBD");
    // An incomplete sequence reaches the end of the input, so one mark covers the rest. Otherwise
    // the offending byte is examined again: E2 82 41 becomes U+FFFD and "A".
    i += len == -1 ? n - i : size_t(-len - 1);
    run = i;
  }
  out.append(bytes.data() + run, n - run);
}

}  // namespace package

#pragma once

// UTF-8 checks for the XML reader: a strict scan that reports where and how a
// byte run stops being UTF-8, and a lenient decode that puts U+FFFD in place
// of each maximal invalid sequence.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace package {

struct Utf8Fault {
  size_t valid_up_to = 0;  // bytes before the fault
  size_t bad_length = 0;   // 1 to 3; 0 when the input ends inside a sequence
};

std::optional<Utf8Fault> find_utf8_fault(std::string_view bytes);

// "invalid utf-8 sequence of 2 bytes from index 5", "incomplete utf-8 byte sequence from index 3".
std::string utf8_fault_text(const Utf8Fault& fault);

// Appends the bytes, each invalid sequence replaced by U+FFFD.
void append_utf8_lossy(std::string& out, std::string_view bytes);
inline std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  append_utf8_lossy(out, bytes);
  return out;
}

}  // namespace package

#pragma once

// Timing lines of the edit transaction, written to standard error when the
// environment variable TESSARY_PROFILE is set (to anything, even empty).

#include <chrono>
#include <cstdint>
#include <string>

namespace engine {

// A duration in the largest of s, ms, µs and ns in which it is at least 1,
// with as many fractional digits as it needs: "1.25ms", "840µs", "2.000004s".
// A negative duration reads as zero.
std::string format_elapsed(std::chrono::nanoseconds elapsed);

class TransactionClock {
 public:
  TransactionClock();
  bool on() const { return on_; }
  // The time since construction, formatted.
  std::string elapsed_text() const;

 private:
  bool on_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace engine

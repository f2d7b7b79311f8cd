/*
 * Formats durations with integer arithmetic only, and gives the edit transaction a clock that
 * reads the time at construction only when profiling is on.
 */
#include "engine/transaction_profile.h"

#include <cstdlib>

#include <fmt/format.h>

namespace engine {

std::string format_elapsed(std::chrono::nanoseconds elapsed) {
  const int64_t ns = elapsed.count() < 0 ? 0 : elapsed.count();
  struct Unit {
    int64_t ns;
    int digits;
    const char* name;
  };
  // Largest unit first, so the first one that fits wins; digits is the number of zeros in ns.
  static constexpr Unit kUnits[] = {
      {1'000'000'000, 9, "s"}, {1'000'000, 6, "ms"}, {1'000, 3, "\u00b5s"}, {1, 0, "ns"}};
  for (const Unit& u : kUnits) {
    if (ns < u.ns && u.ns != 1) continue;
    std::string text = std::to_string(ns / u.ns);
    int64_t frac = ns % u.ns;
    if (frac != 0) {
      // Padding keeps the leading zeros: 1,050,000 ns leaves 50,000 of a millisecond, written
      // 050000 and trimmed to 1.05ms.
      std::string digits = fmt::format("{:0{}}", frac, u.digits);
      while (digits.back() == '0') digits.pop_back();
      text += '.';
      text += digits;
    }
    return text + u.name;
  }
  return "0ns";
}

TransactionClock::TransactionClock()
    : on_(std::getenv("TESSARY_PROFILE") != nullptr),
      start_(on_ ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{}) {}

// Meaningful only while on() is true, because otherwise start_ is the clock's epoch.
std::string TransactionClock::elapsed_text() const {
  return format_elapsed(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_));
}

}  // namespace engine

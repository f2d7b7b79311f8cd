/*
 * Both functions ask the system afresh on each call and keep no state.
 */
#include "calc/recalc_profile.h"

#include <chrono>
#include <cstdlib>

namespace calc {

bool recalc_profiling() { return std::getenv("TESSARY_PROFILE") != nullptr; }

double wall_clock_ms() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  // A double count keeps the fractions of a millisecond.
  const double ms = std::chrono::duration<double, std::milli>(since_epoch).count();
  return ms > 0 ? ms : 0.0;
}

}  // namespace calc

#pragma once

// Timing lines of recalculation: printed to standard error whenever the
// environment variable TESSARY_PROFILE is present (any value).

namespace calc {

// Whether timing lines are wanted; asked afresh before every line.
bool recalc_profiling();

// The wall clock in milliseconds since 1970 (0 for a clock set before).
double wall_clock_ms();

}  // namespace calc

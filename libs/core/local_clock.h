#pragma once

// The machine's wall clock as a person reads it: the system clock shifted
// by the local zone's offset from UTC at that instant (TZ respected), so
// "today" turns over at local midnight, not at midnight in Greenwich.

namespace core {

// Milliseconds from 1970-01-01 00:00 of the local wall clock to now.
double local_wall_clock_ms();

// A clock's milliseconds since 1970-01-01 00:00 as a date serial of the
// 1900 system; a clock before 1970 (or not a number) reads as 46302.5.
double clock_ms_serial(double clock_ms);

// Now as a date serial of the 1900 system in local time: 25569 plus the
// local days since 1970-01-01; a clock before 1970 reads as 46302.5.
double local_clock_serial();

}  // namespace core

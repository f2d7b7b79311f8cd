#pragma once

// Dates typed without a year fall in the current year.

#include <chrono>
#include <cstdint>

#include "core/date_serial.h"

namespace testdates {

inline double this_year_serial(int64_t month, int64_t day) {
  using namespace std::chrono;
  const int year = int(year_month_day(floor<days>(system_clock::now())).year());
  return *core::date_to_serial(false, year, month, day);
}

}  // namespace testdates

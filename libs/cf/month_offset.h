#pragma once

#include <cstdint>
#include <optional>

namespace cf {

struct CalendarMonthDay {
  int64_t year = 0;
  int month = 1;  // 1..12
  int day = 1;
};

// True when `date` lies in the calendar month `offset` months away from
// today's month (the year carried), e.g. -1 for last month. An absent date
// (a value that is no date) never matches.
bool is_month_offset(int today_month, int64_t today_year, std::optional<CalendarMonthDay> date,
                     int64_t offset);

}  // namespace cf

#include "cf/month_offset.h"

namespace cf {

bool is_month_offset(int today_month, int64_t today_year, std::optional<CalendarMonthDay> date,
                     int64_t offset) {
  if (!date) return false;
  const int64_t m = offset + today_month - 1;  // months from January of today's year, may be negative
  const int64_t q = m / 12;                    // truncated toward zero
  const int64_t r = m - 12 * q;
  const int64_t target_month = r >= 0 ? r + 1 : r + 13;
  const int64_t target_year = today_year + q - (r < 0 ? 1 : 0);
  return date->year == target_year && date->month == target_month;
}

}  // namespace cf

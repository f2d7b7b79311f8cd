// NETWORKDAYS, WORKDAY and their .INTL forms. A holiday list is read,
// sorted and counted per weekday once; the thread keeps the last few lists,
// so a formula filled down a column with one holiday range prepares it once.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "core/number_locale.h"
#include "core/typed_input.h"
#include "functions/collect.h"
#include "functions/date/date_functions.h"
#include "functions/date/date_support.h"
#include "functions/range_view.h"
#include "functions/results.h"

namespace functions {

using core::CellError;
using core::Value;

namespace {

constexpr double kMaxWorkdayShift = 10'000'000;

// Seven flags, 0 Sunday .. 6 Saturday; set marks a weekend day.
struct WeekendMask {
  std::array<bool, 7> weekend{true, false, false, false, false, false, true};
  int working_days() const { return static_cast<int>(std::count(weekend.begin(), weekend.end(), false)); }
};

core::CellResult<WeekendMask> weekend_mask_from_arg(Args args, size_t i) {
  WeekendMask mask;
  if (i >= args.size()) return mask;
  const Value& v = scalar_of(args[i].value);
  if (v.is_empty()) return mask;
  if (v.is_error()) return v.as_error();
  if (v.is_text()) {
    std::string_view t = v.as_text();
    if (t.size() != 7 || t.find_first_not_of("01") != std::string_view::npos || t == "1111111") {
      return CellError::Value;
    }
    // Character 1 is Monday, character 7 Sunday.
    for (int k = 0; k < 7; ++k) mask.weekend[(k + 1) % 7] = t[k] == '1';
    return mask;
  }
  auto number = scalar_number(v);
  if (!number) return number.error();
  if (!std::isfinite(*number) || std::fabs(*number) > kMaxIntegerArg) return CellError::Num;
  const double code = std::trunc(*number);
  mask.weekend.fill(false);
  if (code >= 1 && code <= 7) {
    // Code 1 is Saturday and Sunday, 2 Sunday and Monday, and so on.
    int first = (static_cast<int>(code) + 5) % 7;
    mask.weekend[first] = true;
    mask.weekend[(first + 1) % 7] = true;
  } else if (code >= 11 && code <= 17) {
    mask.weekend[(static_cast<int>(code) - 11) % 7] = true;
  } else {
    return CellError::Num;
  }
  return mask;
}

// A prepared holiday list: whole days ascending without duplicates, and for
// each 1900-system weekday how many of the first k holidays fall on it.
struct HolidayList {
  std::vector<int64_t> days;
  std::vector<std::array<uint32_t, 7>> prefix;  // days.size() + 1 rows

  // Holidays on working days within [lo, hi].
  int64_t count_working(int64_t lo, int64_t hi, const WeekendMask& mask, bool date1904) const {
    if (days.empty() || lo > hi) return 0;
    size_t from = std::lower_bound(days.begin(), days.end(), lo) - days.begin();
    size_t to = std::upper_bound(days.begin(), days.end(), hi) - days.begin();
    return count_working_between(from, to, mask, date1904);
  }

  // Holidays on working days among days[from, to).
  int64_t count_working_between(size_t from, size_t to, const WeekendMask& mask, bool date1904) const {
    if (from >= to) return 0;
    int64_t count = 0;
    for (int w1900 = 0; w1900 < 7; ++w1900) {
      // The 1904 system's weekday runs one behind for the same number.
      int w = date1904 ? (w1900 + 6) % 7 : w1900;
      if (!mask.weekend[w]) count += prefix[to][w1900] - prefix[from][w1900];
    }
    return count;
  }
};

core::CellResult<HolidayList> read_holidays(const FunctionArg& argument) {
  HolidayList list;
  if (argument.value.is_array()) list.days.reserve(argument.value.as_array().data.size());
  std::optional<CellError> error;
  visit_arg_elements(argument, true, [&](const Value& element) {
    const Value& v = scalar_of(element);
    double x = 0;
    switch (v.kind()) {
      case core::ValueKind::Empty:
      case core::ValueKind::Array:
        return true;
      case core::ValueKind::Error:
        error = v.as_error();
        return false;
      case core::ValueKind::Number:
        x = v.as_number();
        break;
      case core::ValueKind::Bool:
        x = v.as_bool() ? 1 : 0;
        break;
      case core::ValueKind::Text: {
        // Text holidays are read as 1900-system serials in either system.
        auto parsed = core::parse_number_input(v.as_text(), false, core::default_locale());
        if (!parsed) {
          error = CellError::Value;
          return false;
        }
        x = parsed->value;
        break;
      }
    }
    if (!(x >= 0 && x < kSerialBound)) {
      error = CellError::Num;
      return false;
    }
    list.days.push_back(static_cast<int64_t>(std::floor(x)));
    return true;
  });
  if (error) return *error;
  std::sort(list.days.begin(), list.days.end());
  list.days.erase(std::unique(list.days.begin(), list.days.end()), list.days.end());
  list.prefix.resize(list.days.size() + 1);
  list.prefix[0].fill(0);
  for (size_t k = 0; k < list.days.size(); ++k) {
    list.prefix[k + 1] = list.prefix[k];
    ++list.prefix[k + 1][weekday_of(list.days[k], false)];
  }
  return list;
}

// The last prepared lists of this thread. Each entry holds a copy of the
// argument's value: arrays are immutable and shared, so while the copy
// lives the same storage always holds the same holidays. A range read
// afresh for every formula arrives in new storage and is recognised by its
// values, which costs one comparison per cell instead of a sort. A range
// read in place is recognised by its key.
struct HolidayCacheEntry {
  Value key;
  functions::RangeKey range;
  std::shared_ptr<const core::CellResult<HolidayList>> list;
};

using PreparedHolidays = std::shared_ptr<const core::CellResult<HolidayList>>;

PreparedHolidays prepared_from_array(const FunctionArg& arg, std::array<HolidayCacheEntry, 4>& cache,
                                     size_t& next) {
  const Value& argument = arg.value;
  const core::Array& array = argument.as_array();
  for (const HolidayCacheEntry& entry : cache) {
    if (entry.list && entry.key.is_array() && &entry.key.as_array() == &array) return entry.list;
  }
  for (HolidayCacheEntry& entry : cache) {
    if (!entry.list || !entry.key.is_array()) continue;
    const core::Array& cached = entry.key.as_array();
    if (cached.rows == array.rows && cached.cols == array.cols && cached.data == array.data) {
      // The same holidays in new storage: later calls with this storage
      // find it by address.
      entry.key = argument;
      return entry.list;
    }
  }
  HolidayCacheEntry& slot = cache[next];
  next = (next + 1) % cache.size();
  slot = HolidayCacheEntry{
      argument, {}, std::make_shared<const core::CellResult<HolidayList>>(read_holidays(arg))};
  return slot.list;
}

PreparedHolidays prepared_holidays(Args args, size_t i) {
  static const auto kNone = std::make_shared<const core::CellResult<HolidayList>>(HolidayList{});
  if (i >= args.size()) return kNone;
  const FunctionArg& arg = args[i];
  const auto read_now = [](const FunctionArg& a) {
    return std::make_shared<const core::CellResult<HolidayList>>(read_holidays(a));
  };
  // Small lists are cheaper to read again than to look up.
  const uint64_t size = arg.view != nullptr    ? arg.view->size()
                        : arg.value.is_array() ? arg.value.as_array().data.size()
                                               : 1;
  if (size < 16) return read_now(arg);
  thread_local std::array<HolidayCacheEntry, 4> cache;
  thread_local size_t next = 0;
  if (arg.view == nullptr) return prepared_from_array(arg, cache, next);
  const functions::RangeKey key = arg.view->key();
  if (!key.valid()) return prepared_from_array(FunctionArg{arg.view->materialised(), true}, cache, next);
  for (const HolidayCacheEntry& entry : cache)
    if (entry.list && entry.range == key) return entry.list;
  HolidayCacheEntry& slot = cache[next];
  next = (next + 1) % cache.size();
  slot = HolidayCacheEntry{Value(), key, read_now(arg)};
  return slot.list;
}

Value count_working_days(Args args, bool date1904, const WeekendMask& mask, size_t holidays_at) {
  auto start = arg_day(args, 0, date1904);
  if (!start) return finish_result(start.error());
  auto end = arg_day(args, 1, date1904);
  if (!end) return finish_result(end.error());
  auto holidays = prepared_holidays(args, holidays_at);
  if (!*holidays) return finish_result(holidays->error());
  const int64_t lo = std::min(*start, *end), hi = std::max(*start, *end);
  const int64_t n = hi - lo + 1;
  int64_t count = mask.working_days() * (n / 7);
  for (int64_t d = lo + 7 * (n / 7); d <= hi; ++d) {
    if (!mask.weekend[weekday_of(d, date1904)]) ++count;
  }
  count -= holidays->value().count_working(lo, hi, mask, date1904);
  return finish_result(Value::number(static_cast<double>(*start > *end ? -count : count)));
}

// The first index of days[from, to) whose day is not `before` (as
// std::partition_point): a step costs a conditional move, not a branch,
// since the steps through a long holiday list are not predictable.
template <class Before>
size_t first_not_before(const std::vector<int64_t>& days, size_t from, size_t to, Before before) {
  if (from >= to) return from;
  const int64_t* base = days.data() + from;
  size_t n = to - from;
  while (n > 1) {
    const size_t half = n / 2;
    base = before(base[half]) ? base + half : base;
    n -= half;
  }
  return static_cast<size_t>(base - days.data()) + (before(*base) ? 1 : 0);
}

size_t after_day(const std::vector<int64_t>& days, size_t from, size_t to, int64_t day) {
  return first_not_before(days, from, to, [day](int64_t d) { return d <= day; });
}

size_t at_or_after_day(const std::vector<int64_t>& days, size_t from, size_t to, int64_t day) {
  return first_not_before(days, from, to, [day](int64_t d) { return d < day; });
}

Value add_working_days(Args args, bool date1904, const WeekendMask& mask, size_t holidays_at) {
  auto start = arg_day(args, 0, date1904);
  if (!start) return finish_result(start.error());
  auto days_number = arg_number(args, 1);
  if (!days_number) return finish_result(days_number.error());
  const double shift = std::trunc(*days_number);
  if (!(std::fabs(shift) <= kMaxWorkdayShift)) return finish_result(CellError::Num);
  auto holidays = prepared_holidays(args, holidays_at);
  if (!*holidays) return finish_result(holidays->error());
  const int w = mask.working_days();
  if (w == 0) return finish_result(CellError::Value);
  int64_t x = *start;
  int64_t r = static_cast<int64_t>(std::fabs(shift));
  if (r == 0) return Value::number(static_cast<double>(x));
  const int64_t dir = shift > 0 ? 1 : -1;
  const HolidayList& list = holidays->value();
  const std::vector<int64_t>& days = list.days;
  // Each round walks r working days from x to y, then takes as r the
  // holidays passed on working days. The holidays still ahead start at
  // `next` (forward: after x; backward: those before x end there), so each
  // round searches only the part of the list it has not passed.
  size_t next = dir > 0 ? after_day(days, 0, days.size(), x) : at_or_after_day(days, 0, days.size(), x);
  int weekday = weekday_of(x, date1904);
  while (r > 0) {
    const int64_t q = (r - 1) / w;
    int64_t y = x + 7 * q * dir;  // whole weeks keep the weekday
    r -= q * w;
    while (r > 0) {
      y += dir;
      weekday = dir > 0 ? (weekday == 6 ? 0 : weekday + 1) : (weekday == 0 ? 6 : weekday - 1);
      if (!mask.weekend[weekday]) --r;
    }
    if (dir > 0) {
      const size_t to = after_day(days, next, days.size(), y);
      r = list.count_working_between(next, to, mask, date1904);
      next = to;
    } else {
      const size_t from = at_or_after_day(days, 0, next, y);
      r = list.count_working_between(from, next, mask, date1904);
      next = from;
    }
    x = y;
    if (x < 0 || x >= static_cast<int64_t>(kSerialBound)) return finish_result(CellError::Num);
  }
  return Value::number(static_cast<double>(x));
}

}  // namespace

Value function_networkdays(Args args, FunctionContext& context) {
  return count_working_days(args, context.date1904(), WeekendMask{}, 2);
}

Value function_networkdays_intl(Args args, FunctionContext& context) {
  auto mask = weekend_mask_from_arg(args, 2);
  if (!mask) return finish_result(mask.error());
  return count_working_days(args, context.date1904(), *mask, 3);
}

Value function_workday(Args args, FunctionContext& context) {
  return add_working_days(args, context.date1904(), WeekendMask{}, 2);
}

Value function_workday_intl(Args args, FunctionContext& context) {
  auto mask = weekend_mask_from_arg(args, 2);
  if (!mask) return finish_result(mask.error());
  return add_working_days(args, context.date1904(), *mask, 3);
}

}  // namespace functions

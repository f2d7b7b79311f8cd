#pragma once

// How a fill continues one source strip (a column of the source for a
// vertical fill, a row for a horizontal one): the strip becomes a plan, or
// no plan when its cells are copied, and a plan gives the value of the k-th
// filled cell in either direction.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date_serial.h"
#include "core/result.h"
#include "core/value.h"
#include "model/cell.h"

namespace fill {

// One position of a source strip and a copy of the cell stored there (none
// counts as Empty).
struct FillSourceItem {
  uint32_t row = 0;
  uint32_t col = 0;
  std::optional<model::Cell> cell;
};

using CustomLists = std::vector<std::vector<std::string>>;

// In every plan `last` is the value at the end of the strip and `first` the
// one at its start: a forward fill continues from `last`, a backward one
// from `first`.
struct LinearSeries {
  double last = 0;
  double first = 0;
  double step = 0;
};
struct TextNumberSeries {
  std::string prefix;
  std::string suffix;
  int64_t last = 0;
  int64_t first = 0;
  int64_t step = 0;
  uint32_t width = 1;  // zero-padded width of the shown number
};
struct ListSeries {
  std::vector<std::string> items;  // a copy of the matched list
  size_t last = 0;
  size_t first = 0;
  int64_t step = 0;
  bool upper = false;  // write entries upper-cased
  bool lower = false;  // write entries lower-cased unless listed capitalised
};
struct MonthsSeries {
  double last = 0;
  double first = 0;
  int64_t months = 0;
};
// monostate: no plan, the fill copies the source cells.
using SeriesPlan = std::variant<std::monostate, LinearSeries, TextNumberSeries, ListSeries, MonthsSeries>;

// The detector. `format_code` is the number format of the strip's first
// item's style. Never fails.
SeriesPlan fill_series_values(std::span<const FillSourceItem> items, const CustomLists& custom_lists,
                              core::DateSystem system, std::string_view format_code);

struct TrailingNumber {
  std::string prefix;
  std::string suffix;
  int64_t number = 0;
  uint32_t width = 1;  // the run's length when it starts with "0", else 1
};
// The last run of ASCII digits of the text; none without digits or when the
// run does not fit a signed 64-bit integer.
std::optional<TrailingNumber> split_trailing_number(std::string_view text);

// The serial moved by whole months, the day clamped to the new month's
// length and the time of day dropped; none for an invalid date or a result
// outside the date system.
std::optional<double> shift_date_serial(core::DateSystem system, double serial, int64_t months);

// A generated number reduced to 15 significant digits (halves away from
// zero); -0 becomes 0.
double round_series_number(double v);

enum class FillDirection : uint8_t { Forward, Backward };

// The value a plan puts in the m-th filled cell (m >= 1) away from the
// strip; none keeps the copy of the source cell. A number that is not
// finite becomes #NUM!. A counted text whose number leaves the signed
// 64-bit range fails rather than wrapping round.
core::Result<std::optional<core::Value>> series_value(const SeriesPlan& plan, FillDirection direction,
                                                      uint64_t m, core::DateSystem system);

// The message of that failure.
inline constexpr std::string_view kSeriesNumberTooLarge =
    "The series runs past the largest number a text series can count to.";

}  // namespace fill

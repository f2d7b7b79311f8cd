/*
 * Converts an amount between the currencies of a fixed table by way of the euro. Both codes are
 * looked up before either is refused, then the amount is divided by the source rate, optionally
 * rounded as euros, and multiplied by the target rate. The result is rounded to the target's
 * decimals unless full precision is asked for.
 */
#include "functions/financial/euro.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/ascii.h"
#include "core/text_space.h"
#include "functions/results.h"
#include "functions/rounding.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

struct EuroCurrency {
  std::string_view code;
  double units_per_euro;
  int decimals;
};

// Lookups return pointers into this static table. Each code appears once, so equal pointers mean
// the same currency.
constexpr EuroCurrency kEuroCurrencies[] = {
    {"BEF", 40.3399, 0},  {"LUF", 40.3399, 0}, {"DEM", 1.95583, 2}, {"ESP", 166.386, 0}, {"FRF", 6.55957, 2},
    {"IEP", 0.787564, 2}, {"ITL", 1936.27, 0}, {"NLG", 2.20371, 2}, {"ATS", 13.7603, 2}, {"PTE", 200.482, 0},
    {"FIM", 5.94573, 2},  {"GRD", 340.75, 0},  {"SIT", 239.64, 2},  {"EUR", 1.0, 2},
};

// The currency a code names, null for a code not in the table: that is
// refused only once every argument has been read, so that an error value in
// a later argument wins over it.
core::CellResult<const EuroCurrency*> lookup_euro_currency(Args args, size_t i) {
  auto text = arg_text(args, i);
  if (!text) return text.error();
  const std::string_view code = core::trim_white_space(*text);
  for (const EuroCurrency& currency : kEuroCurrencies) {
    if (core::ascii_iequals(code, currency.code)) return &currency;
  }
  return static_cast<const EuroCurrency*>(nullptr);
}

}  // namespace

Value function_euroconvert(Args args, FunctionContext&) {
  auto number = arg_number(args, 0);
  if (!number) return finish_result(number.error());
  auto source = lookup_euro_currency(args, 1);
  if (!source) return finish_result(source.error());
  auto target = lookup_euro_currency(args, 2);
  if (!target) return finish_result(target.error());
  auto full_precision = arg_bool_or(args, 3, false);
  if (!full_precision) return finish_result(full_precision.error());
  int64_t digits = 0;
  const bool triangulate = args.size() >= 5 && arg_given(args, 4);
  double precision = 3;
  if (triangulate) {
    auto read = arg_number(args, 4);
    if (!read) return finish_result(read.error());
    precision = std::trunc(*read);
  }
  // The default precision of 3 passes when the argument is not given; the negated test also
  // refuses a NaN.
  if (*source == nullptr || *target == nullptr || !(precision >= 3)) return finish_result(CellError::Value);
  // Capped before the cast, because a double beyond the int64_t range has no defined conversion.
  if (triangulate) digits = static_cast<int64_t>(std::min(precision, 17.0));
  // The same currency on both sides returns the amount untouched, without rounding to its
  // decimals.
  if (*source == *target) return finish_result(Value::number(*number));
  double euros = *number / (*source)->units_per_euro;
  // An amount already in euros is not rounded. With precision 3, 1 FRF becomes 0.152 euros, then
  // 0.2973 DEM, shown as 0.30.
  if (triangulate && (*source)->code != "EUR") euros = round_significant_digits(euros, digits);
  double result = euros * (*target)->units_per_euro;
  if (!*full_precision) result = round_to_digits(result, (*target)->decimals);
  return finish_result(Value::number(result));
}

}  // namespace functions

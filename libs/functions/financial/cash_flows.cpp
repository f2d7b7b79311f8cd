/*
 * Discounts payment series, evenly spaced or dated, and searches for the rate at which such a
 * series is worth nothing. The entry points read their arguments from left to right and return the
 * first error met, so the order of the reads decides which error a caller sees. Dated series first
 * pass through read_dated_cash_flows, which turns dates into year offsets; the rate searches then
 * hand a present value to find_rate_root as a lambda. No state is kept between calls.
 */
#include "functions/financial/cash_flows.h"

#include <cmath>
#include <vector>

#include "functions/collect.h"
#include "functions/financial/rate_root.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// Values with their dates as offsets in years from the first date.
struct DatedFlows {
  // Entry i of both vectors belongs to the same flow; years[0] is 0 and no offset is negative.
  std::vector<double> values;
  std::vector<double> years;
};

// What a blank among the values means.
enum class BlankValue { Refused, Zero };

core::CellResult<DatedFlows> read_dated_cash_flows(const Value& values_arg, const Value& dates_arg,
                                                   BlankValue blank) {
  const ArgArray values(values_arg), dates(dates_arg);
  const auto vs = values.values();
  const auto ds = dates.values();
  // Unequal or empty ranges are refused before an element is read, which is what lets days[0] be
  // taken below.
  if (vs.size() != ds.size() || vs.empty()) return CellError::Num;
  DatedFlows flows;
  flows.values.reserve(vs.size());
  flows.years.reserve(vs.size());
  std::vector<double> days;
  days.reserve(vs.size());
  for (size_t i = 0; i < vs.size(); ++i) {
    const Value& v = vs[i];
    if (v.is_error()) return v.as_error();
    if (v.is_empty() && blank == BlankValue::Zero) {
      flows.values.push_back(0);
    } else if (v.is_number()) {
      flows.values.push_back(v.as_number());
    } else {
      return CellError::Value;
    }
    const Value& d = ds[i];
    double day;
    // A date may be text that reads as a number, while a text value is refused above. A blank date
    // is refused under either BlankValue.
    if (d.is_number()) {
      day = d.as_number();
    } else if (d.is_text()) {
      auto read = text_to_number(d.as_text());
      if (!read) return CellError::Value;
      day = *read;
    } else if (d.is_error()) {
      return d.as_error();
    } else {
      return CellError::Value;
    }
    // The time of day is dropped, so 45000.75 counts as day 45000.
    days.push_back(std::trunc(day));
  }
  const double first = days[0];
  for (double day : days) {
    // Later dates may come in any order as long as none precedes the first. The negated test also
    // refuses a NaN.
    if (!(day >= 0 && day >= first)) return CellError::Num;
    // A year is 365 days here even across a leap day: 730 days give 2, 366 days slightly more than
    // 1.
    flows.years.push_back((day - first) / 365);
  }
  return flows;
}

// Zeros count for neither sign. With flows of one sign the present value cannot cross zero at a
// rate above -1, so the rate searches return #NUM! without starting.
bool has_both_signs(const std::vector<double>& values) {
  bool positive = false, negative = false;
  for (double c : values) {
    positive |= c > 0;
    negative |= c < 0;
  }
  return positive && negative;
}

// Σ c_i / (1 + r)^i with the factors built by multiplication, c_0 undiscounted.
double periodic_present_value(const std::vector<double>& flows, double r) {
  const double growth = 1 + r;
  double factor = 1, sum = 0;
  for (double c : flows) {
    sum += c / factor;
    factor *= growth;
  }
  return sum;
}

// The first flow has offset 0 and counts in full. At r = 0.1 a flow of 110 after 365 days adds 110
// / 1.1 = 100. A negative 1 + r with a fractional offset makes pow return NaN.
double dated_present_value(const DatedFlows& flows, double r) {
  const double growth = 1 + r;
  double sum = 0;
  for (size_t i = 0; i < flows.values.size(); ++i) sum += flows.values[i] / std::pow(growth, flows.years[i]);
  return sum;
}

// The same sum for the rate search, which evaluates it thousands of times
// when every start fails: with 1 + r > 0 each power is exp(t ln(1 + r)), one
// logarithm per evaluation instead of a power per flow.
double dated_objective(const DatedFlows& flows, double r) {
  const double growth = 1 + r;
  // A logarithm needs a positive argument, so other rates tried by the search take the pow form.
  if (!(growth > 0)) return dated_present_value(flows, r);
  const double log_growth = std::log(growth);
  double sum = 0;
  for (size_t i = 0; i < flows.values.size(); ++i)
    sum += flows.values[i] / std::exp(flows.years[i] * log_growth);
  return sum;
}

}  // namespace

// The factor grows before it is used, so the first flow is already discounted by one period,
// unlike in periodic_present_value. At 0.1 the flows 110 and 121 give 100 + 100 = 200.
Value function_npv(Args args, FunctionContext&) {
  auto rate = arg_number(args, 0);
  if (!rate) return finish_result(rate.error());
  // At -1 each factor would be zero. Rates below -1 pass, as whole powers of a negative number are
  // defined.
  if (*rate == -1) return finish_result(CellError::Div0);
  auto flows = numbers_of_args(args.subspan(1));
  if (!flows) return finish_result(flows.error());
  const double growth = 1 + *rate;
  double factor = 1, sum = 0;
  for (double c : *flows) {
    factor *= growth;
    sum += c / factor;
  }
  return finish_number(sum);
}

Value function_xnpv(Args args, FunctionContext&) {
  auto rate = arg_number(args, 0);
  if (!rate) return finish_result(rate.error());
  // Offsets are fractions of a year, and their powers need 1 + rate above zero, hence a stricter
  // limit than in function_npv.
  if (*rate <= -1) return finish_result(CellError::Num);
  auto flows = read_dated_cash_flows(args[1].value, args[2].value, BlankValue::Refused);
  if (!flows) return finish_result(flows.error());
  return finish_number(dated_present_value(*flows, *rate));
}

Value function_irr(Args args, FunctionContext&) {
  auto flows = collect_numbers(args[0].value);
  if (!flows) return finish_result(flows.error());
  auto guess = arg_number_or(args, 1, 0.1);
  if (!guess) return finish_result(guess.error());
  // Tested after the guess is read, so an error value in the guess wins over this #NUM!.
  if (!has_both_signs(*flows)) return finish_result(CellError::Num);
  auto rate = find_rate_root([&](double r) { return periodic_present_value(*flows, r); }, *guess);
  if (!rate) return finish_result(rate.error());
  return finish_number(*rate);
}

Value function_xirr(Args args, FunctionContext&) {
  // A blank among the values of a rate search is a period without a flow.
  auto flows = read_dated_cash_flows(args[0].value, args[1].value, BlankValue::Zero);
  if (!flows) return finish_result(flows.error());
  auto guess = arg_number_or(args, 2, 0.1);
  if (!guess) return finish_result(guess.error());
  if (!has_both_signs(flows.value().values)) return finish_result(CellError::Num);
  auto rate = find_rate_root([&](double r) { return dated_objective(flows.value(), r); }, *guess);
  if (!rate) return finish_result(rate.error());
  return finish_number(*rate);
}

// Gains are discounted at the reinvestment rate and losses at the finance rate; the gains are then
// carried to the last period and the ratio is spread over n - 1 periods. For -100 and 121 with
// reinvestment at 0.1, positive is 110, carried forward 121, and the result 121 / 100 - 1 = 0.21.
Value function_mirr(Args args, FunctionContext&) {
  auto flows = collect_numbers(args[0].value);
  if (!flows) return finish_result(flows.error());
  auto finance = arg_number(args, 1);
  if (!finance) return finish_result(finance.error());
  auto reinvest = arg_number(args, 2);
  if (!reinvest) return finish_result(reinvest.error());
  const size_t n = flows.value().size();
  // A single flow spans no period, and the exponent 1 / periods would divide by zero.
  if (n <= 1) return finish_result(CellError::Div0);
  double positive = 0, negative = 0;
  for (size_t i = 0; i < n; ++i) {
    const double c = (*flows)[i];
    if (c > 0) {
      positive += c / std::pow(1 + *reinvest, static_cast<double>(i));
    } else if (c < 0) {
      negative += c / std::pow(1 + *finance, static_cast<double>(i));
    }
  }
  if (negative == 0) return finish_result(CellError::Div0);
  const double periods = static_cast<double>(n - 1);
  // The sum of losses is below zero here, so negating the gains keeps the base of the outer power
  // from turning negative when 1 + reinvest is positive.
  return finish_number(std::pow(std::pow(1 + *reinvest, periods) * -positive / negative, 1 / periods) - 1);
}

Value function_fvschedule(Args args, FunctionContext&) {
  auto principal = arg_number(args, 0);
  if (!principal) return finish_result(principal.error());
  double value = *principal;
  const ArgArray schedule(args[1].value);
  // A blank leaves the value unchanged, as a rate of 0 would. A principal of 100 with rates 0.1
  // and 0.2 becomes 110, then 132.
  for (const Value& x : schedule.values()) {
    if (x.is_number()) {
      value *= 1 + x.as_number();
    } else if (x.is_error()) {
      return finish_result(x.as_error());
    } else if (!x.is_empty()) {
      return finish_result(CellError::Value);
    }
  }
  return finish_number(value);
}

}  // namespace functions

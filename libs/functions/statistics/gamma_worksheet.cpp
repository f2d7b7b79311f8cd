#include "functions/statistics/gamma_worksheet.h"

#include "functions/results.h"
#include "functions/statistics/special_functions.h"

namespace functions {

core::Value function_gamma(Args args, FunctionContext&) {
  auto x = arg_number(args, 0);
  if (!x) return finish_result(x.error());
  // Poles come back as NaN and arguments above 171.7 as +inf: both #NUM!.
  return finish_result(core::CellResult<double>(gamma_function(*x)));
}

core::Value function_gammaln(Args args, FunctionContext&) {
  auto x = arg_number(args, 0);
  if (!x) return finish_result(x.error());
  if (*x <= 0) return finish_result(core::CellError::Num);
  return finish_result(core::CellResult<double>(ln_gamma(*x)));
}

}  // namespace functions

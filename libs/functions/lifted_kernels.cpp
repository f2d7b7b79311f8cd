/*
 * Tries the distribution, text and date kernels in that order and returns the first result; if the
 * date kernel declines too, its empty optional sends invoke_function to element-by-element
 * lifting.
 */
#include "functions/lifted_kernels.h"

namespace functions {

std::optional<core::Value> lift_with_kernel(const FunctionSpec& spec, std::span<const FunctionArg> args,
                                            size_t position, const core::Array& array,
                                            FunctionContext& context) {
  if (auto whole = lift_distribution_kernel(spec, args, position, array)) return whole;
  if (auto whole = lift_text_kernel(spec, args, position, array, context)) return whole;
  return lift_date_kernel(spec, args, position, array, context);
}

}  // namespace functions

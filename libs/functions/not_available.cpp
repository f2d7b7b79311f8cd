/*
 * Answers a call with #NAME? without reading its arguments or context.
 */
#include "functions/not_available.h"

namespace functions {

core::Value not_available(std::span<const FunctionArg>, FunctionContext&) {
  return core::Value::error(core::CellError::Name);
}

}  // namespace functions

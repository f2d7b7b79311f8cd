#pragma once

// The information, logical and web functions: IS predicates, TYPE,
// ERROR.TYPE, N, INFO, AND/OR/XOR/NOT, HYPERLINK, ENCODEURL, and the rows
// that answer with a fixed error (NA, the web services, the cube functions).

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_isblank(Args args, FunctionContext& context);
core::Value function_iserr(Args args, FunctionContext& context);
core::Value function_iserror(Args args, FunctionContext& context);
core::Value function_isna(Args args, FunctionContext& context);
core::Value function_isnumber(Args args, FunctionContext& context);
core::Value function_istext(Args args, FunctionContext& context);
core::Value function_isnontext(Args args, FunctionContext& context);
core::Value function_islogical(Args args, FunctionContext& context);
core::Value function_iseven(Args args, FunctionContext& context);
core::Value function_isodd(Args args, FunctionContext& context);
core::Value function_type(Args args, FunctionContext& context);
core::Value function_error_type(Args args, FunctionContext& context);
core::Value function_n(Args args, FunctionContext& context);
core::Value function_info(Args args, FunctionContext& context);
// NA and every cube function: there are no cube connections, so #N/A.
core::Value function_na(Args args, FunctionContext& context);

core::Value function_and(Args args, FunctionContext& context);
core::Value function_or(Args args, FunctionContext& context);
core::Value function_xor(Args args, FunctionContext& context);
core::Value function_not(Args args, FunctionContext& context);
core::Value function_true(Args args, FunctionContext& context);
core::Value function_false(Args args, FunctionContext& context);

core::Value function_hyperlink(Args args, FunctionContext& context);
core::Value function_encodeurl(Args args, FunctionContext& context);
// WEBSERVICE and FILTERXML: nothing is fetched or parsed; always #VALUE!.
core::Value function_web_unavailable(Args args, FunctionContext& context);

}  // namespace functions

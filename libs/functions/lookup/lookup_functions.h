#pragma once

// The lookup family: VLOOKUP, HLOOKUP, LOOKUP, MATCH, XLOOKUP and XMATCH
// find values; INDEX, ROWS, COLUMNS and TRANSPOSE pick parts of arrays;
// ADDRESS writes a cell address. A range reaches them as the array of its
// values.

#include <string>
#include <string_view>

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_vlookup(Args args, FunctionContext& context);
core::Value function_hlookup(Args args, FunctionContext& context);
core::Value function_lookup(Args args, FunctionContext& context);
core::Value function_match(Args args, FunctionContext& context);
core::Value function_xlookup(Args args, FunctionContext& context);
core::Value function_xmatch(Args args, FunctionContext& context);

core::Value function_index(Args args, FunctionContext& context);
core::Value function_rows(Args args, FunctionContext& context);
core::Value function_columns(Args args, FunctionContext& context);
core::Value function_transpose(Args args, FunctionContext& context);

core::Value function_address(Args args, FunctionContext& context);

// ADDRESS's sheet text as it is written before "!": a plain name (letters,
// digits, "." and "_", not starting with a digit) or "[book]name" stays as
// it is; anything else is wrapped in single quotes, inner quotes doubled.
std::string quote_address_sheet(std::string_view sheet);

}  // namespace functions

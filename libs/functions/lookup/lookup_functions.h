#pragma once

// The lookup family: VLOOKUP, HLOOKUP, LOOKUP, MATCH, XLOOKUP and XMATCH
// find values; INDEX, ROWS, COLUMNS and TRANSPOSE pick parts of arrays;
// ADDRESS writes a cell address. A range reaches them as the array of its
// values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/value.h"
#include "formula/function_ref.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

class LookupIndexCache;
struct RangeKey;

core::Value function_vlookup(Args args, FunctionContext& context);
core::Value function_hlookup(Args args, FunctionContext& context);
// What an exact VLOOKUP (vertical) or HLOOKUP of `key` in a table read in
// place gives, `table` being the key the table was readied under, `other`
// the column (row) answered from 0 and `read(row, col)` the value of a cell
// of the table, when the round's index of the table's first column (row)
// is built and answers the key. None otherwise, having noted nothing: the
// call then goes its general way, which gives the same value.
using TableCellReader = formula::FunctionRef<core::Value(uint64_t row, uint64_t col)>;
std::optional<core::Value> table_lookup_from_index(LookupIndexCache& cache, const RangeKey& table,
                                                   const core::Value& key, uint64_t other, bool vertical,
                                                   TableCellReader read);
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

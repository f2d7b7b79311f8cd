// The lookup rows.

#include <cstdint>
#include <iterator>
#include <vector>

#include "functions/function_entry.h"
#include "functions/lookup/lookup_functions.h"
#include "functions/module_tables.h"
#include "functions/table_arg_kinds.h"

namespace functions {
namespace lookup_rows {

using enum FunctionCategory;

// name, kinds, signature, description, min, max, implementation, category, flags
constexpr FunctionSpec kRows[] = {
    {"VLOOKUP", kKinds1011, "VLOOKUP(lookup_value, table_array, col_index_num, [range_lookup])",
     "Finds a value in the first column of a table and returns the value in the same row of another column.",
     3, 4, function_vlookup, Lookup, kFlagRangeViews | kFlagKeyedViews},
    {"HLOOKUP", kKinds1011, "HLOOKUP(lookup_value, table_array, row_index_num, [range_lookup])",
     "Finds a value in the first row of a table and returns the value in the same column of another row.", 3,
     4, function_hlookup, Lookup, kFlagRangeViews | kFlagKeyedViews},
    {"LOOKUP", kKinds100, "LOOKUP(lookup_value, lookup_vector, [result_vector])",
     "Approximate lookup in a sorted vector or the first row/column of an array.", 2, 3, function_lookup,
     Lookup, kFlagRangeViews | kFlagKeyedViews},
    {"MATCH", kKinds101, "MATCH(lookup_value, lookup_array, [match_type])",
     "Returns the 1-based position of a value in a row or column.", 2, 3, function_match, Lookup,
     kFlagRangeViews | kFlagKeyedViews},
    {"XLOOKUP", kKinds100000,
     "XLOOKUP(lookup_value, lookup_array, return_array, [if_not_found], [match_mode], [search_mode])",
     "Searches a row or column and returns the matching item, row or column from another array.", 3, 6,
     function_xlookup, Lookup, kFlagRangeViews | kFlagKeyedViews},
    {"XMATCH", kKinds1011, "XMATCH(lookup_value, lookup_array, [match_mode], [search_mode])",
     "Returns the position of a value in a row or column with flexible match and search modes.", 2, 4,
     function_xmatch, Lookup, kFlagRangeViews | kFlagKeyedViews},
    {"INDEX", kKinds0111, "INDEX(array, row_num, [column_num], [area_num])",
     "Returns the element, row or column of an array at the given position.", 2, 4, function_index, Lookup,
     0},
    {"ROWS", kKinds0, "ROWS(array)", "Counts the rows in an array or range.", 1, 1, function_rows, Lookup, 0},
    {"COLUMNS", kKinds0, "COLUMNS(array)", "Counts the columns in an array or range.", 1, 1, function_columns,
     Lookup, 0},
    {"TRANSPOSE", kKinds0, "TRANSPOSE(array)", "Swaps the rows and columns of an array.", 1, 1,
     function_transpose, Lookup, 0},
    {"ADDRESS", kKinds1, "ADDRESS(row_num, column_num, [abs_num], [a1], [sheet_text])",
     "Builds a cell address as text from row and column numbers.", 2, 5, function_address, Lookup, 0},
};

}  // namespace lookup_rows

// Hands out a fresh copy of the rows in table order, so a caller may change or extend its vector
// without touching the constant table. A function becomes part of this list by gaining a row, and
// nothing here needs to change with it. In a row the two counts have to agree with the signature
// text: VLOOKUP's three plain arguments and one bracketed one give 3 and 4, XLOOKUP's three and
// three give 3 and 6. The six searching functions carry both view flags, while INDEX and the rows
// after it carry 0.
std::vector<FunctionSpec> lookup_function_specs() {
  // The two pointers select the vector's range constructor, since a pointer to a row does not
  // convert to a row. Both ends come from the array itself, so no separate row count has to be
  // kept in step when a row is added or removed.
  return {std::begin(lookup_rows::kRows), std::end(lookup_rows::kRows)};
}

}  // namespace functions

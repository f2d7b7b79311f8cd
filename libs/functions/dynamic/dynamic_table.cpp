// The dynamic-array rows: shaping, filtering, sorting and grouping.

#include <cstdint>
#include <iterator>
#include <vector>

#include "functions/dynamic/dynamic_functions.h"
#include "functions/dynamic/group_functions.h"
#include "functions/function_entry.h"
#include "functions/module_tables.h"
#include "functions/table_arg_kinds.h"

namespace functions {
namespace dynamic_rows {

using enum FunctionCategory;

// name, kinds, signature, description, min, max, implementation, category, flags
constexpr FunctionSpec kRows[] = {
    {"FILTER", kKinds0, "FILTER(array, include, [if_empty])",
     "Keeps the rows or columns of an array whose include flag is TRUE.", 2, 3, function_filter, Lookup,
     kFlagRangeViews | kFlagKeyedViews},
    {"SORT", kKinds0, "SORT(array, [sort_index], [sort_order], [by_col])",
     "Sorts the rows (or columns) of an array by one or more of its columns.", 1, 4, function_sort, Lookup,
     0},
    {"SORTBY", kKinds0, "SORTBY(array, by_array1, [sort_order1], ...)",
     "Sorts an array by the values of other arrays of matching size.", 2, kAny, function_sortby, Lookup, 0},
    {"UNIQUE", kKinds0, "UNIQUE(array, [by_col], [exactly_once])",
     "Returns the distinct rows or columns of an array.", 1, 3, function_unique, Lookup, 0},
    {"SEQUENCE", kKinds0, "SEQUENCE(rows, [columns], [start], [step])",
     "Builds an array of evenly stepped numbers.", 1, 4, function_sequence, MathTrig, 0},
    {"RANDARRAY", kKinds0, "RANDARRAY([rows], [columns], [min], [max], [whole_number])",
     "Builds an array of random numbers in a range.", 0, 5, function_randarray, MathTrig, kFlagVolatile},
    {"VSTACK", kKinds0, "VSTACK(array1, [array2], ...)", "Stacks arrays on top of each other.", 1, kAny,
     function_vstack, Lookup, 0},
    {"HSTACK", kKinds0, "HSTACK(array1, [array2], ...)", "Places arrays side by side.", 1, kAny,
     function_hstack, Lookup, 0},
    {"TOROW", kKinds0, "TOROW(array, [ignore], [scan_by_column])",
     "Flattens an array into a single row, optionally skipping blanks or errors.", 1, 3, function_torow,
     Lookup, 0},
    {"TOCOL", kKinds0, "TOCOL(array, [ignore], [scan_by_column])",
     "Flattens an array into a single column, optionally skipping blanks or errors.", 1, 3, function_tocol,
     Lookup, 0},
    {"WRAPROWS", kKinds0, "WRAPROWS(vector, wrap_count, [pad_with])",
     "Breaks a row or column into rows of the given length.", 2, 3, function_wraprows, Lookup, 0},
    {"WRAPCOLS", kKinds0, "WRAPCOLS(vector, wrap_count, [pad_with])",
     "Breaks a row or column into columns of the given length.", 2, 3, function_wrapcols, Lookup, 0},
    {"TAKE", kKinds0, "TAKE(array, rows, [columns])",
     "Keeps rows or columns from the start (or end) of an array.", 2, 3, function_take, Lookup,
     kFlagRangeViews | kFlagKeyedViews},
    {"DROP", kKinds0, "DROP(array, rows, [columns])",
     "Removes rows or columns from the start (or end) of an array.", 2, 3, function_drop, Lookup,
     kFlagRangeViews | kFlagKeyedViews},
    {"CHOOSEROWS", kKinds0, "CHOOSEROWS(array, row_num1, [row_num2], ...)",
     "Picks rows of an array by position (negative counts from the end).", 2, kAny, function_chooserows,
     Lookup, kFlagRangeViews | kFlagKeyedViews},
    {"CHOOSECOLS", kKinds0, "CHOOSECOLS(array, col_num1, [col_num2], ...)",
     "Picks columns of an array by position (negative counts from the end).", 2, kAny, function_choosecols,
     Lookup, kFlagRangeViews | kFlagKeyedViews},
    {"EXPAND", kKinds0, "EXPAND(array, rows, [columns], [pad_with])",
     "Grows an array to the given size, filling new cells with a pad value.", 2, 4, function_expand, Lookup,
     0},
    {"GROUPBY", kKinds0,
     "GROUPBY(row_fields, values, function, [field_headers], [total_depth], [sort_order], [filter_array], "
     "[field_relationship])",
     "Groups rows by key fields and aggregates the values of each group.", 3, 8, function_groupby, Lookup, 0},
    {"PIVOTBY", kKinds0,
     "PIVOTBY(row_fields, col_fields, values, function, [field_headers], [row_total_depth], "
     "[row_sort_order], [col_total_depth], [col_sort_order], [filter_array], [relative_to])",
     "Builds a summary table grouping values by row and column fields.", 4, 11, function_pivotby, Lookup, 0},
};

}  // namespace dynamic_rows

// Builds a new vector on every call, so a caller can reorder or extend its copy while the
// constexpr rows stay as they are. The row fields are positional: the signature and description
// are neighbouring strings and the two limits neighbouring numbers, so swapping either pair still
// compiles. A minimum has to cover what the implementation reads without a size test:
// function_groupby reads args[0] to args[2] directly, so its row starts at 3, while
// function_filter reads args[1] directly but tests args.size() before args[2], hence its 2 and 3.
std::vector<FunctionSpec> dynamic_function_specs() {
  // The braces hold two pointers to FunctionSpec, not two FunctionSpec values, so vector's
  // iterator-range constructor runs and copies the rows in table order. std::begin and std::end
  // take the length from the array type, so a row added to kRows is picked up with no count to
  // update. The row's function pointer must be declared in one of the two function headers
  // included above. RANDARRAY is the one row with kFlagVolatile, and its minimum of 0 allows a
  // call without arguments.
  return {std::begin(dynamic_rows::kRows), std::end(dynamic_rows::kRows)};
}

}  // namespace functions

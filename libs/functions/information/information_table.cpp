// The information, logical, web and cube rows.

#include <cstdint>
#include <iterator>
#include <vector>

#include "functions/function_entry.h"
#include "functions/information/conditional.h"
#include "functions/information/information_functions.h"
#include "functions/module_tables.h"
#include "functions/table_arg_kinds.h"

namespace functions {
namespace information_rows {

using enum FunctionCategory;

// name, kinds, signature, description, min, max, implementation, category, flags
constexpr FunctionSpec kRows[] = {
    {"ISBLANK", kKinds1, "ISBLANK(value)", "TRUE when the value refers to an empty cell.", 1, 1,
     function_isblank, Information, 0},
    {"ISERR", kKinds1, "ISERR(value)", "TRUE when the value is any error other than #N/A.", 1, 1,
     function_iserr, Information, 0},
    {"ISERROR", kKinds1, "ISERROR(value)", "TRUE when the value is any error.", 1, 1, function_iserror,
     Information, 0},
    {"ISNA", kKinds1, "ISNA(value)", "TRUE when the value is the #N/A error.", 1, 1, function_isna,
     Information, 0},
    {"ISNUMBER", kKinds1, "ISNUMBER(value)", "TRUE when the value is a number.", 1, 1, function_isnumber,
     Information, 0},
    {"ISTEXT", kKinds1, "ISTEXT(value)", "TRUE when the value is text.", 1, 1, function_istext, Information,
     0},
    {"ISNONTEXT", kKinds1, "ISNONTEXT(value)", "TRUE when the value is anything other than text.", 1, 1,
     function_isnontext, Information, 0},
    {"ISLOGICAL", kKinds1, "ISLOGICAL(value)", "TRUE when the value is TRUE or FALSE.", 1, 1,
     function_islogical, Information, 0},
    {"ISEVEN", kKinds1, "ISEVEN(number)", "TRUE when the integer part of a number is even.", 1, 1,
     function_iseven, Information, 0},
    {"ISODD", kKinds1, "ISODD(number)", "TRUE when the integer part of a number is odd.", 1, 1,
     function_isodd, Information, 0},
    {"TYPE", kKinds0, "TYPE(value)",
     "Returns a code for the kind of value: 1 number, 2 text, 4 logical, 16 error, 64 array.", 1, 1,
     function_type, Information, 0},
    {"ERROR.TYPE", kKinds1, "ERROR.TYPE(error_val)",
     "Returns the number identifying an error value, or #N/A if it is not an error.", 1, 1,
     function_error_type, Information, 0},
    {"NA", kKinds1, "NA()", "Returns the #N/A error value.", 0, 0, function_na, Information, 0},
    {"N", kKinds0, "N(value)", "Converts a value to a number: numbers stay, TRUE is 1, everything else is 0.",
     1, 1, function_n, Information, 0},
    {"INFO", kKinds1, "INFO(type_text)", "Returns information about the operating environment.", 1, 1,
     function_info, Information, 0},
    {"AND", kKinds0, "AND(logical1, [logical2], ...)", "TRUE when every argument is TRUE.", 1, kAny,
     function_and, Logical, 0},
    {"OR", kKinds0, "OR(logical1, [logical2], ...)", "TRUE when at least one argument is TRUE.", 1, kAny,
     function_or, Logical, 0},
    {"XOR", kKinds0, "XOR(logical1, [logical2], ...)", "TRUE when an odd number of arguments are TRUE.", 1,
     kAny, function_xor, Logical, 0},
    {"NOT", kKinds1, "NOT(logical)", "Reverses a logical value.", 1, 1, function_not, Logical, 0},
    {"TRUE", kKinds1, "TRUE()", "Returns the logical value TRUE.", 0, 0, function_true, Logical, 0},
    {"FALSE", kKinds1, "FALSE()", "Returns the logical value FALSE.", 0, 0, function_false, Logical, 0},
    {"IF", kKinds0, "IF(logical_test, [value_if_true], [value_if_false])",
     "Returns one value when a condition is TRUE and another when it is FALSE.", 2, 3, function_if, Logical,
     0},
    {"IFS", kKinds0, "IFS(logical_test1, value_if_true1, ...)",
     "Returns the value paired with the first condition that is TRUE.", 2, kAny, function_ifs, Logical, 0},
    {"IFERROR", kKinds0, "IFERROR(value, value_if_error)",
     "Returns a fallback when the value is an error, otherwise the value.", 2, 2, function_iferror, Logical,
     0},
    {"IFNA", kKinds0, "IFNA(value, value_if_na)",
     "Returns a fallback when the value is #N/A, otherwise the value.", 2, 2, function_ifna, Logical, 0},
    {"SWITCH", kKinds0, "SWITCH(expression, value1, result1, [default_or_value2, result2], ...)",
     "Compares an expression with a list of values and returns the result paired with the first match.", 3,
     kAny, function_switch, Logical, 0},
    {"CHOOSE", kKinds0, "CHOOSE(index_num, value1, [value2], ...)",
     "Picks a value from the list by its position.", 2, kAny, function_choose, Lookup, 0},
    {"HYPERLINK", kKinds1, "HYPERLINK(link_location, [friendly_name])",
     "Creates a link; the cell shows the friendly name, or the link itself.", 1, 2, function_hyperlink,
     Information, 0},
    {"ENCODEURL", kKinds1, "ENCODEURL(text)", "Percent-encodes text for use in a URL.", 1, 1,
     function_encodeurl, Web, 0},
    {"WEBSERVICE", kKinds1, "WEBSERVICE(url)",
     "Fetches data from a web service (not available; returns #VALUE!).", 1, 1, function_web_unavailable, Web,
     0},
    {"FILTERXML", kKinds1, "FILTERXML(xml, xpath)",
     "Extracts data from XML with an XPath (not available; returns #VALUE!).", 2, 2, function_web_unavailable,
     Web, 0},
    {"CUBEKPIMEMBER", kKinds0, "CUBEKPIMEMBER(connection, kpi_name, kpi_property, [caption])",
     "Returns a key performance indicator property from a cube (no cube connections; #N/A).", 3, 4,
     function_na, Cube, 0},
    {"CUBEMEMBER", kKinds0, "CUBEMEMBER(connection, member_expression, [caption])",
     "Returns a member or tuple from a cube (no cube connections; #N/A).", 2, 3, function_na, Cube, 0},
    {"CUBEMEMBERPROPERTY", kKinds0, "CUBEMEMBERPROPERTY(connection, member_expression, property)",
     "Returns a property of a cube member (no cube connections; #N/A).", 3, 3, function_na, Cube, 0},
    {"CUBERANKEDMEMBER", kKinds0, "CUBERANKEDMEMBER(connection, set_expression, rank, [caption])",
     "Returns the nth member of a cube set (no cube connections; #N/A).", 3, 4, function_na, Cube, 0},
    {"CUBESET", kKinds0, "CUBESET(connection, set_expression, [caption], [sort_order], [sort_by])",
     "Defines a set of cube members (no cube connections; #N/A).", 2, 5, function_na, Cube, 0},
    {"CUBESETCOUNT", kKinds0, "CUBESETCOUNT(set)",
     "Counts the items in a cube set (no cube connections; #N/A).", 1, 1, function_na, Cube, 0},
    {"CUBEVALUE", kKinds0, "CUBEVALUE(connection, [member_expression1], ...)",
     "Returns an aggregated value from a cube (no cube connections; #N/A).", 1, kAny, function_na, Cube, 0},
};

}  // namespace information_rows

// The rows fill FunctionSpec by position, so swapping neighbours of one type, such as the two
// argument limits or the signature and description, still compiles. The conditional rows take
// their arguments whole because lift_selected must see the arrays to decide on lifting; lifting
// them beforehand would split an array branch that a scalar test should return intact. All flags
// are 0, so ranges arrive in FunctionArg::value. Setting kFlagRangeViews on a row such as TYPE or
// IF would leave value Empty for a range, and function_type and lift_selected read nothing else.
std::vector<FunctionSpec> information_function_specs() {
  // The two pointers select vector's iterator-range constructor, since a pointer does not convert
  // to a FunctionSpec, and the rows are copied in table order. The copies are shallow: names,
  // signatures and descriptions are views of string literals and the kinds are a span over static
  // data, so they stay valid however long the vector or further copies of its rows live. A row
  // built from temporary strings would break that.
  return {std::begin(information_rows::kRows), std::end(information_rows::kRows)};
}

}  // namespace functions

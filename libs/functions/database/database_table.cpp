// The database rows.

#include <cstdint>
#include <iterator>
#include <vector>

#include "functions/database/database_functions.h"
#include "functions/function_entry.h"
#include "functions/module_tables.h"
#include "functions/table_arg_kinds.h"

namespace functions {
namespace database_rows {

using enum FunctionCategory;

// name, kinds, signature, description, min, max, implementation, category, flags
constexpr FunctionSpec kRows[] = {
    {"DSUM", kKinds0, "DSUM(database, field, criteria)",
     "Adds the numbers in a field of the records that meet the criteria.", 3, 3, function_dsum, Database, 0},
    {"DAVERAGE", kKinds0, "DAVERAGE(database, field, criteria)",
     "Averages the numbers in a field of the records that meet the criteria.", 3, 3, function_daverage,
     Database, 0},
    {"DCOUNT", kKinds0, "DCOUNT(database, [field], criteria)",
     "Counts numeric cells in a field of the matching records (or the matching records).", 3, 3,
     function_dcount, Database, 0},
    {"DCOUNTA", kKinds0, "DCOUNTA(database, [field], criteria)",
     "Counts non-blank cells in a field of the matching records (or the matching records).", 3, 3,
     function_dcounta, Database, 0},
    {"DGET", kKinds0, "DGET(database, field, criteria)",
     "Returns the field value of the single record that meets the criteria.", 3, 3, function_dget, Database,
     0},
    {"DMAX", kKinds0, "DMAX(database, field, criteria)", "Largest number in a field of the matching records.",
     3, 3, function_dmax, Database, 0},
    {"DMIN", kKinds0, "DMIN(database, field, criteria)",
     "Smallest number in a field of the matching records.", 3, 3, function_dmin, Database, 0},
    {"DPRODUCT", kKinds0, "DPRODUCT(database, field, criteria)",
     "Multiplies the numbers in a field of the matching records.", 3, 3, function_dproduct, Database, 0},
    {"DSTDEV", kKinds0, "DSTDEV(database, field, criteria)",
     "Sample standard deviation of a field over the matching records.", 3, 3, function_dstdev, Database, 0},
    {"DSTDEVP", kKinds0, "DSTDEVP(database, field, criteria)",
     "Population standard deviation of a field over the matching records.", 3, 3, function_dstdevp, Database,
     0},
    {"DVAR", kKinds0, "DVAR(database, field, criteria)",
     "Sample variance of a field over the matching records.", 3, 3, function_dvar, Database, 0},
    {"DVARP", kKinds0, "DVARP(database, field, criteria)",
     "Population variance of a field over the matching records.", 3, 3, function_dvarp, Database, 0},
};

}  // namespace database_rows

// Copies the constant table into a new vector on each call, in table order, so a caller may change
// or move its copy without touching kRows. Taking both ends of the array means a new row is picked
// up with no count to update. Each row sets both the minimum and the maximum to three arguments,
// including DCOUNT and DCOUNTA, whose signatures put the field in brackets: leaving the field out
// there means an empty second argument, not a shorter list, and resolve_field turns that blank
// into "no field".
std::vector<FunctionSpec> database_function_specs() {
  return {std::begin(database_rows::kRows), std::end(database_rows::kRows)};
}

}  // namespace functions

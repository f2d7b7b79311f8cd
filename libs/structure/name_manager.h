#pragma once

// The rows of the Name Manager: every visible name with its current value.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/workbook.h"

namespace structure {

// {name, refersTo, scope, value, comment} per name not hidden, in list order.
// A sheet-level name is evaluated at A1 of its sheet, a workbook-level one at
// A1 of the active sheet.
std::vector<nlohmann::json> name_manager_entries(const model::Workbook& wb);

// The name's value as a person reads it, where the rows above give it to a
// program: a name of one cell shows that cell as the grid does ("$300,000",
// "1/1/2027", nothing for an empty cell); a range or an array shows its
// values as an array constant ("{88;45;12.9}"); any other value shows as a
// cell in the General format would ("0.065", "#CIRC!").
std::string name_value_text(const model::Workbook& wb, const model::DefinedName& name);

// The first defined name that the Name Manager lists under `name` and
// `scope` (a sheet's name or "Workbook"), or null.
const model::DefinedName* name_manager_name(const model::Workbook& wb, std::string_view name,
                                            std::string_view scope);

}  // namespace structure

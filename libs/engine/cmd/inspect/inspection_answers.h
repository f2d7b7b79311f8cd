#pragma once

// The JSON answers of commands that describe workbook objects and change
// nothing: the summary of one sheet, and the entries of the table, defined
// name and script lists. Objects list their keys in byte order.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "model/table.h"
#include "model/workbook.h"

namespace engine {

// {"autofilter", "cells", "charts", "comments", "conditionalFormats",
//  "freeze", "images", "merges", "name", "protected", "shapes", "tabColor",
//  "tables", "usedRange", "validations", "visibility", "zoom"}.
nlohmann::json sheet_summary_json(const model::Workbook& wb, const model::Sheet& sheet);

// The sheet's tab colour as "#RRGGBB", theme colours resolved with their
// tint; null for none or the automatic colour.
nlohmann::json tab_color_json(const model::Workbook& wb, const model::Sheet& sheet);

// {"name", "range", "rows", "sheet"}: "rows" counts the range's rows less
// the header row, never below 0.
nlohmann::json table_list_entry_json(const model::Sheet& sheet, const model::Table& table);
// Every table of the workbook: sheets in order, each sheet's tables in order.
nlohmann::json table_list_json(const model::Workbook& wb);

// {"comment", "name", "refersTo", "scope", "value"}: the value is the
// formula evaluated on the name's sheet (the active sheet for a workbook
// name) at A1; a scope that is no sheet of the workbook reads "Workbook".
nlohmann::json name_manager_entry_json(const model::Workbook& wb, const model::DefinedName& name);
// Every defined name in stored order, hidden ones left out.
nlohmann::json name_manager_list_json(const model::Workbook& wb);

// {"name", "steps"}: steps is the length of a stored JSON array, else 0.
nlohmann::json script_list_entry_json(std::string_view name, const nlohmann::json& script);
// One entry per script of the store (a JSON object keyed by script name), in
// byte order of the names; an empty list for any other value.
nlohmann::json script_list_json(const nlohmann::json& store);

}  // namespace engine

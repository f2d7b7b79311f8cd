#pragma once

// The file names the table in every structured reference; a formula in a
// table reads its own table's references in the short form typed there
// ("[@Y]" rather than "TabB[[#This Row],[Y]]").

#include <optional>
#include <string>
#include <string_view>

#include "formula/expr.h"
#include "model/sheet.h"
#include "model/table.h"

namespace xlsx {

// `tree` with the references that name `table` naming none; none when no
// reference names it. A whole-table reference keeps its name.
std::optional<formula::Expr> without_home_table_name(const formula::Expr& tree, std::string_view table);

// The same for model formula text; the text itself when nothing changes.
std::string formula_text_without_home_table_name(const std::string& text, std::string_view table);

// Applies that to the table's column and totals formulas.
void shorten_home_table_references(model::Table& table);
// Applies that to every formula cell inside a table of the sheet.
void shorten_home_table_references(model::Sheet& sheet);

}  // namespace xlsx

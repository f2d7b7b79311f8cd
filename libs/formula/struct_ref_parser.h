#pragma once

// Reads the bracket text of a structured (table) reference, such as the
// '[#Headers],[Qty]:[Price]' of 'Sales[[#Headers],[Qty]:[Price]]'. Only the
// form is checked; whether the table and its columns exist is decided when
// the formula is evaluated.

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "formula/expr.h"

namespace formula {

// `table` is empty when the brackets stand alone ('[@Qty]' inside a table).
core::Result<StructRef> parse_structured_reference(std::string_view table, std::string_view bracket_text);

// "#All", "#Data", "#Headers", "#Totals", "#This Row": trimmed, ASCII case
// ignored.
std::optional<StructItem> structured_item_code(std::string_view text);

// A column name as written inside brackets: an apostrophe makes the next
// character literal; an unescaped "[" or "]" is an error.
core::Result<std::string> unescape_table_column(std::string_view text);

}  // namespace formula

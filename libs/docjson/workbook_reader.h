#pragma once

// The records that hang directly from a workbook, read back from document
// text: the theme, calculation settings, document properties and defined
// names.

#include <string_view>

#include "core/result.h"
#include "docjson/text_reader.h"
#include "model/theme.h"
#include "model/workbook.h"

namespace docjson {

bool theme_deserialize(TextReader& r, model::Theme& out);
bool calc_settings_deserialize(TextReader& r, model::CalcSettings& out);
bool doc_props_deserialize(TextReader& r, model::DocProps& out);
bool defined_name_deserialize(TextReader& r, model::DefinedName& out);
bool workbook_deserialize(TextReader& r, model::Workbook& out);

// A whole document: the workbook, or the first error with its line and
// column. What the document's records only imply is checked here: style
// indexes within the style table, names scoped to sheets that exist, sheet
// names the model accepts.
core::Result<model::Workbook> workbook_from_json(std::string_view text);

}  // namespace docjson

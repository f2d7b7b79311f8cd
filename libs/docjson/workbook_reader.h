#pragma once

// The records that hang directly from a workbook, read back from document
// text: the theme, calculation settings, document properties and defined
// names.

#include "docjson/text_reader.h"
#include "model/theme.h"
#include "model/workbook.h"

namespace docjson {

bool theme_deserialize(TextReader& r, model::Theme& out);
bool calc_settings_deserialize(TextReader& r, model::CalcSettings& out);
bool doc_props_deserialize(TextReader& r, model::DocProps& out);
bool defined_name_deserialize(TextReader& r, model::DefinedName& out);

}  // namespace docjson

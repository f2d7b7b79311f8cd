#pragma once

// Cell styles read back from document text: colours, fonts, fills, borders,
// alignment, protection and the workbook's style table.

#include "docjson/text_reader.h"
#include "model/color.h"
#include "model/style.h"
#include "model/style_table.h"

namespace docjson {

bool color_deserialize(TextReader& r, model::Color& out);
bool style_deserialize(TextReader& r, model::Style& out);
// A table without styles gets the default style, which every cell without
// a style of its own refers to.
bool style_table_deserialize(TextReader& r, model::StyleTable& out);

}  // namespace docjson

#pragma once

// Pivot tables read back from document text. Every field may be left out and
// then takes the value a new pivot table has.

#include "docjson/text_reader.h"
#include "model/pivot.h"

namespace docjson {

bool pivot_table_deserialize(TextReader& r, model::PivotTable& out);

}  // namespace docjson

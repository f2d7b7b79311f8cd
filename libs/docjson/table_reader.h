#pragma once

// Tables, autofilters, filter criteria and slicers read back from document
// text.

#include "docjson/text_reader.h"
#include "model/drawing.h"
#include "model/table.h"

namespace docjson {

bool anchor_deserialize(TextReader& r, model::Anchor& out);
bool filter_criterion_deserialize(TextReader& r, model::FilterCriterion& out);
// [[column, criterion], ...].
bool column_filter_list_deserialize(TextReader& r, std::vector<model::ColumnFilter>& out);
bool table_deserialize(TextReader& r, model::Table& out);
bool auto_filter_deserialize(TextReader& r, model::AutoFilter& out);
bool slicer_deserialize(TextReader& r, model::Slicer& out);

}  // namespace docjson

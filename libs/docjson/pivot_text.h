/*
 * Declares one writer per pivot record type; pivot_table_serialize calls the other four for its
 * lists, and each writes a whole object to the writer its caller owns.
 */
#pragma once

// Pivot table definitions written as native document text.

#include "core/json_writer.h"
#include "model/pivot.h"

namespace docjson {

void pivot_table_serialize(const model::PivotTable& pivot, core::JsonWriter& w);
void pivot_field_serialize(const model::PivotField& field, core::JsonWriter& w);
void pivot_value_serialize(const model::PivotValue& value, core::JsonWriter& w);
void pivot_filter_serialize(const model::PivotFilter& filter, core::JsonWriter& w);
void pivot_calc_field_serialize(const model::PivotCalcField& field, core::JsonWriter& w);

}  // namespace docjson

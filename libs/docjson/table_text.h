#pragma once

// Tables, filters and slicers written as native document text.

#include <span>

#include "core/json_writer.h"
#include "model/table.h"

namespace docjson {

void table_serialize(const model::Table& table, core::JsonWriter& w);
void table_column_serialize(const model::TableColumn& column, core::JsonWriter& w);
void xml_column_pr_serialize(const model::XmlColumnPr& xml, core::JsonWriter& w);
void auto_filter_serialize(const model::AutoFilter& filter, core::JsonWriter& w);
void slicer_serialize(const model::Slicer& slicer, core::JsonWriter& w);
// The one-member object of the criterion's variant.
void filter_criterion_serialize(const model::FilterCriterion& criterion, core::JsonWriter& w);
// [[column offset, criterion], ...] in list order.
void column_filter_list_serialize(std::span<const model::ColumnFilter> filters, core::JsonWriter& w);

}  // namespace docjson

#pragma once

// Floating objects and cell annotations written as native document text:
// charts with their series and trendlines, pictures, shapes, sparklines,
// comments, hyperlinks and the anchor that places a floating object.

#include <map>
#include <string_view>

#include "core/cell_ref.h"
#include "core/json_writer.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/drawing.h"

namespace docjson {

void anchor_serialize(const model::Anchor& anchor, core::JsonWriter& w);
void chart_serialize(const model::Chart& chart, core::JsonWriter& w);
void series_serialize(const model::Series& series, core::JsonWriter& w);
void trendline_serialize(const model::Trendline& trendline, core::JsonWriter& w);
// "Linear", or {"Polynomial": order}, {"MovingAverage": period}.
void trend_kind_serialize(const model::TrendKind& kind, core::JsonWriter& w);
void label_parts_serialize(const model::LabelParts& parts, core::JsonWriter& w);
void image_serialize(const model::Image& image, core::JsonWriter& w);
void shape_serialize(const model::Shape& shape, core::JsonWriter& w);
void shape_format_serialize(const model::ShapeFormat& format, core::JsonWriter& w);
void sparkline_serialize(const model::Sparkline& sparkline, core::JsonWriter& w);
// "dates" only when there are any.
void comment_serialize(const model::Comment& comment, core::JsonWriter& w);
void hyperlink_serialize(const model::Hyperlink& link, core::JsonWriter& w);

// One entry of a map keyed by cell: the cell's A1 text as the key.
void serialize_comment_map_entry(core::JsonWriter& w, std::string_view a1, const model::Comment& comment);
void serialize_hyperlink_map_entry(core::JsonWriter& w, std::string_view a1, const model::Hyperlink& link);
// The whole map as an object, entries by row, then column ("B1" before "A2").
void write_comment_map(core::JsonWriter& w, const std::map<core::CellRef, model::Comment>& comments);
void write_hyperlink_map(core::JsonWriter& w, const std::map<core::CellRef, model::Hyperlink>& links);

}  // namespace docjson

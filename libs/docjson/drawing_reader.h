#pragma once

// Charts, pictures, shapes, sparklines, comments and hyperlinks read back
// from document text.

#include <map>

#include "core/cell_ref.h"
#include "docjson/text_reader.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/drawing.h"

namespace docjson {

bool chart_deserialize(TextReader& r, model::Chart& out);
bool image_deserialize(TextReader& r, model::Image& out);
bool shape_deserialize(TextReader& r, model::Shape& out);
bool sparkline_deserialize(TextReader& r, model::Sparkline& out);
bool comment_deserialize(TextReader& r, model::Comment& out);
bool hyperlink_deserialize(TextReader& r, model::Hyperlink& out);
// Objects keyed by A1 text. Where two keys name one cell, the key that sorts
// last wins.
bool comment_map_deserialize(TextReader& r, std::map<core::CellRef, model::Comment>& out);
bool hyperlink_map_deserialize(TextReader& r, std::map<core::CellRef, model::Hyperlink>& out);

}  // namespace docjson

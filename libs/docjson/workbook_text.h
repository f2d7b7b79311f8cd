#pragma once

// A whole workbook written as one native JSON document: the sheets, defined
// names, style table, theme, date system, calculation settings, properties,
// protection, custom lists, named cell styles, macro project and the CSV
// delimiter remembered from an import. Runtime state (kept package content,
// the source path, cells awaiting their first calculation, spill maps, parsed
// formula trees, the style index) is never written.

#include <cstddef>
#include <string>

#include "core/json_writer.h"
#include "core/result.h"
#include "docjson/cell_text.h"
#include "model/workbook.h"

namespace docjson {

// Writes the document into the writer's buffer: "{" first and "\n}" last,
// nothing after it. Fails, leaving a partial buffer to be dropped, once the
// text passes `max_bytes`.
core::Result<void> workbook_serialize(const model::Workbook& workbook, core::JsonWriter& w,
                                      size_t max_bytes = kMaxDocumentBytes);

// The document's bytes, or the error that stopped it. The buffer is reserved
// from an estimate of the size, so it seldom has to grow.
core::Result<std::string> workbook_document(const model::Workbook& workbook,
                                            size_t max_bytes = kMaxDocumentBytes);

void defined_name_serialize(const model::DefinedName& name, core::JsonWriter& w);
void theme_serialize(const model::Theme& theme, core::JsonWriter& w);
void calc_settings_serialize(const model::CalcSettings& calc, core::JsonWriter& w);
void doc_props_serialize(const model::DocProps& props, core::JsonWriter& w);

}  // namespace docjson

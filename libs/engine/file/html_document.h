#pragma once

// One sheet as a web page: a table of the used range with each cell's text
// as the grid shows it and its font, fill and alignment as inline styles.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/engine_error.h"
#include "model/workbook.h"

namespace engine {

// A web page past this many rows is refused: browsers give up long before.
inline constexpr uint64_t kHtmlDocumentMaxRows = 100'001;
// And past this many bytes, so that a wide used range cannot exhaust memory.
inline constexpr uint64_t kHtmlDocumentMaxBytes = 536'870'912;

// Empty text for a sheet index past the sheets. Hidden rows are left out; a
// merged area becomes one cell spanning its full size. Fails on a used range
// of more than kHtmlDocumentMaxRows rows or a page past `max_bytes`.
Outcome<std::string> write_html_document(const model::Workbook& wb, size_t sheet_index,
                                         uint64_t max_bytes = kHtmlDocumentMaxBytes);

}  // namespace engine

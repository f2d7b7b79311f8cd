#pragma once

// Worksheet elements that follow the cell data and guard or describe cells:
// sheet protection, editable ranges, merges, conditional formats, data
// validations and hyperlinks. Each appends nothing when it has nothing to
// write.

#include <string>
#include <string_view>
#include <vector>

#include "model/sheet.h"
#include "model/table.h"
#include "model/style.h"
#include "package/notices.h"
#include "xlsx/package_names.h"

namespace package {
struct RelationshipList;
}  // namespace package

namespace xlsx {

void write_sheet_protection(std::string& out, const model::Sheet& sheet);
void write_protected_ranges(std::string& out, const model::Sheet& sheet);
// The sheet's own filter, unless its range shares a cell with a table's
// (a table carries its filter in its own part).
const model::AutoFilter* written_sheet_auto_filter(const model::Sheet& sheet);
void write_sheet_auto_filter(std::string& out, const model::Sheet& sheet, std::vector<model::Style>& dxfs);
// Merges of a single cell are dropped.
void write_merge_cells(std::string& out, const model::Sheet& sheet);
// One block per format, with the priorities of cond_format_priorities.
// Rule values the format cannot hold are replaced, each with a notice.
void write_conditional_formats(std::string& out, const model::Sheet& sheet, std::vector<model::Style>& dxfs,
                               NoticeList& notices);
void write_data_validations(std::string& out, const model::Sheet& sheet);
// External targets add a hyperlink relationship to `rels`, in cell order.
void write_hyperlinks(std::string& out, const model::Sheet& sheet, RelationshipList& rels);

// A validation source in the file's form: trimmed; a quoted list kept as
// written, anything else without one leading "=" in the file's formula form;
// text-escaped.
std::string validation_formula_text(std::string_view text);

// Whether a hyperlink target leads outside the workbook: it holds "://", or
// starts with "mailto:" or "file:" (any case) or with two backslashes.
bool hyperlink_target_is_external(std::string_view target);

}  // namespace xlsx

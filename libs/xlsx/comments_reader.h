#pragma once

// Notes and threaded comments of a worksheet, from the parts its
// relationships lead to: legacy comments parts (notes), threaded comments
// parts with their replies, and the VML drawing, from which only whether a
// note is shown is taken.

#include <string_view>

#include "package/xlsx_error.h"
#include "xlsx/package_names.h"

namespace model {
struct Sheet;
}

namespace package {
struct XmlElement;
}  // namespace package

namespace xlsx {

struct ImportContext;

// Each stores its comments by cell, replacing what the cell had. Only a
// too-large part is an error; a missing or damaged one is a notice.
XlsxStatus read_comments_part(std::string_view target, ImportContext& ctx, model::Sheet& sheet);
XlsxStatus read_threaded_comments_part(std::string_view target, ImportContext& ctx, model::Sheet& sheet);

// Marks the notes whose VML shape says "Visible" as shown; threaded comments
// are left alone.
void apply_note_visibility(const XmlElement& vml_root, model::Sheet& sheet);

}  // namespace xlsx

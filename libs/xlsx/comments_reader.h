#pragma once

// Notes and threaded comments of a worksheet, from the parts its
// relationships lead to: legacy comments parts (notes), threaded comments
// parts with their replies, and the VML drawing, from which only whether a
// note is shown is taken.

#include <string>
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

// The text the model holds of a note's "text" element: its plain text
// without the author's name the producer may have put first.
std::string note_text(const XmlElement& text, const std::string& author);

// The kept piece of a note read with formatted runs, which the model does
// not hold: "<note author=...><text>runs</text></note>".
inline constexpr std::string_view kKeptNoteRunsPiece = "noteRuns";

// Marks the notes whose VML shape says "Visible" as shown; threaded comments
// are left alone.
void apply_note_visibility(const XmlElement& vml_root, model::Sheet& sheet);

}  // namespace xlsx

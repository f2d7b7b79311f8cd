#pragma once

// The workbook's shared strings part, read as a stream: each string item
// becomes one shared text the moment it is complete, so a part of millions
// of items never sits in memory as a tree. A part damaged part-way keeps the
// items read before the damage.

#include <string_view>
#include <vector>

#include "core/shared_text.h"
#include "package/package.h"
#include "package/xlsx_error.h"
#include "xlsx/package_names.h"

namespace package {
struct XmlElement;
}  // namespace package

namespace xlsx {

struct ImportContext;

// The largest shared strings part read.
inline constexpr uint64_t kMaxSharedStringsBytes = 536'870'912;

// Parses a shared strings part into `list`; an XML error stops the parse and
// is returned, the items completed before it stay in the list.
XlsxStatus parse_shared_strings(std::string_view bytes, std::vector<core::SharedText>& list);

// An item read with formatted runs: its plain text and the inside of its
// "si" element as written (runs, phonetic runs and their properties).
struct RichItem {
  core::SharedText text;
  std::string inner_xml;
};
// Gives the phonetic settings ("phoneticPr") inside a kept item the font
// number `renumber` makes of theirs: they name their font by its place in
// the styles part, which a save numbers anew. Settings without a number
// are left as they are.
void renumber_phonetic_fonts(std::string& inner, const std::function<uint32_t(uint32_t)>& renumber);

// The same, keeping every item with runs or phonetic guides in `rich` as well.
XlsxStatus parse_shared_strings(std::string_view bytes, std::vector<core::SharedText>& list,
                                std::vector<RichItem>& rich);

// Fills the context's shared strings from the workbook's "sharedStrings"
// relationship. Only an unreadable part (a damaged zip entry, or one over the
// cap) is an error; an absent or damaged part gives a notice.
XlsxStatus read_shared_strings(ImportContext& context, const std::vector<Relationship>& workbook_rels);

}  // namespace xlsx

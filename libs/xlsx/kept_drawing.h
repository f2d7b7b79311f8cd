#pragma once

// A drawing kept from the package that was read, written back for its sheet:
// unchanged when nothing touched it, with its anchors moved when rows or
// columns were inserted or deleted since, and joined by the pictures, charts
// and shapes the model holds for the sheet (a sheet has one drawing part).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/passthrough.h"
#include "xlsx/passthrough_write.h"
#include "xlsx/save_package.h"

namespace model {
struct Workbook;
}

namespace xlsx {

// The drawing text with the cell anchors of its objects moved by the line
// changes in order: an object that moves and sizes with its cells moves both
// corners, one that only moves keeps its size, an absolute one stays. None
// when no anchor moved or the text is not well-formed.
std::optional<std::string> shift_drawing_anchors(std::string_view drawing,
                                                 std::span<const model::KeptLineChange> changes);

// The kept drawing with the anchors of `generated` (a drawing part the writer
// made) added at its end, each carrying the namespace declarations of its
// root. `renamed` maps the generated text's relationship ids to the ids they
// take next to the kept drawing's own; none when either text is damaged.
std::optional<std::string> merge_drawing_anchors(std::string_view kept, std::string_view generated,
                                                 const RelIdMap& renamed);

// The relationship ids the kept drawing goes on using once the anchors of
// charts that were changed, moved or deleted leave it; none when its text
// cannot be read (it is then written with every relationship).
std::optional<std::vector<std::string>> kept_drawing_rel_ids(const model::Sheet& sheet,
                                                             const Passthrough& record,
                                                             const KeptPart& drawing);

// The worksheet's "drawing" element, with every part behind it added: the
// kept drawing, the model's objects, or both in one part. Empty when the
// sheet has neither.
std::string write_sheet_drawing(const model::Workbook& workbook, size_t sheet_index, PackageWriter& package,
                                RelationshipList& sheet_relationships, const SheetKeptContext& kept);

}  // namespace xlsx

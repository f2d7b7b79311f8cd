#pragma once

// Names as a file writes them, made fit for the model: sheet names cleaned
// and made unique, and the print area and print titles kept as defined-name
// text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/cell_ref.h"
#include "model/workbook.h"

namespace xlsx {

inline constexpr size_t kMaxSheetNameChars = 31;

// The first `count` characters, counted by their lead bytes as the sheet
// name limits count them.
std::string_view leading_chars(std::string_view text, size_t count);

// The sheet names a reader has given so far, ASCII case ignored, so that
// making one more unique costs the same however many sheets came before,
// and however many of them share a name.
class SheetNameIndex {
 public:
  SheetNameIndex() = default;
  // The names of the workbook's sheets.
  explicit SheetNameIndex(const model::Workbook& wb);

  bool contains(std::string_view name) const;
  void add(std::string_view name);
  // "Sheet{n}" with the least n that no name of the index takes, as
  // model::unique_sheet_name gives for a workbook of these names.
  std::string unused_default_name();

 private:
  friend std::string import_sheet_name(SheetNameIndex&, std::string_view, size_t);
  std::unordered_set<std::string> lowered_;
  // Per lowered stem, the k below which every "{stem} (k)" is taken: names
  // are only ever added, so the search for a free k resumes there.
  std::unordered_map<std::string, size_t> first_unknown_suffix_;
  size_t first_unknown_default_ = 1;
};

// The written name without * / : ? [ \ ], at most 31 characters; "Sheet{p+1}"
// when that is blank; "{first 25 characters} (k)" with the first free k from
// 2 while it equals a name of the index. The caller adds the name it keeps.
std::string import_sheet_name(SheetNameIndex& taken, std::string_view written, size_t position);

// The first comma-separated part of the text, cut after its last "!" and
// stripped of "$", as an A1 range; none when that is empty or no range.
std::optional<core::RangeRef> print_area_from_name_text(std::string_view text);

using LineSpan = std::pair<uint32_t, uint32_t>;  // first and last, from 0
struct PrintTitles {
  std::optional<LineSpan> rows;
  std::optional<LineSpan> cols;
};
// Row spans ("$1:$2") and column spans ("$A:$B") of the comma-separated
// parts; a later part of a kind replaces an earlier one, others are ignored.
PrintTitles print_titles_from_name_text(std::string_view text);

}  // namespace xlsx

#include "core/cell_error.h"

#include "core/ascii.h"

namespace core {

namespace {

constexpr std::string_view kDisplayTexts[kCellErrorCount] = {
    "#NULL!", "#DIV/0!",       "#VALUE!", "#REF!",  "#NAME?", "#NUM!",
    "#N/A",   "#GETTING_DATA", "#SPILL!", "#CALC!", "#CIRC!",
};

// Type numbers skip 10..13 between #SPILL! and #CALC!.
constexpr int kTypeNumbers[kCellErrorCount] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15};

}  // namespace

std::string_view error_display_text(CellError e) {
  auto i = static_cast<size_t>(e);
  return i < kCellErrorCount ? kDisplayTexts[i] : std::string_view();
}

int error_type_number(CellError e) {
  auto i = static_cast<size_t>(e);
  return i < kCellErrorCount ? kTypeNumbers[i] : 0;
}

std::optional<CellError> parse_error_name(std::string_view text) {
  if (text.empty() || text[0] != '#') return std::nullopt;
  for (int i = 0; i < kCellErrorCount; ++i)
    if (ascii_iequals(text, kDisplayTexts[i])) return static_cast<CellError>(i);
  return std::nullopt;
}

}  // namespace core

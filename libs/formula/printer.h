#pragma once

// Formula text from a tree: the one producer of formula text in the system.
// Output has no leading "=". Nothing is added that the tree does not hold:
// grouping comes only from Paren nodes and no spaces are inserted.

#include <cstdint>
#include <string>
#include <string_view>

#include "formula/expr.h"

namespace formula {

// How references print. In R1C1 mode relative offsets are measured from the
// base cell; A1 ignores it.
struct PrintContext {
  bool r1c1 = false;
  uint32_t base_row = 0;
  uint32_t base_col = 0;
  // References print moved by these offsets, as shift_formula_references
  // moves them, so that a filled copy's text needs no copy of its tree. One
  // that would leave the sheet prints as #REF! (the error the moved tree
  // holds there).
  int64_t row_shift = 0;
  int64_t col_shift = 0;
  // When set, told whether any moved reference left the sheet, which saves
  // a caller a walk of its own to find out.
  bool* moved_off_sheet = nullptr;
};

// Appends the text of the tree to `out`. Never fails.
void print_formula(std::string& out, const Expr& tree, const PrintContext& ctx = {});
// The tree's A1 text.
std::string print_formula_string(const Expr& tree);

// The name as it must be written before "!": unchanged when it needs no
// quoting, else wrapped in "'" with inner "'" doubled.
std::string quote_sheet_name(std::string_view name);
bool sheet_name_needs_quoting(std::string_view name);

// A structured reference; `allow_at` permits the "@" shorthand for #This Row.
std::string print_structured_ref(const StructRef& sref, bool allow_at);

// The pieces print_formula builds on, appending to `out` so that callers
// assembling longer texts make no temporaries. A reference carries its sheet
// prefix; `separator` goes between the two ends of a range (":" or a trim
// operator). In R1C1 form offsets are measured from the base cell.
void append_reference_a1(std::string& out, const Reference& ref, std::string_view separator);
void append_reference_a1(std::string& out, const SheetSpec& sheet, const Area& area, std::string_view separator);
void append_reference_r1c1(std::string& out, const Reference& ref, uint32_t base_row, uint32_t base_col,
                           std::string_view separator);
void append_reference_r1c1(std::string& out, const SheetSpec& sheet, const Area& area, uint32_t base_row,
                           uint32_t base_col, std::string_view separator);
void append_sheet_prefix(std::string& out, const SheetSpec& sheet);
void append_quoted_sheet_name(std::string& out, std::string_view name);
void append_structured_ref(std::string& out, const StructRef& sref, bool allow_at);
// A column name as written inside brackets: "'" doubled, then "[", "]" and
// "#" each preceded by "'".
void append_escaped_table_column(std::string& out, std::string_view name);

}  // namespace formula

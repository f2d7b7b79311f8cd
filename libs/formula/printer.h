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

// One reference, sheet prefix included; `separator` goes between the two
// ends of a range (":" or a trim operator).
std::string print_reference_a1(const Reference& ref, std::string_view separator = ":");
std::string print_reference_r1c1(const Reference& ref, uint32_t base_row, uint32_t base_col,
                                 std::string_view separator = ":");
// One cell address without sheet prefix.
std::string print_cell_a1(const CellAddr& cell);
std::string print_cell_r1c1(const CellAddr& cell, uint32_t base_row, uint32_t base_col);
// One row part (letter 'R') or column part (letter 'C') of R1C1 text.
std::string r1c1_component(char letter, uint32_t index, bool absolute, uint32_t base);

// The sheet prefix with its "!", or the empty text when there is no sheet part.
std::string print_sheet_prefix(const SheetSpec& sheet);
// The name as it must be written before "!": unchanged when it needs no
// quoting, else wrapped in "'" with inner "'" doubled.
std::string quote_sheet_name(std::string_view name);
bool sheet_name_needs_quoting(std::string_view name);

// A structured reference; `allow_at` permits the "@" shorthand for #This Row.
std::string print_structured_ref(const StructRef& sref, bool allow_at);
std::string print_structured_ref_plain(const StructRef& sref);
// A column name as written inside brackets: "'" doubled, then "[", "]" and
// "#" each preceded by "'".
std::string escape_table_column(std::string_view name);

// Appending forms of the above; print_formula builds on these, and callers
// that assemble longer texts can use them to avoid temporaries.
void append_reference_a1(std::string& out, const Reference& ref, std::string_view separator);
void append_reference_a1(std::string& out, const SheetSpec& sheet, const Area& area, std::string_view separator);
void append_reference_r1c1(std::string& out, const Reference& ref, uint32_t base_row, uint32_t base_col,
                           std::string_view separator);
void append_reference_r1c1(std::string& out, const SheetSpec& sheet, const Area& area, uint32_t base_row,
                           uint32_t base_col, std::string_view separator);
void append_cell_a1(std::string& out, const CellAddr& cell);
void append_cell_r1c1(std::string& out, const CellAddr& cell, uint32_t base_row, uint32_t base_col);
void append_r1c1_component(std::string& out, char letter, uint32_t index, bool absolute, uint32_t base);
void append_sheet_prefix(std::string& out, const SheetSpec& sheet);
void append_quoted_sheet_name(std::string& out, std::string_view name);
void append_structured_ref(std::string& out, const StructRef& sref, bool allow_at);
void append_escaped_table_column(std::string& out, std::string_view name);

}  // namespace formula

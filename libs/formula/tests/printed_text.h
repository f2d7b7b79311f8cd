#pragma once

// Pieces of formula text as whole texts, so a test can compare one in a
// single expression: the printer's appending forms, and the reference
// writers they are built on.

#include <string>
#include <string_view>

#include "formula/printer.h"
#include "formula/reference_writer.h"

namespace formula::testing {

inline std::string print_reference_a1(const Reference& ref, std::string_view separator = ":") {
  std::string out;
  append_reference_a1(out, ref, separator);
  return out;
}
inline std::string print_reference_r1c1(const Reference& ref, uint32_t base_row, uint32_t base_col,
                                        std::string_view separator = ":") {
  std::string out;
  append_reference_r1c1(out, ref, base_row, base_col, separator);
  return out;
}
inline std::string print_cell_a1(const CellAddr& cell) {
  char buf[detail::kCellTextMax];
  return std::string(buf, detail::write_cell_a1(cell, buf));
}
inline std::string print_cell_r1c1(const CellAddr& cell, uint32_t base_row, uint32_t base_col) {
  char buf[2 * detail::kComponentTextMax];
  return std::string(buf, detail::write_cell_r1c1(cell, base_row, base_col, buf));
}
inline std::string r1c1_component(char letter, uint32_t index, bool absolute, uint32_t base) {
  char buf[detail::kComponentTextMax];
  return std::string(buf, detail::write_component(letter, index, absolute, base, buf));
}
inline std::string print_sheet_prefix(const SheetSpec& sheet) {
  std::string out;
  append_sheet_prefix(out, sheet);
  return out;
}
inline std::string escape_table_column(std::string_view name) {
  std::string out;
  append_escaped_table_column(out, name);
  return out;
}

}  // namespace formula::testing

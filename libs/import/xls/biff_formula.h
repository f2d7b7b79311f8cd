#pragma once

// Formula token bytes of legacy binary workbooks decoded into formula
// trees. Anything that cannot be represented stops the decoding with one
// short phrase naming what the formula uses.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/cell_error.h"
#include "formula/expr.h"

namespace imports {

struct BiffLink {
  bool own_workbook = false;
  bool add_in = false;
  std::vector<std::string> external_names;
};

struct ExternSheet {
  uint16_t link = 0;
  int16_t first = 0;
  int16_t last = 0;
};

// The workbook's link tables, read by the decoder.
struct FormulaLinks {
  std::vector<std::string> sheet_names;    // every sheet kind, in record order
  std::vector<std::string> defined_names;  // one per NAME record
  std::vector<uint8_t> name_failed;        // 1 where that name's own formula failed
  std::vector<uint8_t> name_single;        // 1 where it gives one value (a cell or a constant)
  std::vector<BiffLink> links;
  std::vector<ExternSheet> extern_sheets;
};

// Mode 2 decodes a defined name's formula; any other a cell formula (1 for
// a shared formula decoded at the referring cell).
inline constexpr uint8_t kBiffNameMode = 2;

struct BiffFormulaFailure {
  std::string phrase;
};
using BiffFormulaResult = std::variant<formula::Expr, BiffFormulaFailure>;

// With `intersect` (a cell formula that is not an array formula), an operand
// that may give more than one value is written with "@" where its token's
// class asks for one value, as the formula was evaluated; an IF or CHOOSE
// of that class takes one value of its condition or index.
BiffFormulaResult decode_biff_formula(std::string_view tokens, std::string_view extra, uint32_t base_row,
                                      uint32_t base_col, uint8_t mode, bool intersect,
                                      const FormulaLinks& links);

// The error of a cell error byte; none for a byte that names no error.
std::optional<core::CellError> biff_error_code(uint8_t byte);
// The same, with #N/A for an unknown byte.
core::CellError biff_error_value(uint8_t byte);

// Without a leading "_xlfn." or "_xlws.", ASCII letters upper-cased.
std::string normalize_function_name(std::string_view name);

struct BiffFunction {
  uint16_t number;
  const char* name;
  int8_t fixed_args;  // kVariable for a variable count
};
inline constexpr int8_t kVariable = -1;
const BiffFunction* lookup_biff_function(uint16_t number);

}  // namespace imports

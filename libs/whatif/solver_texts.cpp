/*
 * Supplies the labels and variable rows of the Solver reports, and converts cell lists between
 * plain and saved text. Labels come from scanning the sheet's used range left and up from a cell.
 * The list functions split at commas with for_each_piece and hand each piece to the matching
 * single-piece converter.
 */
#include "whatif/solver_texts.h"

#include <algorithm>
#include <cmath>

#include "core/text_space.h"
#include "formula/printer.h"
#include "formula/sheet_prefix.h"
#include "model/sheet_cells.h"

namespace whatif {

namespace {

// Accepts null, so the scans can pass on a cell lookup that found nothing.
bool is_label_text(const core::Value* value) {
  return value && value->is_text() && !core::trim_white_space(value->as_text()).empty();
}

core::Value report_number(std::span<const double> values, size_t index) {
  // The index test comes first, so a list shorter than the variables gives an error value instead
  // of a read past its end.
  if (index >= values.size() || !std::isfinite(values[index]))
    return core::Value::error(core::CellError::Value);
  return core::Value::number(values[index] == 0 ? 0.0 : values[index]);
}

// Calls `piece` for each text between commas.
template <typename F>
void for_each_piece(std::string_view text, F piece) {
  // Empty text still yields one empty piece, and a trailing comma yields an empty last one.
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    piece(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) return;
    start = comma + 1;
  }
}

}  // namespace

std::string report_cell_label(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  const std::optional<core::RangeRef> used = model::used_range(sheet);
  std::string_view left;
  std::string_view above;
  // Nothing lies outside the used range, so the scans start at its edge.
  if (used && row >= used->start.row && row <= used->end.row && col > used->start.col) {
    // The loop has no condition because the column is unsigned: with a used range starting at
    // column 0, a test for c >= 0 would never fail. The break at the start column ends it before
    // --c can wrap. For a cell far to the right the scan begins at the last used column.
    for (uint32_t c = std::min(col - 1, used->end.col);; --c) {
      const core::Value* v = model::value_ref_at(sheet, row, c);
      if (is_label_text(v)) {
        left = v->as_text();
        break;
      }
      if (c == used->start.col) break;
    }
  }
  if (used && col >= used->start.col && col <= used->end.col && row > used->start.row) {
    // Same scan upwards; the check that row is greater than the used start row also keeps row - 1
    // from wrapping.
    for (uint32_t r = std::min(row - 1, used->end.row);; --r) {
      const core::Value* v = model::value_ref_at(sheet, r, col);
      if (is_label_text(v)) {
        above = v->as_text();
        break;
      }
      if (r == used->start.row) break;
    }
  }
  std::string label(left);
  if (!left.empty() && !above.empty()) label += ' ';
  label += above;
  return label;
}

std::vector<SolverVariableRow> solver_variable_rows(std::span<const core::CellRef> variables,
                                                    std::span<const uint8_t> integer_flags,
                                                    std::span<const core::CellRef> binary_cells,
                                                    std::span<const double> before,
                                                    std::span<const double> final,
                                                    const model::Sheet& sheet) {
  std::vector<SolverVariableRow> rows;
  rows.reserve(variables.size());
  for (size_t i = 0; i < variables.size(); ++i) {
    const core::CellRef cell = variables[i];
    // Binary is tested ahead of integer when the kind is chosen below, so a cell that is both
    // shows as Binary. Variables beyond the end of integer_flags count as not integer.
    const bool binary = std::find(binary_cells.begin(), binary_cells.end(), cell) != binary_cells.end();
    const bool integer = i < integer_flags.size() && integer_flags[i] != 0;
    rows.push_back({core::Value::text(core::absolute_cell_ref_text(cell.row, cell.col)),
                    core::Value::text(report_cell_label(sheet, cell.row, cell.col)), report_number(before, i),
                    report_number(final, i),
                    core::Value::text(binary    ? "Binary"
                                      : integer ? "Integer"
                                                : "Contin")});
  }
  return rows;
}

std::optional<std::string> solver_ref_to_saved(std::string_view piece, std::string_view model_sheet) {
  piece = core::trim_white_space(piece);
  if (piece.empty()) return std::nullopt;
  const std::optional<core::RangeRef> range =
      core::parse_range_ref(formula::split_sheet_prefix(piece).reference);
  if (!range) return std::nullopt;
  std::string saved = formula::quote_sheet_name(model_sheet);
  saved += '!';
  saved += core::absolute_cell_ref_text(range->start.row, range->start.col);
  // A range of one cell is saved without the colon part.
  if (range->end != range->start) {
    saved += ':';
    saved += core::absolute_cell_ref_text(range->end.row, range->end.col);
  }
  return saved;
}

// Nothing is parsed here, so text that is not a reference comes through with just its sheet part
// and "$" signs removed.
std::string solver_ref_from_saved(std::string_view piece) {
  const std::string_view reference = formula::split_sheet_prefix(core::trim_white_space(piece)).reference;
  std::string plain;
  plain.reserve(reference.size());
  for (char c : reference)
    if (c != '$') plain += c;
  return plain;
}

std::string absolute_reference_text(std::string_view model_sheet, std::string_view text) {
  std::string joined;
  for_each_piece(text, [&](std::string_view piece) {
    if (std::optional<std::string> saved = solver_ref_to_saved(piece, model_sheet)) {
      // Kept pieces are never empty, so an empty result reliably means no piece came before. For
      // Sheet1, "B2,,D4" gives "Sheet1!$B$2,Sheet1!$D$4".
      if (!joined.empty()) joined += ',';
      joined += *saved;
    }
  });
  return joined;
}

std::string plain_reference_text(std::string_view text) {
  std::string joined;
  // A flag is needed because pieces may be empty here: ",B2" has to keep its leading comma, which
  // a test for an empty result would drop.
  bool first = true;
  for_each_piece(text, [&](std::string_view piece) {
    if (!first) joined += ',';
    joined += solver_ref_from_saved(piece);
    first = false;
  });
  return joined;
}

}  // namespace whatif

#pragma once

// Every formula a workbook holds, rewritten by one callback: the formulas of
// cells and defined names, and the formula texts kept by other records
// (chart series and sources, sparkline sources, conditional-format and
// validation formulas, table column formulas, pivot sources, hyperlink
// locations). Structural changes and sheet renames and deletions all walk
// the workbook this way, so no record is forgotten by one of them.
//
// The walk first asks `touches` about each tree without copying it; only
// trees it accepts are copied, rewritten and printed, so a rewrite that
// concerns few formulas costs little more than the walk. A text that does
// not parse is never touched.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formula/expr.h"
#include "formula/function_ref.h"
#include "model/workbook.h"

namespace structure {

// Where a formula lives.
enum class FormulaSite : uint8_t {
  Cell,
  DefinedName,
  ChartSeries,  // values, categories, name and bubble sizes
  ChartSource,
  SparklineSource,
  CondFormat,  // rule formulas and formula thresholds
  Validation,
  TableColumn,  // calculated-column and custom totals formulas
  PivotSource,
  HyperlinkLocation,  // targets inside the workbook
};

struct FormulaRewrite {
  // Whether `rewrite` would change the tree; `home` is the name of the sheet
  // holding the formula, empty for a defined name.
  formula::FunctionRef<bool(const formula::Expr&, std::string_view home, FormulaSite)> touches;
  // The new tree, or none to leave the record as it was.
  formula::FunctionRef<std::optional<formula::Expr>(formula::Expr&&, std::string_view home, FormulaSite)>
      rewrite;
};

// The formula of every stored cell; sheets not touched are not copied.
// Returns the number of cells given a new formula. A formula shared by
// several cells of a sheet is rewritten once.
size_t rewrite_cell_formulas(model::Workbook& wb, const FormulaRewrite& rw);
// Every defined name's formula (no home sheet).
void rewrite_defined_names(model::Workbook& wb, const FormulaRewrite& rw);
// The formula texts of every other record of every sheet.
void rewrite_record_formulas(model::Workbook& wb, const FormulaRewrite& rw);
// All three.
void rewrite_every_formula(model::Workbook& wb, const FormulaRewrite& rw);

// One text: none when it does not parse or the rewrite leaves it alone.
// A text with a leading "=" keeps it.
std::optional<std::string> rewrite_formula_record_text(std::string_view text, std::string_view home,
                                                       FormulaSite site, const FormulaRewrite& rw);

}  // namespace structure

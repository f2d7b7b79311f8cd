#pragma once

// Formulas evaluated outside any cell (conditional formats, validation,
// charts, printing, the grid, the what-if tools): the workbook is read as last
// calculated, nothing is recomputed and nothing is written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calc/eval_types.h"
#include "core/value.h"
#include "formula/expr.h"
#include "model/cell_key.h"

namespace model {
struct Workbook;
}

namespace calc {

// The random state every evaluation outside a cell starts from, so RAND
// gives the same sequence on every call.
inline constexpr uint64_t kOutsideRandomState = 0x123456789abcdef0ull;

// While one lives on a thread, the formulas evaluated outside cells there
// share one budget of calls (see kMaxCallsPerEvaluation): a caller that
// evaluates a rule for many cells (a conditional format drawn over a range,
// a criterion over a list) spends at most what one formula may, whatever
// the rule calls. One made inside another has a budget of its own while it
// lives (a command run while a frame is drawn).
class SharedCallBudget {
 public:
  explicit SharedCallBudget(uint64_t calls);
  SharedCallBudget();
  ~SharedCallBudget();
  SharedCallBudget(const SharedCallBudget&) = delete;
  SharedCallBudget& operator=(const SharedCallBudget&) = delete;

 private:
  uint64_t calls_left_;
  uint64_t* outer_;
};

// Evaluates the tree as if it stood in the cell (sheet, row, col). The sheet
// index need not be valid. The result is not shaped, spilled or stored.
core::Value eval_formula_at(const model::Workbook& wb, uint64_t sheet, uint32_t row, uint32_t col,
                            const formula::Expr& tree);

// The same for formula text (one leading "=" optional); text that does not
// parse gives #NAME?.
core::Value eval_formula_text(const model::Workbook& wb, uint64_t sheet, uint32_t row, uint32_t col,
                              std::string_view text);

// The cell the formula text refers to when it evaluates to a reference of
// exactly one cell (a name such as "=Sheet1!$B$2"); none for anything else.
std::optional<model::CellKey> formula_single_cell(const model::Workbook& wb, uint64_t sheet, uint32_t row,
                                                  uint32_t col, std::string_view text);

// Why eval_formula_text cannot parse the text ("unexpected end of formula"),
// or none when it parses. Callers that answer a person or a program tell a
// syntax error apart from a formula whose value is #NAME? by it.
std::optional<std::string> formula_text_syntax_error(std::string_view text);

// The machine's local clock as a date serial (see core::local_clock_serial):
// TODAY() and NOW() turn over at local midnight.
double current_date_serial();

}  // namespace calc

/*
 * Builds workbooks in memory, evaluates formulas at a chosen cell and turns results into text that
 * tests can compare. Book writes straight into the model in `wb`: its setters store cells, names,
 * tables and spills without calculating anything, and the eval methods then read that same
 * workbook. A1 texts go through cell() and range(), which expect well-formed references. Sheet
 * indexes count from 0; a new Book already has sheet 0, and add_sheet returns the index to pass
 * for later ones.
 */
#include "calc_test_support.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <memory>

#include "calc/calc_context.h"
#include "calc/eval_formula.h"
#include "calc/evaluator.h"
#include "core/cell_ref.h"
#include "formula/parser.h"
#include "model/sheet_cells.h"
#include "model/table.h"

namespace calc_test {

// The thread gets a pointer to the caller's `body`, not a copy, which holds because the join keeps
// this call waiting until the body has returned.
void run_with_stack(size_t bytes, const std::function<void()>& body) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
  pthread_t thread;
  auto thunk = [](void* p) -> void* {
    (*static_cast<const std::function<void()>*>(p))();
    return nullptr;
  };
  // ASSERT_EQ returns from the function on failure, so pthread_join never sees a thread that was
  // not created. It also requires this function to return void.
  ASSERT_EQ(pthread_create(&thread, &attr, thunk, const_cast<std::function<void()>*>(&body)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// `data` is row by row, the order show() reads. The result of array_new is dereferenced unchecked,
// so sizes and data must be ones it accepts.
core::Value array(uint64_t rows, uint64_t cols, std::vector<core::Value> data) {
  return core::Value::array(std::move(*core::array_new(rows, cols, std::move(data))));
}

std::string show(const core::Value& v) {
  switch (v.kind()) {
    case core::ValueKind::Empty:
      return "<empty>";
    case core::ValueKind::Number:
      return core::number_to_text(v.as_number());
    case core::ValueKind::Text:
      return "\"" + std::string(v.as_text()) + "\"";
    case core::ValueKind::Bool:
      return v.as_bool() ? "TRUE" : "FALSE";
    case core::ValueKind::Error:
      return std::string(core::error_display_text(v.as_error()));
    case core::ValueKind::Array: {
      const core::Array& a = v.as_array();
      std::string out = "{";
      for (uint64_t r = 0; r < a.rows; ++r) {
        if (r) out += ";";
        for (uint64_t c = 0; c < a.cols; ++c) {
          if (c) out += ",";
          // Elements lie row by row: in a 2 by 3 array, row 1 and column 2 is element 5. An index
          // past the stored data prints "?" instead of reading beyond it.
          const uint64_t i = r * a.cols + c;
          out += i < a.data.size() ? show(a.data[i]) : "?";
        }
      }
      return out + "}";
    }
  }
  return "?";
}

// Areas carry the sheet's index, not its name, and a one-cell area prints as "0!A1" rather than
// "0!A1:A1".
std::string show(const calc::EvalResult& r) {
  if (r.is_value()) return show(r.value());
  if (r.is_lambda()) return "<lambda>";
  std::string out;
  for (const calc::RefArea& a : r.refs()) {
    if (!out.empty()) out += ",";
    out += std::to_string(a.sheet) + "!";
    out += a.is_single_cell() ? core::cell_ref_text({a.first_row, a.first_col})
                              : core::range_ref_text(a.range());
  }
  return out.empty() ? "<no areas>" : out;
}

// Dereferences the parse result without a check, so a mistyped reference in a test is a broken
// precondition, not a reported failure.
core::CellRef cell(std::string_view a1) { return *core::parse_cell_ref(a1); }
core::RangeRef range(std::string_view a1) {
  // A text without a colon becomes a range that starts and ends at the same cell, so "B2" works
  // wherever a range is wanted.
  if (a1.find(':') == std::string_view::npos) {
    const core::CellRef c = cell(a1);
    return core::RangeRef{c, c};
  }
  return *core::parse_range_ref(a1);
}

Book::Book() : wb(model::new_workbook_model()) {}

size_t Book::add_sheet(std::string name) {
  wb.sheets.push_back(model::SheetSlot(model::sheet_new(std::move(name))));
  return wb.sheets.size() - 1;
}

model::Sheet& Book::sheet(size_t index) { return *model::sheet_mut(wb, index); }

void Book::set(std::string_view a1, core::Value v, size_t sheet_index) {
  const core::CellRef c = cell(a1);
  model::set_cell_value(sheet(sheet_index), c.row, c.col, std::move(v));
}

// Stores `stored` as the cell's value whatever the formula would give; nothing is evaluated here.
void Book::formula(std::string_view a1, std::string_view text, core::Value stored, size_t sheet_index) {
  const core::CellRef c = cell(a1);
  model::Formula f;
  if (!text.empty() && text.front() == '=') text.remove_prefix(1);
  f.set_text(std::string(text));
  auto parsed = formula::parse_formula_default(text);
  // A text that does not parse still makes a formula cell, with its text kept and `shape` left
  // unset.
  if (parsed) f.shape = std::make_shared<const formula::Expr>(std::move(parsed.value()));
  model::sheet_set_cell(sheet(sheet_index), c.row, c.col,
                        model::Cell{std::move(stored), model::make_formula(std::move(f)), 0});
}

// Without a scope the name is seen from every sheet; with one, only from the sheet of that index.
// The formula text is kept as given, including any leading "=".
void Book::name(std::string name, std::string formula, std::optional<size_t> scope) {
  wb.names.mut().push_back(model::DefinedName{std::move(name), scope, std::move(formula), {}, false});
}

void Book::table(size_t sheet_index, std::string name, std::string_view range_a1, bool header, bool totals,
                 std::vector<std::string> columns) {
  model::Table t;
  // Ids count from 1 within the sheet: its first table gets 1, its second 2.
  t.id = uint32_t(sheet(sheet_index).tables.size() + 1);
  t.name = std::move(name);
  t.range = range(range_a1);
  t.header_row = header;
  t.totals_row = totals;
  for (auto& c : columns) {
    model::TableColumn column;
    column.name = std::move(c);
    t.columns.push_back(std::move(column));
  }
  sheet(sheet_index).tables.push_back(std::move(t));
}

// Needs at least one row and one column, since the area's last cell is found by subtracting 1. A 2
// by 3 array at B2 records the area B2:D3.
void Book::spill(std::string_view anchor_a1, const core::Array& values, size_t sheet_index) {
  const core::CellRef a = cell(anchor_a1);
  model::Sheet& s = sheet(sheet_index);
  s.spill_anchors.mut()[a] =
      core::RangeRef{a, {uint32_t(a.row + values.rows - 1), uint32_t(a.col + values.cols - 1)}};
  // The anchor's own position is skipped, so the 2 by 3 array adds five spilled values. The anchor
  // cell's value has to be set separately.
  for (uint64_t r = 0; r < values.rows; ++r)
    for (uint64_t c = 0; c < values.cols; ++c)
      if (r || c)
        s.spilled_values.mut()[core::CellRef{uint32_t(a.row + r), uint32_t(a.col + c)}] = values.at(r, c);
}

core::Value Book::eval(std::string_view text, std::string_view at, size_t sheet_index) const {
  const core::CellRef c = cell(at);
  return calc::eval_formula_text(wb, sheet_index, c.row, c.col, text);
}

calc::EvalResult Book::eval_result(std::string_view text, std::string_view at, size_t sheet_index) const {
  const core::CellRef c = cell(at);
  if (!text.empty() && text.front() == '=') text.remove_prefix(1);
  auto parsed = formula::parse_formula_default(text);
  // Text that cannot be parsed comes back as #NAME?, so a typing mistake in a test formula looks
  // like an unknown name.
  if (!parsed) return calc::EvalResult::error(core::CellError::Name);
  static const calc::FormulaTrees kNone;
  uint64_t rng = calc::kOutsideRandomState;
  calc::CalcContext ctx(wb, kNone, rng, 0);
  calc::EvalFrame frame(ctx, sheet_index, c.row, c.col, 0);
  return calc::eval_expr(frame, *parsed);
}

void expect_formula_cases(const Book& book, const std::vector<FormulaCase>& cases) {
  for (const FormulaCase& c : cases) {
    // Goes through eval_result, so a formula that yields a reference must be expected as its
    // areas, such as "0!A1", not as the cell's value.
    EXPECT_EQ(show(book.eval_result(c.formula, c.at)), c.expected) << c.formula << " in " << c.at;
  }
}

}  // namespace calc_test

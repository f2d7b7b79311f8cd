#pragma once

// A document for the recalculation tests: a workbook and its calculation
// state, cells entered as typed ("=..." for formulas), and edits that go
// through recalc_changed as an edit transaction would.

#include <charconv>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/calc_state.h"
#include "calc/eval_types.h"
#include "calc/recalc.h"
#include "calc_test_support.h"
#include "core/cell_ref.h"
#include "core/value.h"
#include "index_test_util.h"
#include "model/cell.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace recalc_test {

// The same builders as the other calc tests, so that sources compiled
// together see one function under each name.
using calc_test::err;
using calc_test::key;
using calc_test::num;

inline core::CellRef ref(std::string_view a1) { return core::parse_cell_ref(a1).value(); }

// Numbers in General form, errors by their text, texts quoted, "<empty>".
inline std::string show_value(const core::Value& v) {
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
    case core::ValueKind::Array:
      return "<array>";
  }
  return "?";
}

inline model::Cell typed_cell(std::string_view input) {
  if (!input.empty() && input.front() == '=')
    return model::Cell{{}, model::make_formula(model::formula_from_text(input))};
  double x = 0;
  auto [end, ec] = std::from_chars(input.data(), input.data() + input.size(), x);
  if (ec == std::errc() && end == input.data() + input.size()) return model::Cell{num(x), nullptr, 0};
  return model::Cell{core::Value::text(input), nullptr, 0};
}

class Doc {
 public:
  Doc() : wb(model::new_workbook_model()), state(calc::new_calc_state()) {}

  size_t add_sheet(std::string name) {
    wb.sheets.push_back(model::SheetSlot(model::sheet_new(std::move(name))));
    return wb.sheets.size() - 1;
  }
  model::Sheet& sheet_mut(uint64_t sheet = 0) { return model::make_sheet_mut(wb.sheets[sheet]); }
  const model::Sheet& sheet(uint64_t sheet = 0) const { return *wb.sheets[sheet]; }

  // Stores the cell without recalculating; "" removes it.
  void put(std::string_view a1, std::string_view input, uint64_t sheet = 0) {
    const core::CellRef c = ref(a1);
    if (input.empty())
      model::take_cell(sheet_mut(sheet), c.row, c.col);
    else
      model::sheet_set_cell(sheet_mut(sheet), c.row, c.col, typed_cell(input));
  }
  // A formula cell that holds `stored` as its last calculated value.
  void put_computed(std::string_view a1, std::string_view formula, core::Value stored, uint64_t sheet = 0) {
    model::Cell cell = typed_cell(formula);
    cell.value = std::move(stored);
    const core::CellRef c = ref(a1);
    model::sheet_set_cell(sheet_mut(sheet), c.row, c.col, std::move(cell));
  }

  calc::RecalcOutcome recalc_all() { return calc::rebuild_and_recalc_all(state, wb); }

  // One edit transaction: the cells change, then recalc_changed.
  calc::RecalcOutcome edit(std::initializer_list<std::pair<std::string_view, std::string_view>> cells,
                           uint64_t sheet = 0) {
    std::vector<calc::CellKey> changed;
    for (const auto& [a1, input] : cells) {
      put(a1, input, sheet);
      changed.push_back(key(a1, sheet));
    }
    return calc::recalc_changed(state, wb, changed);
  }
  calc::RecalcOutcome edit(std::string_view a1, std::string_view input, uint64_t sheet = 0) {
    return edit({{a1, input}}, sheet);
  }

  // The value shown at the cell, spills included.
  core::Value at(std::string_view a1, uint64_t sheet = 0) const {
    const core::CellRef c = ref(a1);
    return model::cell_value(*wb.sheets[sheet], c.row, c.col);
  }
  std::string shown(std::string_view a1, uint64_t sheet = 0) const { return show_value(at(a1, sheet)); }

  model::Workbook wb;
  calc::CalcState state;
};

// A1 10, A2 20, the name Rate for A1 and B1 =Rate*2, computed.
inline void rate_doc(Doc& d) {
  d.put("A1", "10");
  d.put("A2", "20");
  d.wb.names.mut().push_back(model::DefinedName{"Rate", std::nullopt, "Sheet1!$A$1", "", false});
  d.put("B1", "=Rate*2");
  d.recalc_all();
}

// Two rows, each a constant read by a chain of two formulas that hold the
// values a file stored for them.
inline void put_stored_chains(Doc& d) {
  d.put("A1", "1");
  d.put("A2", "2");
  d.put_computed("B1", "=A1*10", num(100));
  d.put_computed("B2", "=A2*10", num(200));
  d.put_computed("C1", "=B1+1", num(101));
  d.put_computed("C2", "=B2+1", num(201));
}

}  // namespace recalc_test

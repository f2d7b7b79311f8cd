// Random structural edits: after each command the published values equal a
// full recalculation of the rewritten workbook from scratch, and inserting
// whole lines changes no formula's value.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "cell_fixture.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/cell_walk.h"

using namespace testcells;
using nlohmann::json;

namespace {

// Fills two sheets with seeded random numbers and formulas, runs random structural commands on
// them and checks the recalculated results. RandomBook owns the generator and the engine; its
// constructor publishes a calculated workbook, and random_edit then supplies one command at a time
// for engine_execute. After each accepted command a copy of the published workbook is recalculated
// with an empty CalcState, and all_values must agree for both. formula_values gives a view without
// positions, for edits that move formulas but must keep their results.
constexpr core::RangeRef kWhole{{0, 0}, {core::kLastRow, core::kLastCol}};

// The prefixes keep kinds apart: the number 5 gives 5.000000 and the text 5 gives '5. Numbers are
// compared to six decimals, since that is what std::to_string prints for a double.
std::string value_text(const core::Value& v) {
  if (v.is_number()) return std::to_string(v.as_number());
  if (v.is_text()) return "'" + std::string(v.as_text());
  if (v.is_bool()) return v.as_bool() ? "TRUE" : "FALSE";
  if (v.is_error()) return "#" + std::to_string(int(v.as_error()));
  return "";
}

// Every stored value of every sheet, as "sheet row col value" lines.
std::vector<std::string> all_values(const model::Workbook& wb) {
  std::vector<std::string> out;
  for (size_t s = 0; s < wb.sheets.size(); ++s) {
    for (model::CellCursor c(wb.sheets[s]->cells, kWhole); !c.done(); c.advance()) {
      out.push_back(std::to_string(s) + " " + std::to_string(c.row()) + " " + std::to_string(c.col()) + " " +
                    value_text(c.value()));
    }
  }
  return out;
}

// Positions are left out and the texts sorted, because an insert moves formulas to other cells;
// what remains comparable is the collection of results, duplicates included.
std::vector<std::string> formula_values(const model::Workbook& wb) {
  std::vector<std::string> out;
  for (const model::SheetSlot& sheet : wb.sheets) {
    for (model::CellCursor c(sheet->cells, kWhole); !c.done(); c.advance()) {
      if (c.cell().has_formula()) out.push_back(value_text(c.value()));
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string cell_name(uint32_t row, uint32_t col) { return core::cell_ref_text({row, col}); }

// All choices come from the one generator, so the order of the draws matters: an added or removed
// pick changes every later cell and edit for the same seed.
struct RandomBook {
  std::mt19937 rng;
  engine::Engine engine = engine::testing_support::engine_with_blank();

  explicit RandomBook(uint32_t seed) : rng(seed) {
    // Work on a copy and publish it when filled, instead of editing the workbook that the document
    // holds.
    auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
    wb->sheets.push_back(model::SheetSlot(model::sheet_new("Sheet2")));
    for (size_t s = 0; s < 2; ++s) {
      for (uint32_t r = 0; r < 12; ++r) {
        for (uint32_t c = 0; c < 8; ++c) {
          // Of ten outcomes, 0 to 4 give a number, 8 and 9 a formula, and 5 to 7 leave the cell
          // empty.
          const uint32_t kind = pick(10);
          if (kind < 5) put(*wb, s, cell_name(r, c), number(double(pick(100))));
          if (kind >= 8) put(*wb, s, cell_name(r, c), formula_cell(random_formula(s)));
        }
      }
    }
    wb->names.mut().push_back({"Block", std::nullopt, "Sheet1!$B$2:$D$6", "", false});
    // J1 lies outside the filled area A1:H12, so no random cell overwrites it. It reaches Sheet1
    // both through the name and directly, which makes edits there matter to Sheet2.
    put(*wb, 1, "J1", formula_cell("SUM(Block)+Sheet1!C3"));
    engine.documents[0].workbook = wb;
    // Must follow the assignment above, since it copies the workbook it finds in the document.
    recalc_published();
  }

  // Uniform in 0 to n - 1. n must be at least 1, because n - 1 wraps around for 0.
  uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); }

  std::string random_ref() { return cell_name(pick(12), pick(8)); }
  std::string random_formula(size_t sheet) {
    switch (pick(5)) {
      case 0:
        return random_ref() + "*2";
      case 1: {
        // Starting at row index 9 at most and adding at most 2 keeps the range within the 12 rows;
        // columns likewise end at 5 + 2 = 7, column H.
        const uint32_t r = pick(10), c = pick(6);
        return "SUM(" + cell_name(r, c) + ":" + cell_name(r + pick(3), c + pick(3)) + ")";
      }
      case 2:
        return std::string(sheet == 0 ? "Sheet2!" : "Sheet1!") + random_ref() + "+1";
      case 3:
        return "$" + std::string(1, char('A' + pick(8))) + "$" + std::to_string(pick(12) + 1) + "-" +
               random_ref();
      default:
        // The two columns are drawn independently, so the corners may run right to left, as in
        // COUNT(F1:B12).
        return "COUNT(" + cell_name(0, pick(8)) + ":" + cell_name(11, pick(8)) + ")";
    }
  }

  void recalc_published() {
    engine::Document& doc = engine.documents[0];
    auto wb = std::make_shared<model::Workbook>(*doc.workbook);
    calc::rebuild_and_recalc_all(doc.calc, *wb);
    doc.workbook = wb;
  }

  // A random structural command; true for a whole-line insert.
  std::pair<std::string, std::string> random_edit() {
    // The result is a command id and its parameters as JSON text. The sheet is a zero-based index,
    // written without quotes so that it parses as a number.
    const std::string sheet = std::to_string(pick(2));
    const uint32_t a = pick(12) + 1, n = pick(3) + 1;
    const char col = char('A' + pick(8));
    // Both ends are inclusive and count from 1: a = 3 and n = 2 give 3:4.
    const std::string rows = std::to_string(a) + ":" + std::to_string(a + n - 1);
    const std::string cols = std::string(1, col) + ":" + std::string(1, char(col + n - 1));
    // The first corner ends at row index 9 and column index 5, the second starts at 10 and 6, so
    // the block is never reversed and spans at least two rows and two columns.
    const std::string block = cell_name(pick(10), pick(6)) + ":" + cell_name(10 + pick(2), 6 + pick(2));
    switch (pick(9)) {
      case 0:
        return {"home.insertRows", R"({"rows":")" + rows + R"(","sheet":)" + sheet + "}"};
      case 1:
        return {"home.deleteRows", R"({"rows":")" + rows + R"(","sheet":)" + sheet + "}"};
      case 2:
        return {"home.insertColumns", R"({"cols":")" + cols + R"(","sheet":)" + sheet + "}"};
      case 3:
        return {"home.deleteColumns", R"({"cols":")" + cols + R"(","sheet":)" + sheet + "}"};
      case 4:
        return {"home.insertCells", R"({"range":")" + block + R"(","shift":"down","sheet":)" + sheet + "}"};
      case 5:
        return {"home.insertCells", R"({"range":")" + block + R"(","shift":"right","sheet":)" + sheet + "}"};
      case 6:
        return {"home.deleteCells", R"({"range":")" + block + R"(","shift":"up","sheet":)" + sheet + "}"};
      case 7:
        return {"home.deleteCells", R"({"range":")" + block + R"(","shift":"left","sheet":)" + sheet + "}"};
      default:
        return {"sheet.moveColumns", R"({"cols":")" + cols + R"(","before":)" + std::to_string(pick(10)) +
                                         R"(,"sheet":)" + sheet + "}"};
    }
  }
};

TEST(StructureProperty, RecalculationMatchesAFullRecalculation) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    RandomBook b(seed);
    for (int step = 0; step < 40; ++step) {
      const auto [id, params] = b.random_edit();
      // Taken before the command runs, as the command replaces the published values.
      const std::vector<std::string> before = formula_values(*b.engine.documents[0].workbook);
      auto r = engine::engine_execute(b.engine, id, json::parse(params));
      if (!r.ok()) continue;  // a table or the sheet edge may refuse
      const model::Workbook& published = *b.engine.documents[0].workbook;
      model::Workbook fresh = published;
      // An empty state carries over nothing from the engine's own recalculation, so a dependency
      // missed there shows up as a difference.
      calc::CalcState state;
      calc::rebuild_and_recalc_all(state, fresh);
      // Fatal on purpose: later steps build on this workbook and would only repeat the mismatch.
      ASSERT_EQ(all_values(published), all_values(fresh))
          << "seed " << seed << " step " << step << ": " << id << params;
      if (id == "home.insertRows" || id == "home.insertColumns") {
        // Holds because references follow their cells, and the blank cells that enter a range add
        // nothing to the SUM and COUNT formulas used here.
        EXPECT_EQ(formula_values(published), before)
            << "seed " << seed << " step " << step << ": " << id << params;
      }
    }
  }
}

}  // namespace

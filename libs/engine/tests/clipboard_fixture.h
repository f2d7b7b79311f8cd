#pragma once

// A small workbook behind an engine for the copy and paste tests: cells are
// placed by publishing edited copies, commands run through engine_execute,
// and cells read back as short texts.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"

namespace clipfix {

using nlohmann::json;
using testcells::at;
using testcells::rr;

struct Book {
  engine::Engine engine = engine::testing_support::engine_with_blank();

  engine::Document& doc(size_t i = 0) { return engine.documents[i]; }
  // A private copy of a document's workbook, published at once.
  model::Workbook& edit(size_t d = 0) {
    auto wb = std::make_shared<model::Workbook>(*doc(d).workbook);
    doc(d).workbook = wb;
    return *wb;
  }
  model::Sheet& sheet_mut(size_t s = 0, size_t d = 0) { return model::make_sheet_mut(edit(d).sheets[s]); }
  void set(std::string_view a1, model::Cell cell, size_t s = 0, size_t d = 0) {
    testcells::put(edit(d), s, a1, std::move(cell));
  }
  void add_sheet(std::string name, size_t d = 0) {
    edit(d).sheets.emplace_back(model::sheet_new(std::move(name)));
  }
  void select(std::string_view a1) {
    engine::Selection sel;
    sel.ranges = {rr(a1)};
    sel.active = sel.anchor = sel.ranges.front().start;
    engine.documents[engine.active].selection = sel;
  }
  const model::Workbook& wb(size_t d = 0) { return *engine.documents[d].workbook; }

  engine::CommandResult run(std::string_view id, const json& params) {
    return engine::engine_execute(engine, id, params);
  }
  json ok(std::string_view id, const json& params) {
    auto r = run(id, params);
    EXPECT_TRUE(r.ok()) << id << " " << params.dump() << ": "
                        << (r.ok() ? "" : engine::engine_error_display(r.error()));
    return r.ok() ? r.value() : json();
  }
  std::string fail(std::string_view id, const json& params) {
    auto r = run(id, params);
    EXPECT_FALSE(r.ok()) << id << " " << params.dump();
    return r.ok() ? "" : engine::engine_error_display(r.error());
  }

  // "" when nothing is stored, "=f" for formulas, numbers %.15g, texts
  // quoted-free, errors as their literal, "(style)" for a style-only cell.
  std::string show(std::string_view a1, size_t s = 0, size_t d = 0) {
    model::CellView c = testcells::get(wb(d), s, a1);
    if (!c) return "";
    if (c.formula()) return "=" + c.formula()->text();
    return show_value(a1, s, d);
  }
  // The cell's value, a formula's last result included, written as `show` writes values.
  std::string show_value(std::string_view a1, size_t s = 0, size_t d = 0) {
    model::CellView c = testcells::get(wb(d), s, a1);
    if (!c) return "";
    const core::Value& v = c.value();
    if (v.is_number()) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.15g", v.as_number());
      return buf;
    }
    if (v.is_text()) return std::string(v.as_text());
    if (v.is_error()) return std::string(core::error_display_text(v.as_error()));
    if (v.is_bool()) return v.as_bool() ? "TRUE" : "FALSE";
    return "(style)";
  }
  // The cells of a rectangle, row by row, "|" between cells and "/" between rows.
  std::string grid(std::string_view a1, size_t s = 0, size_t d = 0) {
    core::RangeRef r = rr(a1);
    std::string out;
    for (uint32_t row = r.start.row; row <= r.end.row; ++row) {
      if (row != r.start.row) out += '/';
      for (uint32_t col = r.start.col; col <= r.end.col; ++col) {
        if (col != r.start.col) out += '|';
        out += show(core::cell_ref_text({row, col}), s, d);
      }
    }
    return out;
  }
};

inline model::Cell num(double v, uint32_t style = 0) { return testcells::number(v, style); }
inline model::Cell txt(std::string_view t, uint32_t style = 0) { return testcells::text(t, style); }
// A formula cell with its last result stored.
inline model::Cell fx(std::string_view f, core::Value result = core::Value(), uint32_t style = 0) {
  model::Cell c = testcells::formula_cell(f, style);
  c.value = std::move(result);
  return c;
}

}  // namespace clipfix

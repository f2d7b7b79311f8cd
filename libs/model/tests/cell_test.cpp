#include "model/cell.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using core::Value;

model::FormulaPtr formula(std::string text) {
  return std::make_shared<model::Formula>(model::Formula{std::move(text), {}, {}});
}

TEST(Cell, InputTextIsWhatTheEditorStartsFrom) {
  struct Case {
    const char* name;
    Value value;
    model::FormulaPtr formula;
    std::string want;
  } cases[] = {
      {"formula", Value::number(3), formula("SUM(A1:A2)"), "=SUM(A1:A2)"},
      {"formula with empty result", Value(), formula("A1"), "=A1"},
      {"text", Value::text("hello"), nullptr, "hello"},
      {"text that looks like a formula", Value::text("=1+2"), nullptr, "=1+2"},
      {"error", Value::error(core::CellError::NA), nullptr, "#N/A"},
      {"div0", Value::error(core::CellError::Div0), nullptr, "#DIV/0!"},
      {"number in General form", Value::number(1234.5), nullptr, "1234.5"},
      {"small number", Value::number(0.1), nullptr, "0.1"},
      {"bool", Value::boolean(true), nullptr, "TRUE"},
      {"empty", Value(), nullptr, ""},
      {"array shows its first element", Value::array(core::array_row({Value::number(7), Value::number(8)})),
       nullptr, "7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(model::cell_input_text(model::Cell{c.value, c.formula, 0}), c.want) << c.name;
}

TEST(Cell, EmptinessNeedsNoValueNoFormulaAndTheDefaultStyle) {
  EXPECT_TRUE(model::cell_is_empty(model::Cell{}));
  EXPECT_FALSE(model::cell_is_empty(model::Cell{Value(), nullptr, 1}));
  EXPECT_FALSE(model::cell_is_empty(model::new_formula_cell(formula("1"))));
  EXPECT_FALSE(model::cell_is_empty(model::Cell{Value::number(0), nullptr, 0}));
  auto c = model::new_formula_cell(formula("B1"));
  EXPECT_TRUE(c.value.is_empty());
  EXPECT_EQ(c.style, 0u);
}

TEST(Cell, EqualityComparesValueFormulaAndStyle) {
  auto f = formula("A1");
  struct Case {
    const char* name;
    model::Cell a, b;
    bool equal;
  } cases[] = {
      {"same number", {Value::number(1), nullptr, 0}, {Value::number(1), nullptr, 0}, true},
      {"different style", {Value::number(1), nullptr, 0}, {Value::number(1), nullptr, 2}, false},
      {"number vs text", {Value::number(1), nullptr, 0}, {Value::text("1"), nullptr, 0}, false},
      {"same text bytes", {Value::text("x"), nullptr, 0}, {Value::text("x"), nullptr, 0}, true},
      {"shared formula", {Value(), f, 0}, {Value(), f, 0}, true},
      {"equal formula texts", {Value(), formula("A1"), 0}, {Value(), f, 0}, true},
      {"formula vs none", {Value(), f, 0}, {Value(), nullptr, 0}, false},
      {"NaN", {Value::number(std::nan("")), nullptr, 0}, {Value::number(std::nan("")), nullptr, 0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(model::cells_equal(c.a, c.b), c.equal) << c.name;
}

}  // namespace

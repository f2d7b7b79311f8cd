/*
 * Tests how typed text becomes a cell. parse_cell_input chooses between no cell, a number, a text,
 * a boolean and a formula and picks the number format; json_to_input_text turns JSON values into
 * such text. Parsing can add styles to the workbook but doesn't put the cell into the sheet, so a
 * test that needs it there stores it itself. What the sheet already holds matters too: the format
 * at the position and the formula above can change the result.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/cmd/cells/cell_input.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

using namespace testcells;

namespace {

// The outcome of one parse with the two style properties the tests look at. num_fmt stays empty
// when parsing failed or gave no cell.
struct Parsed {
  engine::Outcome<std::optional<model::Cell>> result;
  std::string num_fmt;
  bool wrap = false;
};

Parsed parse(model::Workbook& wb, std::string_view input, std::string_view a1 = "B2",
             std::optional<std::string_view> format = std::nullopt) {
  core::CellRef c = at(a1);
  auto r = engine::parse_cell_input(input, 0, c.row, c.col, wb, format);
  Parsed p{std::move(r), {}, false};
  // The style is an index into this workbook's table, so it is resolved here, and value() is read
  // only once ok() is known.
  if (p.result.ok() && p.result.value()) {
    const model::Style& s = model::style_at(*wb.styles, p.result.value()->style);
    p.num_fmt = s.num_fmt.str();
    p.wrap = s.align.wrap;
  }
  return p;
}

}  // namespace

// A given format applies to numbers: 5 takes 0.000, while abc and =1+1 stay General. A leading
// sign can begin a number or a formula, so -A1 is a formula, but - and --5 stay text. A missing
// closing bracket is added, and function names become upper case. Otherwise the input suggests the
// format: 50% is stored as 0.5 with 0%, and =NOW()+1 takes the format of NOW.
TEST(CellInput, ValuesFormulasAndFormats) {
  struct Case {
    const char* input;
    std::optional<std::string_view> format;
    const char* kind;     // "none", "number", "text", "bool", "formula"
    std::string content;  // number text, the text, or the formula text
    std::string num_fmt;
  };
  const Case cases[] = {
      {"", std::nullopt, "none", "", ""},
      {"42", std::nullopt, "number", "42", "General"},
      {"-5", std::nullopt, "number", "-5", "General"},
      {"+1e3", std::nullopt, "number", "1000", "0.00E+00"},
      {"50%", std::nullopt, "number", "0.5", "0%"},
      {"5", "0.000", "number", "5", "0.000"},
      {"abc", "0.000", "text", "abc", "General"},
      {"'123", std::nullopt, "text", "123", "General"},
      {"true", std::nullopt, "bool", "TRUE", "General"},
      {"-", std::nullopt, "text", "-", "General"},
      {"--5", std::nullopt, "text", "--5", "General"},
      {"=1+1", "0.000", "formula", "1+1", "General"},
      {"=SUM(1,2", std::nullopt, "formula", "SUM(1,2)", "General"},
      {"-A1", std::nullopt, "formula", "-A1", "General"},
      {"+SUM(B1:B3)", std::nullopt, "formula", "+SUM(B1:B3)", "General"},
      {"-(2+3)", std::nullopt, "formula", "-(2+3)", "General"},
      {"=now()", std::nullopt, "formula", "NOW()", "m/d/yyyy h:mm"},
      {"=NOW()+1", std::nullopt, "formula", "NOW()+1", "m/d/yyyy h:mm"},
      {"=TODAY()", std::nullopt, "formula", "TODAY()", "m/d/yyyy"},
      {"=TIME(1,2,3)", std::nullopt, "formula", "TIME(1,2,3)", "h:mm AM/PM"},
      {"=DATEVALUE(\"1/1/2020\")", std::nullopt, "formula", "DATEVALUE(\"1/1/2020\")", "General"},
      {"=NOSUCHFN(1,2,3,4,5)", std::nullopt, "formula", "NOSUCHFN(1,2,3,4,5)", "General"},
  };
  for (const Case& c : cases) {
    model::Workbook wb = model::new_workbook_model();
    Parsed p = parse(wb, c.input, "B2", c.format);
    ASSERT_TRUE(p.result.ok()) << c.input << ": " << engine::engine_error_display(p.result.error());
    const std::optional<model::Cell>& cell = p.result.value();
    // kind is a const char*, so a plain == would compare addresses; string_view compares the text.
    if (std::string_view(c.kind) == "none") {
      EXPECT_FALSE(cell) << c.input;
      continue;
    }
    ASSERT_TRUE(cell) << c.input;
    const core::Value& v = cell->value;
    if (std::string_view(c.kind) == "number") {
      ASSERT_TRUE(v.is_number()) << c.input;
      EXPECT_EQ(v.as_number(), std::stod(c.content)) << c.input;
    } else if (std::string_view(c.kind) == "text") {
      ASSERT_TRUE(v.is_text()) << c.input;
      EXPECT_EQ(v.as_text(), c.content) << c.input;
    } else if (std::string_view(c.kind) == "bool") {
      ASSERT_TRUE(v.is_bool()) << c.input;
      EXPECT_TRUE(v.as_bool()) << c.input;
    } else {
      ASSERT_TRUE(cell->formula) << c.input;
      EXPECT_EQ(cell->formula->text(), c.content) << c.input;
      // Parsing doesn't calculate, so the formula cell has no value yet.
      EXPECT_TRUE(v.is_empty()) << c.input;
    }
    EXPECT_EQ(p.num_fmt, c.num_fmt) << c.input;
  }
}

// A format already at the position beats the one the input suggests. The text format @ in A1 keeps
// input as typed, so =A1 isn't a formula there. C5 has no cell of its own but takes 0.00 from row
// 5, which wins over the date format of TODAY and the 0% of 50%.
TEST(CellInput, ExistingFormatsDecide) {
  model::Workbook wb = model::new_workbook_model();
  const uint32_t text_fmt = format_style(wb, "@");
  const uint32_t fixed = format_style(wb, "0.00");
  put(wb, 0, "A1", model::Cell{core::Value(), nullptr, text_fmt});
  model::make_sheet_mut(wb.sheets[0]).rows.mut().entry(4).style = fixed;  // row 5

  Parsed p = parse(wb, "=A1", "A1");
  ASSERT_TRUE(p.result.ok());
  EXPECT_EQ(p.result.value()->value, core::Value::text("=A1"));  // forced text
  EXPECT_FALSE(p.result.value()->formula);
  p = parse(wb, "'x", "A1");
  EXPECT_EQ(p.result.value()->value, core::Value::text("'x"));  // the apostrophe stays

  p = parse(wb, "=TODAY()", "C5");
  EXPECT_EQ(p.num_fmt, "0.00");
  p = parse(wb, "50%", "C5");
  EXPECT_EQ(p.num_fmt, "0.00");

  // Empty input keeps a formatted position as an empty cell.
  p = parse(wb, "", "C5");
  ASSERT_TRUE(p.result.ok() && p.result.value());
  EXPECT_TRUE(p.result.value()->value.is_empty());
  EXPECT_EQ(p.result.value()->style, fixed);
}

// A line feed turns on wrapping in typed text, but not inside a string within a formula.
TEST(CellInput, LineFeedsWrapTypedText) {
  model::Workbook wb = model::new_workbook_model();
  Parsed p = parse(wb, "a\nb");
  EXPECT_TRUE(p.wrap);
  p = parse(wb, "=\"a\"&\"\n\"");
  ASSERT_TRUE(p.result.ok());
  EXPECT_FALSE(p.wrap);
}

// ROUND takes two arguments, so one and three are refused. Up to eight missing closing brackets
// are added; a ninth makes the input an error.
TEST(CellInput, Failures) {
  model::Workbook wb = model::new_workbook_model();
  const size_t styles_before = wb.styles->styles.size();
  struct Case {
    const char* input;
    std::string message;
  };
  const Case cases[] = {
      {"=ROUND(1)", "ROUND has too few arguments. Use ROUND(number, num_digits)"},
      {"=ROUND(1,2,3)", "ROUND has too many arguments. Use ROUND(number, num_digits)"},
  };
  for (const Case& c : cases) {
    Parsed p = parse(wb, c.input);
    ASSERT_FALSE(p.result.ok()) << c.input;
    EXPECT_EQ(p.result.error().kind, engine::EngineErrorKind::Failed);
    EXPECT_EQ(engine::engine_error_display(p.result.error()), c.message) << c.input;
  }
  Parsed nine = parse(wb, "=(((((((((1");
  ASSERT_FALSE(nine.result.ok());
  EXPECT_TRUE(
      engine::engine_error_display(nine.result.error()).starts_with("There's a problem with this formula: "));
  Parsed eight = parse(wb, "=((((((((1");
  ASSERT_TRUE(eight.result.ok());
  EXPECT_EQ(eight.result.value()->formula->text(), "((((((((1))))))))");
  // Neither the refused inputs nor the General formula may leave a new style behind.
  EXPECT_EQ(wb.styles->styles.size(), styles_before);
}

// Strings pass through without quotes, so the JSON string =A1 reads as a formula when typed, and
// null becomes empty input. Arrays and objects become compact JSON. 1e21 is written without the
// plus sign that dump() would put in its exponent.
TEST(CellInput, JsonAsTypedText) {
  using nlohmann::json;
  struct Case {
    json value;
    std::string text;
  };
  const Case cases[] = {
      {json(), ""},
      {json(true), "TRUE"},
      {json(false), "FALSE"},
      {json(3), "3"},
      {json(-3), "-3"},
      {json(2.5), "2.5"},
      {json(1e21), "1e21"},
      {json("=A1"), "=A1"},
      {json::array({1, 2}), "[1,2]"},
      {json::parse(R"({"a":1})"), R"({"a":1})"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::json_to_input_text(c.value), c.text) << c.value.dump();
}

// A formula typed below one of the same relative shape takes its tree; its
// text is its own.
TEST(CellInput, FormulaTypedBelowTheSameShapeSharesItsTree) {
  model::Workbook wb = model::new_workbook_model();
  // Stores the parsed cell as well, because the next parse can only take a tree from a formula
  // already in the sheet. ASSERT can't be used in a lambda that returns a value, hence EXPECT.
  auto type_into = [&](std::string_view input, std::string_view a1) {
    Parsed p = parse(wb, input, a1);
    EXPECT_TRUE(p.result.ok() && p.result.value() && p.result.value()->formula) << input;
    model::Cell cell = *p.result.value();
    const core::CellRef c = at(a1);
    model::sheet_set_cell(model::make_sheet_mut(wb.sheets[0]), c.row, c.col, cell);
    return cell.formula;
  };
  const model::FormulaPtr top = type_into("=sum(A1:B1)*2", "C1");
  const model::FormulaPtr below = type_into("=SUM(A2:B2)*2", "C2");
  const model::FormulaPtr other = type_into("=SUM(A3:B3)*3", "C3");
  const model::FormulaPtr after = type_into("=SUM(A4:B4)*3", "C4");
  EXPECT_EQ(below->text(), "SUM(A2:B2)*2");
  // This compares pointers, so the tree is shared and not merely equal. C1 was typed with a
  // lower-case sum, which makes no difference to the match.
  EXPECT_EQ(below->shape, top->shape);
  EXPECT_EQ(below->shape_rows, 1);
  EXPECT_NE(other->shape, top->shape);
  EXPECT_EQ(after->shape, other->shape);
  // Read through C1's tree and the offset of one row, the formula must equal one parsed afresh
  // from its own text, with A2:B2 in place of A1:B1.
  EXPECT_EQ(*model::formula_ast(*below), *model::formula_from_text("SUM(A2:B2)*2").shape);
}

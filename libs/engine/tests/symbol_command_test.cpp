// Appending a symbol to the active cell's input.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/cmd/insert/symbol_command.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::error_text;
using testing_support::input_text_at;
using testing_support::run_ok;

void make_active(Engine& engine, std::string_view a1) {
  engine.documents[0].selection.active = *core::parse_cell_ref(a1);
}

core::Value value_at(const Engine& engine, std::string_view a1) {
  const core::CellRef c = *core::parse_cell_ref(a1);
  return model::cell_value(*engine.documents[0].workbook->sheets[0], c.row, c.col);
}

TEST(SymbolText, AcceptsOnlyWellFormedCharacters) {
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {"", true},
      {"7", true},
      {"\xE2\x82\xAC", true},      // euro sign
      {"\xF0\x9F\x98\x80", true},  // a character beyond the basic plane
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", true},
      {"abc\xC3\xA9", true},
      {std::string("\0", 1), false},
      {std::string("a\0b", 3), false},
      {"\xFF", false},
      {"\x80", false},
      {"\xE2\x82", false},          // cut short
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xF0\x80\x80\xAF", false},  // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xED\xBF\xBF", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xC3\x28", false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(is_enterable_symbol_text(cases[i].text), cases[i].ok) << "case " << i;
}

TEST(InsertSymbol, AppendsToTheInputThroughCellEntry) {
  Engine engine = engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "B2"}, {"input", "Price"}});
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "4"}});
  run_ok(engine, "cell.set", {{"cell", "C3"}, {"input", "=A1+1"}});

  make_active(engine, "B2");
  run_ok(engine, "insert.symbol", {{"char", "\xE2\x82\xAC"}});
  EXPECT_EQ(input_text_at(engine, 0, "B2"), "Price\xE2\x82\xAC");

  make_active(engine, "C3");
  run_ok(engine, "insert.symbol", {{"char", "0"}});
  EXPECT_EQ(input_text_at(engine, 0, "C3"), "=A1+10");
  EXPECT_EQ(value_at(engine, "C3"), core::Value::number(14));
  // The new input is parsed as a formula, and a broken one fails there.
  EXPECT_FALSE(engine_execute(engine, "insert.symbol", {{"char", "+)"}}).ok());
  EXPECT_EQ(input_text_at(engine, 0, "C3"), "=A1+10");

  // Typed input: an empty cell given 7 holds the number 7.
  make_active(engine, "D4");
  run_ok(engine, "insert.symbol", {{"char", "7"}});
  EXPECT_EQ(value_at(engine, "D4"), core::Value::number(7));

  // Without a text the cell's own input is entered again.
  make_active(engine, "B2");
  run_ok(engine, "insert.symbol", json::object());
  testing_support::expect_type_refused(engine, "insert.symbol", {{"char", 5}}, "char");
  EXPECT_EQ(input_text_at(engine, 0, "B2"), "Price\xE2\x82\xAC");

  // One entry, one undo step.
  run_ok(engine, "edit.undo", json::object());
  run_ok(engine, "edit.undo", json::object());
  run_ok(engine, "edit.undo", json::object());
  EXPECT_TRUE(value_at(engine, "D4").is_empty());
}

// A text that reads as something else stays text with the symbol after it,
// and one entered again without a symbol stays as it was.
TEST(InsertSymbol, ATextStaysText) {
  Engine engine = engine_with_blank();
  struct Case {
    const char* input;
    const char* symbol;  // none: the cell's own input entered again
    const char* after;
  } cases[] = {
      {"'007", nullptr, "007"},   {"'12", "%", "12%"}, {"'=1+1", "\xE2\x82\xAC", "=1+1\xE2\x82\xAC"},
      {"'TRUE", nullptr, "TRUE"}, {"''a", "b", "'ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", c.input}});
    make_active(engine, "A1");
    run_ok(engine, "insert.symbol", c.symbol ? json{{"char", c.symbol}} : json::object());
    EXPECT_EQ(value_at(engine, "A1"), core::Value::text(c.after));
  }
}

TEST(InsertSymbol, RefusesTextThatIsNotACharacterAndChangesNothing) {
  Engine engine = engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "Price"}});
  make_active(engine, "A1");
  const auto before = engine.documents[0].workbook;
  for (const std::string& bad : {std::string("\0", 1), std::string("\xED\xA0\x80"), std::string("\xFF")}) {
    // A parser refuses such JSON text, but a caller building the
    // parameters in code can pass it.
    nlohmann::json params = json::object();
    params["char"] = bad;
    const CommandResult refused = engine_execute(engine, "insert.symbol", params);
    EXPECT_FALSE(refused.ok()) << bad.size();
    EXPECT_NE(error_text(refused).find("UTF-8"), std::string::npos) << error_text(refused);
    EXPECT_EQ(engine.documents[0].workbook, before);
  }
  Engine none = engine_new();
  EXPECT_FALSE(engine_execute(none, "insert.symbol", {{"char", "x"}}).ok());
}

}  // namespace
}  // namespace engine

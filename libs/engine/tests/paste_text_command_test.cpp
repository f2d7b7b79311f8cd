// edit.paste: clipboard text entered as typed, numbers rescued from the HTML
// flavour, and the engine's own copy pasted whole.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/style_table.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::first_book;
using testing_support::input_text_at;
using testing_support::result_or_error;
using testing_support::run_ok;

// Runs `edit.paste` against a fresh engine holding one blank book and checks what reached the
// cells, the selection and the undo list. The helpers read the first book, so a test can compare a
// cell's computed value, number format or typed input after each command. Tests with a case table
// build a new engine per case. In the others the steps share one engine, and later pastes rely on
// the cells, selection or copy that earlier ones left.
const model::Sheet& pasted_sheet0(const Engine& engine) { return *first_book(engine).sheets[0]; }

// Gives the computed value, so a formula cell reads as its result; `input_text_at` is the one to
// use for what was typed. The parsed address is dereferenced unchecked, so `a1` must be well
// formed.
core::Value pasted_value(const Engine& engine, std::string_view a1, size_t sheet = 0) {
  const core::CellRef c = *core::parse_cell_ref(a1);
  return model::cell_value(*first_book(engine).sheets[sheet], c.row, c.col);
}

// Goes from the cell's style index to the workbook's style table, which the sheets share. Looks at
// the first sheet only, unlike `pasted_value`.
std::string pasted_format(const Engine& engine, std::string_view a1) {
  const core::CellRef c = *core::parse_cell_ref(a1);
  const model::Workbook& wb = first_book(engine);
  return model::style_at(*wb.styles, model::cell_style_index(pasted_sheet0(engine), c.row, c.col))
      .num_fmt.str();
}

// Text of the last selected range, or "" when there is none, since `back()` on an empty list is
// undefined.
std::string pasted_selection(const Engine& engine) {
  const Selection& sel = engine.documents[0].selection;
  return sel.ranges.empty() ? "" : core::range_ref_text(sel.ranges.back());
}

// Text pasted on a merged area writes its first cell only: a text that
// would put a value under the area is refused and changes nothing.
TEST(PasteText, NothingGoesUnderAMergedArea) {
  // With D5:E5 merged, a case is refused exactly when non-empty text would land on E5.
  // "a\tb\tc\nd\te\tf" at C4 puts f there, while "w\tx" at C5 ends on D5. The trailing tab of
  // "x\t" reaches E5 with an empty cell, which is allowed.
  struct Case {
    const char* at;
    const char* text;
    bool refused;
  } cases[] = {
      {"D5", "x", false},
      {"D5", "x\t", false},
      {"C5", "w\tx", false},
      {"D5", "x\ty", true},
      {"C4", "a\tb\tc\nd\te\tf", true},
      {"E5", "y", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.at) + " " + c.text);
    Engine engine = engine_with_blank();
    run_ok(engine, "cell.set", {{"cell", "D5"}, {"input", "5"}});
    run_ok(engine, "home.mergeCells", {{"range", "D5:E5"}});
    // Holding the pointer keeps the old workbook alive, so the later comparison is of identity: a
    // refused paste must leave the very same workbook in place, not an equal copy.
    const auto before = engine.documents[0].workbook;
    CommandResult r = engine_execute(engine, "edit.paste", {{"at", c.at}, {"text", c.text}});
    if (c.refused) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message,
                "This operation isn't allowed: it would split merged cells on your worksheet.");
      EXPECT_EQ(engine.documents[0].workbook, before);
    } else {
      EXPECT_TRUE(r.ok());
      EXPECT_TRUE(pasted_value(engine, "E5").is_empty());
    }
  }
}

TEST(PasteText, EntersCellsAsTypedAndSelectsThePastedBlock) {
  Engine engine = engine_with_blank();
  // The closing "\r\n" ends the second line without starting a third, and the longest line sets
  // the width: two cells, then three, give 2 by 3.
  json r = run_ok(engine, "edit.paste", {{"at", "B2"}, {"text", "a\tb\nc\t=1+2\t3\r\n"}});
  EXPECT_EQ(r, (json{{"rows", 2}, {"cols", 3}}));
  EXPECT_EQ(input_text_at(engine, 0, "B2"), "a");
  EXPECT_EQ(input_text_at(engine, 0, "C2"), "b");
  EXPECT_EQ(input_text_at(engine, 0, "B3"), "c");
  EXPECT_EQ(pasted_value(engine, "C3").as_number(), 3.0);  // the formula ran
  EXPECT_EQ(pasted_value(engine, "D3").as_number(), 3.0);
  // The block is a full rectangle, so D2 is selected although the first line has no text for it.
  EXPECT_EQ(pasted_selection(engine), "B2:D3");
  EXPECT_EQ(engine.documents[0].selection.active, *core::parse_cell_ref("B2"));

  // Without `at` the paste lands at the start of the selection; a formula
  // that does not parse is kept as its text.
  run_ok(engine, "edit.paste", {{"text", "=SUM(\t"}});
  EXPECT_EQ(pasted_value(engine, "B2").as_text(), "=SUM(");
  // An empty cell of the text empties the position.
  run_ok(engine, "edit.paste", {{"at", "B2"}, {"text", "\tx"}});
  // B2 held "=SUM(" from the step before, so being empty now shows it was cleared and not merely
  // skipped.
  EXPECT_TRUE(pasted_value(engine, "B2").is_empty());
  ASSERT_FALSE(engine.documents[0].undo.empty());
  EXPECT_EQ(engine.documents[0].undo.back().label, "Paste");
}

TEST(PasteText, CellsPastTheSheetEdgesAreDropped) {
  Engine engine = engine_with_blank();
  json r = run_ok(engine, "edit.paste", {{"at", "XFD1048576"}, {"text", "a\tb\nc\td"}});
  // The reply measures the text, not what landed: 2 by 2 is reported although only "a" fits in the
  // sheet's last cell.
  EXPECT_EQ(r, (json{{"rows", 2}, {"cols", 2}}));
  EXPECT_EQ(input_text_at(engine, 0, "XFD1048576"), "a");
  EXPECT_EQ(pasted_selection(engine), "XFD1048576");

  // A billion-cell-wide line costs only the cells that land.
  std::string wide = "1";
  wide.append(1'000'000, '\t');
  r = run_ok(engine, "edit.paste", {{"at", "XFA1"}, {"text", wide}});
  // A million tabs separate 1,000,001 cells, all counted here, while the selection below stops at
  // the four columns XFA to XFD.
  EXPECT_EQ(r["cols"], 1'000'001);
  EXPECT_EQ(pasted_value(engine, "XFA1").as_number(), 1.0);
  EXPECT_EQ(pasted_selection(engine), "XFA1:XFD1");
}

TEST(PasteText, TheHtmlFlavourRescuesNumbersTheTextHides) {
  // `html_cell` is the table cell matching `text`, and a null `format` leaves the number format
  // unchecked.
  struct Case {
    const char* text;
    const char* html_cell;
    bool number;
    const char* format;
  };
  // The number in `x:num` or `sdval` is used only if the HTML cell shows the same text, with
  // "&nbsp; " matching a single space. The unit moves into the format, so 12 under 0" kg" still
  // displays as 12 kg.
  const Case cases[] = {
      {"12 kg", "<td x:num=\"12\">12 kg</td>", true, "0\" kg\""},
      {"12 kg", "<td sdval=\"12\">12&nbsp; kg</td>", true, "0\" kg\""},
      {"12 kg", "<td x:num=\"12\">13 kg</td>", false, "General"},  // other text: ignored
      {"about -0", "<td x:num=\"-0\">about -0</td>", true, nullptr},
      {"1,234.50", "<td x:num=\"1234.5\">1,234.50</td>", true, nullptr},  // typed already
  };
  for (const Case& c : cases) {
    Engine engine = engine_with_blank();
    // The leading x cell pairs with the "x\t" of the text, so the tested cell is B1 in both
    // flavours.
    const std::string html = std::string("<html><body><table><tr><td>x</td>") + c.html_cell + "</tr></table>";
    run_ok(engine, "edit.paste", {{"at", "A1"}, {"text", std::string("x\t") + c.text}, {"html", html}});
    const core::Value v = pasted_value(engine, "B1");
    EXPECT_EQ(v.is_number(), c.number) << c.text << " " << c.html_cell;
    if (c.format) {
      EXPECT_EQ(pasted_format(engine, "B1"), c.format) << c.text;
    }
    if (v.is_number()) {
      // -0.0 equals 0.0 in a comparison, so only the sign bit shows that "-0" was stored as plain
      // zero.
      EXPECT_FALSE(std::signbit(v.as_number())) << c.text;
    }
    EXPECT_TRUE(pasted_value(engine, "A1").is_text());
  }
}

TEST(PasteText, ATextFormattedCellKeepsTheText) {
  Engine engine = engine_with_blank();
  Document& doc = engine.documents[0];
  // The edit is made on a copy that then replaces the document's workbook. The style has to be
  // interned first, because the cell stores its index in the style table.
  auto wb = std::make_shared<model::Workbook>(*doc.workbook);
  model::Style text_style;
  text_style.num_fmt = core::SharedText("@");
  const uint32_t style = model::intern_style(wb->styles.mut(), text_style);
  model::set_cell_style(model::make_sheet_mut(wb->sheets[0]), 0, 0, style);
  doc.workbook = wb;

  run_ok(engine, "edit.paste",
         {{"at", "A1"}, {"text", "12 kg"}, {"html", "<table><tr><td x:num=12>12 kg</table>"}});
  // The `x:num` hint would make this a number in a General cell; the "@" format already on the
  // cell takes precedence.
  EXPECT_EQ(pasted_value(engine, "A1").as_text(), "12 kg");
}

TEST(PasteText, TheEnginesOwnCopyIsPastedWhole) {
  Engine engine = engine_with_blank();
  run_ok(engine, "home.insertSheet", {{"name", "Second"}, {"before", 1}});
  // The `cell.set` calls below name no sheet, so the first one is made active before them.
  run_ok(engine, "sheet.activate", {{"sheet", 0}});
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "1"}});
  run_ok(engine, "cell.set", {{"cell", "B1"}, {"input", "=A1+1"}});
  const json copy = run_ok(engine, "edit.copy", {{"range", "A1:B1"}});
  // The copied text carries results, not formulas: B1 is =A1+1 and shows 2.
  ASSERT_EQ(copy["text"], "1\t2\n");

  // The same text with a Windows line end: the formula comes along, on the
  // sheet asked for rather than the active one.
  json r = run_ok(engine, "edit.paste", {{"at", "C5"}, {"sheet", "Second"}, {"text", "1\t2\r\n"}});
  EXPECT_TRUE(r.contains("pasted"));
  // From A1:B1 to C5 is two columns right and four rows down, so =A1+1 becomes =C5+1.
  EXPECT_EQ(input_text_at(engine, 1, "D5"), "=C5+1");
  EXPECT_TRUE(pasted_value(engine, "D5").is_empty());

  // Other text goes in as typed.
  run_ok(engine, "edit.paste", {{"at", "A3"}, {"text", "1\t3"}});
  // "1\t3" differs from the copied "1\t2" in one cell, which is enough for the copy to be passed
  // over.
  EXPECT_EQ(input_text_at(engine, 0, "B3"), "3");
  // No text at all: the copy.
  run_ok(engine, "edit.paste", {{"at", "A4"}});
  EXPECT_EQ(input_text_at(engine, 0, "B4"), "=A4+1");
}

TEST(PasteText, Errors) {
  Engine engine = engine_with_blank();
  // Nothing was copied in this new engine, so leaving out `text` has no copy to fall back on.
  EXPECT_EQ(result_or_error(engine, "edit.paste", {{"at", "A1"}}), (json{{"error", "Nothing to paste."}}));
  EXPECT_EQ(result_or_error(engine, "edit.paste", {{"text", 5}}),
            (json{{"error", "invalid parameters for `edit.paste`: `text` must be a text"}}));
  EXPECT_TRUE(result_or_error(engine, "edit.paste", {{"text", "a"}, {"at", "nowhere"}}).contains("error"));
  EXPECT_TRUE(result_or_error(engine, "edit.paste", {{"text", "a"}, {"sheet", "Missing"}}).contains("error"));
  // Refused pastes leave neither an undo step nor a journal entry.
  EXPECT_TRUE(engine.documents[0].undo.empty());
  EXPECT_TRUE(engine.journal.empty());
}

}  // namespace
}  // namespace engine

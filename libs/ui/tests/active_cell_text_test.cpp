// The formula bar's text for the active cell: merged areas, pictures in
// cells, array and spilled formulas, protection and the interface locale.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "ui/grid/formula_bar.h"

namespace ui::grid {
namespace active_cell_text_test {

struct Book {
  engine::Engine engine = engine::engine_new();
  Book() { engine::create_blank_document(engine); }
  engine::Document& doc() { return engine.documents[0]; }
  void run(std::string_view id, nlohmann::json p) {
    auto r = engine::engine_execute_text(engine, id, std::move(p));
    ASSERT_TRUE(r) << id << ": " << r.error();
  }
  // Changes the published workbook in place, as a command would.
  template <class F>
  void edit(F&& change) {
    auto book = std::make_shared<model::Workbook>(*doc().workbook);
    change(*book, *model::sheet_mut(*book, book->active_sheet));
    doc().workbook = book;
    ++doc().version;
  }
  std::string at(const char* cell, char32_t decimal = U'.', bool spanish = false) {
    run("selection.set", {{"cell", cell}});
    return active_cell_bar_text(doc(), decimal, spanish);
  }
};

TEST(ActiveCellBarText, MergedPicturesArraysAndSpills) {
  Book b;
  b.run("cell.set", {{"cell", "A1"}, {"input", "42"}});
  b.run("home.mergeCells", {{"range", "A1:B2"}});
  b.run("cell.set", {{"cell", "D1"}, {"input", "7"}});
  b.run("cell.set", {{"cell", "F1"}, {"input", "=SEQUENCE(3)"}});
  b.run("selection.set", {{"range", "J1:J3"}});
  b.run("cell.set", {{"cell", "J1"}, {"input", "=ROW(J1:J3)"}, {"array", true}});
  b.edit([](model::Workbook&, model::Sheet& sheet) {
    auto logo = std::make_shared<model::CellPicture>();
    logo->alt = "Logo";
    model::set_cell_picture(sheet, 0, 3, logo);  // D1 also holds 7
    model::set_cell_picture(sheet, 0, 4, std::make_shared<model::CellPicture>());
    model::Formula array;
    array.set_text("ROW(H1:H3)");
    array.set_array(core::RangeRef{{0, 7}, {2, 7}});
    model::sheet_set_cell(sheet, 0, 7,
                          model::Cell{core::Value::number(1), model::make_formula(std::move(array)), 0});
  });
  struct Case {
    const char* cell;
    const char* text;
  } cases[] = {
      {"B2", "42"},               // the lower-right cell of the merge
      {"D1", "Picture: Logo"},    // the picture wins over the value
      {"E1", "Picture in cell"},  // no alt text
      {"H1", "{=ROW(H1:H3)}"},    // a legacy array formula
      {"F1", "=SEQUENCE(3)"},     // the spill's anchor
      {"F3", "=SEQUENCE(3)"},     // inside the spill: the anchor's formula, no braces
      {"F4", ""},                 // past the spill
      {"J1", "{=ROW(J1:J3)}"},    // an array formula entered over J1:J3
      {"J3", "{=ROW(J1:J3)}"},    // its other cells show it too, in braces
      {"Z100", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(b.at(c.cell), c.text) << c.cell;
}

TEST(ActiveCellBarText, SpanishNamesCommaDecimalsAndHiddenFormulas) {
  Book b;
  b.run("cell.set", {{"cell", "A1"}, {"input", "=SUM(1.5,2)"}});
  b.run("cell.set", {{"cell", "B1"}, {"input", "=SEQUENCE(2)"}});
  EXPECT_EQ(b.at("A1"), "=SUM(1.5,2)");
  const std::string spanish = b.at("A1", U'.', true);
  EXPECT_NE(spanish.find("SUMA("), std::string::npos) << spanish;
  const std::string comma = b.at("A1", U',', false);
  EXPECT_NE(comma.find("1,5"), std::string::npos) << comma;
  EXPECT_NE(comma.find("SUM("), std::string::npos) << comma;
  EXPECT_EQ(comma.find("SUMA"), std::string::npos) << "names translate only in Spanish";

  // The style hides formulas: shown while the sheet is unprotected only.
  b.edit([](model::Workbook& book, model::Sheet& sheet) {
    model::Style hidden = book.styles->styles[0];
    hidden.protection.hidden = true;
    book.styles.mut().styles.push_back(hidden);
    const uint32_t index = uint32_t(book.styles->styles.size() - 1);
    model::set_cell_style(sheet, 0, 0, index);
    model::set_cell_style(sheet, 0, 1, index);
  });
  EXPECT_EQ(b.at("A1"), "=SUM(1.5,2)");
  b.edit([](model::Workbook&, model::Sheet& sheet) { sheet.protection = model::SheetProtection{}; });
  EXPECT_EQ(b.at("A1"), "");
  EXPECT_EQ(b.at("B2"), "") << "a spilled cell of a hidden anchor";
}

TEST(ActiveCellBarText, OutOfRangeSheetIsEmpty) {
  Book b;
  b.run("cell.set", {{"cell", "A1"}, {"input", "1"}});
  auto book = std::make_shared<model::Workbook>(*b.doc().workbook);
  book->active_sheet = 9;
  b.doc().workbook = book;
  EXPECT_EQ(active_cell_bar_text(b.doc(), U'.', false), "");
}

}  // namespace active_cell_text_test
}  // namespace ui::grid

// What the arrange, checkbox, table, style, theme and background commands
// leave in a workbook survives an XLSX save and read.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/drawing.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::first_book;
using testing_support::run_ok;

// The round trip stays in memory: the written bytes go straight to the reader. The checks are
// EXPECT because ASSERT returns without a value, which does not compile in a function that returns
// a workbook.
model::Workbook saved_and_read(const model::Workbook& wb) {
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  EXPECT_TRUE(saved.ok());
  auto read = xlsx::import_xlsx(saved.value().bytes);
  EXPECT_TRUE(read.ok());
  return std::move(read.value().workbook);
}

constexpr const char* kXlsxPngBase64 = "iVBORw0KGgoAAAANSUhEUgAAAAoAAAAKCAYAAAAAAAAA";

// The commands run first and build one sheet with everything on it; then a single save and read is
// checked part by part. The parts use separate cells so that they do not disturb each other.
TEST(WorkbookCommandsXlsx, TheirRecordsSurviveASave) {
  Engine engine = testing_support::engine_with_blank();
  for (auto [cell, input] : {std::pair{"A1", "Region"}, {"B1", "Units"}, {"C1", "Price"}, {"A2", "North"}})
    run_ok(engine, "cell.set", {{"cell", cell}, {"input", input}});
  run_ok(engine, "insert.table", {{"range", "A1:B4"}, {"header", true}, {"name", "Sales"}});
  // The resize is given only the new range and no table name, so the active cell is first put
  // inside the table. Growing from B to C takes in C1, whose text "Price" must become the third
  // column's name.
  run_ok(engine, "selection.set", {{"range", "A2"}});
  run_ok(engine, "table.resize", {{"range", "A1:C6"}});
  // E2 is filled and E3 left empty on purpose: the checkbox command must keep the TRUE that is
  // there and give the empty cell FALSE.
  run_ok(engine, "cell.set", {{"cell", "E2"}, {"input", "TRUE"}});
  run_ok(engine, "insert.checkbox", {{"range", "E2:E3"}});
  run_ok(engine, "home.bold", {{"range", "G1"}});
  run_ok(engine, "home.newCellStyle", {{"name", "Loud"}, {"fromCell", "G1"}});
  run_ok(engine, "pageLayout.themeColors", {{"name", "Ocean"}});
  run_ok(engine, "pageLayout.themeFonts", {{"major", "Georgia"}});
  // This first shape is there to give the oval something to move behind. Sending the oval back
  // then puts it at index 0, which is checked before the save.
  run_ok(engine, "insert.shape", json::object());
  const json oval = run_ok(engine, "insert.shape", {{"kind", "oval"}})["shape"];
  run_ok(engine, "arrange.sendBackward", {{"id", oval}});
  run_ok(engine, "arrange.rotate", {{"id", oval}, {"angle", 30}});
  run_ok(engine, "pageLayout.background", {{"base64", kXlsxPngBase64}});
  ASSERT_EQ(first_book(engine).sheets[0]->shapes.size(), 2u);
  EXPECT_EQ(first_book(engine).sheets[0]->shapes[0].kind, model::ShapeKind::Ellipse);

  const model::Workbook read = saved_and_read(first_book(engine));
  const model::Sheet& sheet = *read.sheets[0];
  ASSERT_EQ(sheet.tables.size(), 1u);
  EXPECT_EQ(core::range_ref_text(sheet.tables[0].range), "A1:C6");
  ASSERT_EQ(sheet.tables[0].columns.size(), 3u);
  EXPECT_EQ(sheet.tables[0].columns[2].name, "Price");

  // Rows and columns count from 0, so rows 1 and 2 in column 4 are E2 and E3. A checkbox is an
  // ordinary true or false cell whose number format is "checkbox", so both the format and the
  // value must survive.
  for (uint32_t row : {1u, 2u}) {
    EXPECT_EQ(model::style_at(*read.styles, model::cell_style_index(sheet, row, 4)).num_fmt.view(),
              "checkbox");
  }
  const core::Value* e2 = model::value_ref_at(sheet, 1, 4);
  const core::Value* e3 = model::value_ref_at(sheet, 2, 4);
  ASSERT_TRUE(e2 && e3);
  EXPECT_TRUE(e2->is_bool() && e2->as_bool());
  EXPECT_TRUE(e3->is_bool() && !e3->as_bool());

  bool found = false;
  // The flag takes the style's bold setting, not just true, so one check fails both when "Loud" is
  // missing and when it came back without the bold it took from G1.
  for (const model::NamedCellStyle& entry : *read.cell_styles)
    if (entry.first == "Loud") found = entry.second.font.bold;
  EXPECT_TRUE(found);

  // Name and colours are compared with the workbook that was saved, so the test does not repeat
  // the theme's values. The heading font is checked by its literal name because the test set it
  // itself.
  EXPECT_EQ(read.theme->name, first_book(engine).theme->name);
  EXPECT_EQ(read.theme->colors, first_book(engine).theme->colors);
  EXPECT_EQ(read.theme->major_font, "Georgia");

  ASSERT_EQ(sheet.shapes.size(), 2u);
  const model::Shape* ellipse = nullptr;
  // The oval is found by its kind, so this part does not depend on the order in which the shapes
  // are read back.
  for (const model::Shape& shape : sheet.shapes)
    if (shape.kind == model::ShapeKind::Ellipse) ellipse = &shape;
  ASSERT_NE(ellipse, nullptr);
  // The angle is compared with a small tolerance, as it may be rounded on its way through the
  // file.
  EXPECT_NEAR(ellipse->format.rotation, 30, 1e-3);
  // The sheet background is kept as an ordinary image anchored at A1 and is told apart by its alt
  // text.
  ASSERT_EQ(sheet.images.size(), 1u);
  EXPECT_EQ(sheet.images[0].alt, "Sheet background");
  EXPECT_EQ(sheet.images[0].anchor.cell, (core::CellRef{0, 0}));
}

}  // namespace
}  // namespace engine

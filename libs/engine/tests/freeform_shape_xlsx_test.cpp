// A shape that a file drew as a free path, edited by the object commands and
// saved as XLSX: the path survives the edits, our reader and LibreOffice see
// it again, and undoing the edits gives back the shape as the file had it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine_test_support.h"
#include "model/sheet.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/tests/freeform_fixture.h"
#include "xlsx/tests/saved_package.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::engine_with;
using testing_support::run_ok;

model::Workbook read_xlsx(const std::string& bytes) {
  auto read = xlsx::import_xlsx(bytes);
  EXPECT_TRUE(read.ok()) << (read.ok() ? "" : package::xlsx_error_text(read.error()));
  return read.ok() ? std::move(read->workbook) : model::new_workbook_model();
}

const model::Shape& only_shape(const Engine& engine) {
  return engine.documents[0].workbook->sheets[0]->shapes[0];
}

// Moves, resizes, fills and writes in the file's one shape.
void edit_shape(Engine& engine) {
  const uint32_t id = only_shape(engine).id;
  run_ok(engine, "object.move",
         {{"kind", "shape"}, {"id", id}, {"at", "D5"}, {"width", 300}, {"height", 120}});
  run_ok(engine, "shape.setText", {{"id", id}, {"text", "Plan"}});
  run_ok(engine, "chart.shapeFill", {{"kind", "shape"}, {"id", id}, {"color", "FF0000"}});
}

std::string saved_drawing(const Engine& engine) {
  return xlsx_test::save(*engine.documents[0].workbook).text("xl/drawings/drawing1.xml");
}

TEST(FreeformShapeXlsx, EditsKeepThePathAndUndoGivesBackTheShapeAsRead) {
  Engine engine = engine_with(read_xlsx(xlsx_test::freeform_package().zip()));
  ASSERT_EQ(engine.documents[0].workbook->sheets[0]->shapes.size(), 1u);
  const model::Shape as_read = only_shape(engine);
  edit_shape(engine);

  const std::string drawing = saved_drawing(engine);
  EXPECT_NE(drawing.find(xlsx_test::kFreeformPath), std::string::npos) << drawing;
  EXPECT_NE(drawing.find("<a:ext cx=\"2857500\" cy=\"1143000\"/>"), std::string::npos) << drawing;
  const model::Workbook back = read_xlsx(xlsx_test::save(*engine.documents[0].workbook).bytes);
  ASSERT_EQ(back.sheets[0]->shapes.size(), 1u);
  const model::Shape& shape = back.sheets[0]->shapes[0];
  EXPECT_EQ(shape.anchor.cell, (core::CellRef{4, 3}));
  EXPECT_EQ(shape.anchor.width, 300);
  EXPECT_EQ(shape.anchor.height, 120);
  EXPECT_EQ(shape.text, "Plan");
  EXPECT_EQ(shape.fill, model::Color::from_rgb(0xFF0000));
  EXPECT_EQ(shape.geometry, as_read.geometry);

  run_ok(engine, "edit.undo", {{"steps", 3}});
  EXPECT_EQ(only_shape(engine), as_read);
  EXPECT_NE(saved_drawing(engine).find(xlsx_test::freeform_sp()), std::string::npos);
}

// LibreOffice turns the path into its own outline of the same steps, for the
// shape as read and for the edited one.
TEST(FreeformShapeXlsx, LibreOfficeSeesThePath) {
  const auto soffice = testsupport::find_program("soffice");
  if (!soffice) GTEST_SKIP() << "soffice is not installed";
  testsupport::TempDir dir("varnell-freeform");
  ASSERT_FALSE(dir.path().empty());
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "edited" : "as read");
    Engine engine = engine_with(read_xlsx(xlsx_test::freeform_package().zip()));
    if (edited) edit_shape(engine);
    const std::string name = edited ? "edited" : "as_read";
    const fs::path file = dir.path() / (name + ".xlsx");
    std::ofstream(file, std::ios::binary) << xlsx_test::save(*engine.documents[0].workbook).bytes;
    const fs::path out = dir.path() / "out";
    const std::string command = "timeout 180 " + testsupport::shell_quote(soffice->string()) +
                                " --headless --norestore -env:UserInstallation=file://" +
                                (dir.path() / "profile").string() + " --convert-to fods --outdir " +
                                testsupport::shell_quote(out.string()) + " " +
                                testsupport::shell_quote(file.string()) + " >/dev/null 2>&1";
    ASSERT_TRUE(testsupport::run(command)) << command;
    const std::string converted = testsupport::read_file(out / (name + ".fods"));
    EXPECT_NE(converted.find("draw:enhanced-path=\"M 0 1000 L 500 0 C 700 200 900 600 1000 1000 Z N\""),
              std::string::npos);
  }
}

}  // namespace
}  // namespace engine

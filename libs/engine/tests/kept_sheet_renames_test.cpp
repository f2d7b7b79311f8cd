// A chart sheet read from a file keeps its chart when the sheet holding the
// chart's data is renamed: the chart's formulas follow the rename, as the
// cells' formulas do, and the chart sheet is saved.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "engine_test_support.h"
#include "package/zip/zip_reader.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

namespace engine {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing_support::first_book;
using testing_support::run_ok;

std::string part_text(const std::string& zip_bytes, std::string_view name) {
  auto zip = package::ZipReader::open(zip_bytes, 10'000);
  EXPECT_TRUE(zip.ok());
  if (!zip.ok()) return {};
  for (size_t i = 0; i < zip->entries().size(); ++i) {
    if (zip->entries()[i].name != name) continue;
    auto data = zip->read(i, 16u << 20);
    return data.ok() ? std::move(data).value() : std::string();
  }
  return "<absent>";
}

TEST(KeptSheetRenames, AChartSheetFollowsTheRenameOfItsDataSheet) {
  const std::filesystem::path file =
      std::filesystem::path(VARNELL_CORPUS_DIR) / "xlsxwriter" / "chartsheet04.xlsx";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "corpus file absent";
  auto read = xlsx::import_xlsx(testsupport::read_file(file));
  ASSERT_TRUE(read.ok());
  Engine engine = testing_support::engine_with(std::move(read->workbook));
  run_ok(engine, "sheet.rename", {{"sheet", "Sheet1"}, {"name", "Q1 Data"}});
  run_ok(engine, "cell.set", {{"cell", "E1"}, {"input", "7"}});

  auto saved = xlsx::write_xlsx_package(first_book(engine), xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved.ok());
  EXPECT_THAT(saved->notices, Not(testing::Contains(HasSubstr("Chart1"))));
  EXPECT_THAT(part_text(saved->bytes, "xl/workbook.xml"), HasSubstr("<sheet name=\"Chart1\""));
  const std::string chart = part_text(saved->bytes, "xl/charts/chart1.xml");
  EXPECT_THAT(chart, HasSubstr("<c:f>'Q1 Data'!$B$1:$B$5</c:f>"));
  EXPECT_THAT(chart, Not(HasSubstr("Sheet1!")));

  // Renamed again, and the new name taken by the old one: each formula
  // follows its own sheet.
  run_ok(engine, "sheet.rename", {{"sheet", "Q1 Data"}, {"name", "Data"}});
  run_ok(engine, "home.insertSheet", {{"name", "Q1 Data"}});
  saved = xlsx::write_xlsx_package(first_book(engine), xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved.ok());
  EXPECT_THAT(part_text(saved->bytes, "xl/charts/chart1.xml"), HasSubstr("<c:f>Data!$C$1:$C$5</c:f>"));

  // Undone, the save writes the chart as it was read.
  for (int i = 0; i < 4; ++i) run_ok(engine, "edit.undo", nlohmann::json::object());
  ASSERT_EQ(first_book(engine).sheets[0]->name, "Sheet1");
  saved = xlsx::write_xlsx_package(first_book(engine), xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved.ok());
  EXPECT_THAT(part_text(saved->bytes, "xl/charts/chart1.xml"), HasSubstr("<c:f>Sheet1!$A$1:$A$5</c:f>"));
  EXPECT_THAT(part_text(saved->bytes, "xl/workbook.xml"), HasSubstr("<sheet name=\"Chart1\""));
}

}  // namespace
}  // namespace engine

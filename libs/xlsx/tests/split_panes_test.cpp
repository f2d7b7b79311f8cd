// A window split into panes without freezing them, which the model does not
// hold, is kept from the file and written back while no pane is frozen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "passthrough_fixture.h"
#include "saved_package.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/passthrough.h"

namespace split_panes_test {

using testing::HasSubstr;
using testing::Not;
using xlsx_test::TypedPackage;

std::string sheet_with_view(const std::string& view) {
  return std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
         "\"><sheetViews><sheetView workbookViewId=\"0\">" + view +
         "</sheetView></sheetViews><sheetData><row r=\"1\"><c "
         "r=\"A1\"><v>1</v></c></row></sheetData></worksheet>";
}

package::ImportResult opened(const std::string& view) {
  TypedPackage pkg;
  pkg.set("xl/worksheets/sheet1.xml", sheet_with_view(view), xlsx_test::kWorksheetType);
  auto read = xlsx::import_xlsx(pkg.zip());
  EXPECT_TRUE(read.ok());
  return read.ok() ? std::move(read).value() : package::ImportResult{};
}

TEST(SplitPanes, ASplitIsWrittenBackAsItWasRead) {
  struct Case {
    const char* view;
    const char* written;  // the pane element the save writes
  };
  const Case cases[] = {
      {"<pane ySplit=\"600\" topLeftCell=\"A2\"/><selection pane=\"bottomLeft\" activeCell=\"A2\" "
       "sqref=\"A2\"/>",
       "<pane ySplit=\"600\" topLeftCell=\"A2\"/><selection activeCell=\"A2\" sqref=\"A2\"/>"},
      {"<pane xSplit=\"1350\" ySplit=\"600\" topLeftCell=\"B2\" activePane=\"bottomRight\"/>"
       "<selection pane=\"bottomRight\" activeCell=\"C3\" sqref=\"C3\"/>",
       "<pane xSplit=\"1350\" ySplit=\"600\" topLeftCell=\"B2\" activePane=\"bottomRight\"/>"
       "<selection pane=\"bottomRight\" activeCell=\"C3\" sqref=\"C3\"/>"},
      // What cannot be written as read is left out: a name that is no cell,
      // an unknown pane, quotes.
      {"<pane xSplit=\"2310.5\" topLeftCell=\"nowhere\" activePane=\"a&quot;b\"/>",
       "<pane xSplit=\"2310.5\"/><selection activeCell=\"A1\" sqref=\"A1\"/>"},
  };
  for (const Case& c : cases) {
    const package::ImportResult r = opened(c.view);
    EXPECT_FALSE(r.workbook.sheets[0]->freeze) << c.view;
    const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
    EXPECT_THAT(saved.text("xl/worksheets/sheet1.xml"), HasSubstr(c.written)) << c.view;
  }
  // A pane that does not split, and a frozen one, keep nothing.
  for (const char* view :
       {"<pane topLeftCell=\"B2\"/>", "<pane ySplit=\"1\" topLeftCell=\"A2\" state=\"frozen\"/>"}) {
    const package::ImportResult r = opened(view);
    EXPECT_FALSE(r.workbook.sheets[0]->passthrough && !r.workbook.sheets[0]->passthrough->xml.empty())
        << view;
  }
}

// Once a pane is frozen the model's frozen pane is written, and no split.
TEST(SplitPanes, FreezingPanesReplacesTheSplit) {
  package::ImportResult r = opened("<pane xSplit=\"1350\" topLeftCell=\"B1\"/>");
  r.workbook.sheets[0].mut().freeze = std::pair{uint32_t(2), uint32_t(0)};
  const std::string xml = xlsx_test::save(r.workbook).text("xl/worksheets/sheet1.xml");
  EXPECT_THAT(
      xml, HasSubstr("<pane ySplit=\"2\" topLeftCell=\"A3\" activePane=\"bottomLeft\" state=\"frozen\"/>"));
  EXPECT_THAT(xml, Not(HasSubstr("1350")));
}

// Another program reads the saved split.
TEST(SplitPanes, APeerReadsTheSavedSplit) {
  const char* python = "/usr/bin/python3";
  if (!std::filesystem::exists(python) ||
      std::system((std::string(python) + " -c 'import openpyxl' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "openpyxl is not installed";
  const package::ImportResult r = opened("<pane xSplit=\"6150\" ySplit=\"1200\" topLeftCell=\"G4\"/>");
  const testsupport::TempDir dir("varnell-split");
  const std::filesystem::path path = dir.path() / "split.xlsx";
  std::ofstream(path, std::ios::binary) << xlsx_test::save(r.workbook).bytes;
  const std::optional<std::string> read = testsupport::run(
      std::string(python) +
      " -c \"import openpyxl,sys; p = openpyxl.load_workbook(sys.argv[1]).active.sheet_view.pane; "
      "print(p.xSplit, p.ySplit, p.topLeftCell, p.state)\" " +
      testsupport::shell_quote(path.string()));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, "6150.0 1200.0 G4 split\n");
}

}  // namespace split_panes_test

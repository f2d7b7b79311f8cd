// Table slicers made in the program are saved in the published extension
// form: slicer part, cache part naming its table column, the frame in the
// drawing and the names and list entries that tie them together; other
// programs open the file with its values and filtered rows.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "model/cell_store.h"
#include "model/sheet_geometry.h"
#include "model/table.h"
#include "package/zip/zip_writer.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/passthrough_capture.h"
#include "xlsx/tests/saved_package.h"
#include "xlsx/tests/sheet_writer_fixture.h"
#include "xlsx/write_xlsx.h"

namespace slicer_writer_test {

using xlsx_test::cell;
using xlsx_test::put;
using xlsx_test::range;

// The columns stand in sheet order and their names must equal the header cells that
// `slicer_workbook` puts in A1 and B1. A1:B5 is the header and four rows of data.
model::Table slicer_test_table() {
  model::Table t;
  t.name = "Sales";
  t.range = range("A1:B5");
  t.header_row = true;
  t.filter_button = true;
  for (const char* n : {"Region", "Amount"}) {
    model::TableColumn column;
    column.name = n;
    t.columns.push_back(std::move(column));
  }
  return t;
}

// A slicer finds its column by the names of table and column, so both must match
// `slicer_test_table` or the slicer cannot be saved. No selection is set here; an empty caption
// stands for a slicer without one.
model::Slicer region_slicer(uint32_t id, std::string caption = "Region") {
  model::Slicer s;
  s.id = id;
  s.table = "Sales";
  s.column = "Region";
  s.caption = std::move(caption);
  s.anchor.cell = cell("D2");
  s.anchor.width = 144;
  s.anchor.height = 200;
  return s;
}

// Sales by region with a slicer showing only "East": the sheet filter holds
// the selection and the other rows are hidden, as the slicer commands leave it.
model::Workbook slicer_workbook() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = xlsx_test::first_sheet(wb);
  sheet.name = "Data";
  put(sheet, "A1", core::Value::text("Region"));
  put(sheet, "B1", core::Value::text("Amount"));
  const char* regions[] = {"East", "West", "East", "North"};
  // Fills sheet rows 2 to 5: with i = 1 the cells are A3 "West" and B3 20, and the last amount is
  // 40 in B5. The tests that reopen the file rely on these places.
  for (uint32_t i = 0; i < 4; ++i) {
    put(sheet, ("A" + std::to_string(i + 2)).c_str(), core::Value::text(regions[i]));
    put(sheet, ("B" + std::to_string(i + 2)).c_str(), core::Value::number(10.0 * (i + 1)));
  }
  sheet.tables.push_back(slicer_test_table());
  model::Slicer slicer = region_slicer(7);
  slicer.selected = std::vector<std::string>{"East"};
  slicer.columns = 2;
  sheet.slicers.push_back(std::move(slicer));
  // The selection is held three times: in the slicer, in this filter and in the hidden rows. They
  // have to agree, since the tests read back both the selection and the hidden rows. The filter's
  // column 0 is Region, the first of its range.
  sheet.autofilter = model::AutoFilter{range("A1:B5"), {}};
  sheet.autofilter->criteria.emplace_back(
      0, model::FilterCriterion{model::FilterCriterion::Values{{"East"}, false}});
  // Row indexes count from 0, so index 2 is sheet row 3.
  sheet.rows.mut().entry(2).hidden = true;  // West
  sheet.rows.mut().entry(4).hidden = true;  // North
  return wb;
}

std::string attribute(const std::string& xml, const std::string& element, const std::string& name) {
  const std::regex pattern("<" + element + "\\b[^>]*\\b" + name + "=\"([^\"]*)\"");
  std::smatch m;
  return std::regex_search(xml, m, pattern) ? m[1].str() : std::string("<none>");
}

// Follows the links from part to part: the slicer names its cache, the cache names table and
// column, and sheet and workbook each list their part through a relationship id. A broken link in
// this chain would leave parts that are present but not connected.
TEST(SlicerWriter, WritesEveryPartThatTiesTheSlicerToItsTableColumn) {
  const xlsx_test::SavedParts saved = xlsx_test::save(slicer_workbook());
  ASSERT_FALSE(saved.names.empty());
  EXPECT_TRUE(saved.notices.empty());

  const std::string slicers = saved.text("xl/slicers/slicer1.xml");
  EXPECT_EQ(attribute(slicers, "slicer", "name"), "Region");
  EXPECT_EQ(attribute(slicers, "slicer", "cache"), "Slicer_Region");
  EXPECT_EQ(attribute(slicers, "slicer", "caption"), "Region");
  EXPECT_EQ(attribute(slicers, "slicer", "columnCount"), "2");

  const std::string cache = saved.text("xl/slicerCaches/slicerCache1.xml");
  EXPECT_EQ(attribute(cache, "slicerCacheDefinition", "name"), "Slicer_Region");
  EXPECT_EQ(attribute(cache, "slicerCacheDefinition", "sourceName"), "Region");
  const std::string table = saved.text("xl/tables/table1.xml");
  // Compared with the id in the table part instead of a fixed number, as the two only have to
  // agree.
  EXPECT_EQ(attribute(cache, "x15:tableSlicerCache", "tableId"), attribute(table, "table", "id"));
  // Counts from 1, unlike the filter's column index: Region is column 0 there and 1 here.
  EXPECT_EQ(attribute(cache, "x15:tableSlicerCache", "column"), "1");

  const std::string types = saved.text("[Content_Types].xml");
  EXPECT_NE(
      types.find("PartName=\"/xl/slicers/slicer1.xml\" ContentType=\"application/vnd.ms-excel.slicer+xml\""),
      std::string::npos);
  EXPECT_NE(types.find("PartName=\"/xl/slicerCaches/slicerCache1.xml\" "
                       "ContentType=\"application/vnd.ms-excel.slicerCache+xml\""),
            std::string::npos);

  const std::string sheet = saved.text("xl/worksheets/sheet1.xml");
  const std::string sheet_rels = saved.text("xl/worksheets/_rels/sheet1.xml.rels");
  // The id is captured rather than assumed, because the sheet's list must use whichever id the
  // relationship received. Targets are relative to the part that owns them, hence `../slicers`
  // here and plain `slicerCaches` for the workbook.
  const std::regex slicer_rel(
      "Id=\"(rId\\d+)\" Type=\"http://schemas.microsoft.com/office/2007/relationships/slicer\" "
      "Target=\"../slicers/slicer1.xml\"");
  // The match points into the searched string, so both relationship texts are kept in named
  // variables. It is used again for the workbook below, after the sheet's id has been read from
  // it.
  std::smatch rel;
  ASSERT_TRUE(std::regex_search(sheet_rels, rel, slicer_rel)) << sheet_rels;
  EXPECT_NE(sheet.find("<ext uri=\"{3A4CF648-6AED-40f4-86FF-DC5316D8AED3}\""), std::string::npos);
  EXPECT_NE(sheet.find("<x14:slicer r:id=\"" + rel[1].str() + "\"/>"), std::string::npos) << sheet;

  const std::string workbook = saved.text("xl/workbook.xml");
  const std::string workbook_rels = saved.text("xl/_rels/workbook.xml.rels");
  const std::regex cache_rel(
      "Id=\"(rId\\d+)\" Type=\"http://schemas.microsoft.com/office/2007/relationships/slicerCache\" "
      "Target=\"slicerCaches/slicerCache1.xml\"");
  ASSERT_TRUE(std::regex_search(workbook_rels, rel, cache_rel)) << workbook_rels;
  EXPECT_NE(workbook.find("<ext uri=\"{46BE6895-7355-4a93-B00E-2C351335B9C9}\""), std::string::npos);
  EXPECT_NE(workbook.find("<x14:slicerCache r:id=\"" + rel[1].str() + "\"/>"), std::string::npos) << workbook;
  // Each cache also has a defined name equal to its own name, with #N/A as its content.
  EXPECT_NE(workbook.find("<definedName name=\"Slicer_Region\">#N/A</definedName>"), std::string::npos);

  const std::string drawing = saved.text("xl/drawings/drawing1.xml");
  // The frame sits in a block for programs that know this namespace; the others are given the
  // fallback checked below.
  EXPECT_NE(drawing.find("Requires=\"sle15\""), std::string::npos);
  EXPECT_NE(drawing.find("<sle:slicer xmlns:sle=\"http://schemas.microsoft.com/office/drawing/2010/slicer\" "
                         "name=\"Region\"/>"),
            std::string::npos)
      << drawing;
  // The slicer is anchored at D2, and the drawing counts columns from 0, so D is 3.
  EXPECT_NE(drawing.find("<xdr:from><xdr:col>3</xdr:col>"), std::string::npos);
  EXPECT_NE(drawing.find("<mc:Fallback>"), std::string::npos);
}

// Two slicers on the same column meet a defined name that the workbook already holds. The existing
// name keeps its spelling and content, so the caches move on to Slicer_Region1 and Slicer_Region2.
// The slicers' own names are numbered separately, with a space: Region and Region 1.
TEST(SlicerWriter, NamesAreUniqueAcrossSlicersNamesAndTables) {
  model::Workbook wb = slicer_workbook();
  model::Sheet& sheet = xlsx_test::first_sheet(wb);
  sheet.slicers.push_back(region_slicer(8, ""));
  wb.names.mut().push_back({"Slicer_Region", std::nullopt, "Data!$A$1", "", false});
  const xlsx_test::SavedParts saved = xlsx_test::save(wb);

  const std::string slicers = saved.text("xl/slicers/slicer1.xml");
  EXPECT_NE(slicers.find("name=\"Region\" cache=\"Slicer_Region1\" caption=\"Region\""), std::string::npos)
      << slicers;
  // A slicer without a caption shows its own name.
  EXPECT_NE(slicers.find("name=\"Region 1\" cache=\"Slicer_Region2\" caption=\"Region 1\""),
            std::string::npos)
      << slicers;
  // Both slicers share one slicer part, but each has a cache part of its own.
  EXPECT_EQ(attribute(saved.text("xl/slicerCaches/slicerCache2.xml"), "slicerCacheDefinition", "name"),
            "Slicer_Region2");
  const std::string workbook = saved.text("xl/workbook.xml");
  EXPECT_NE(workbook.find("<definedName name=\"Slicer_Region\">Data!$A$1</definedName>"), std::string::npos);
  EXPECT_NE(workbook.find("<definedName name=\"Slicer_Region1\">#N/A</definedName>"), std::string::npos);
  EXPECT_NE(workbook.find("<definedName name=\"Slicer_Region2\">#N/A</definedName>"), std::string::npos);
}

TEST(SlicerWriter, ASlicerWhoseColumnIsGoneIsLeftOutWithANotice) {
  // Either name alone is enough to lose the column, so each is broken in turn in a fresh workbook.
  for (const char* what : {"table", "column"}) {
    model::Workbook wb = slicer_workbook();
    model::Sheet& sheet = xlsx_test::first_sheet(wb);
    if (std::string(what) == "table") {
      sheet.slicers[0].table = "Missing";
    } else {
      sheet.slicers[0].column = "Missing";
    }
    const xlsx_test::SavedParts saved = xlsx_test::save(wb);
    ASSERT_EQ(saved.notices.size(), 1u) << what;
    EXPECT_NE(saved.notices[0].find("slicer \"Region\" was not saved"), std::string::npos)
        << saved.notices[0];
    EXPECT_EQ(saved.find("xl/slicers/slicer1.xml"), nullptr) << what;
    EXPECT_EQ(saved.find("xl/slicerCaches/slicerCache1.xml"), nullptr) << what;
    // The slicer was the only thing to draw, so no drawing is written without it, and no defined
    // name for its cache either.
    EXPECT_EQ(saved.find("xl/drawings/drawing1.xml"), nullptr) << what;
    EXPECT_EQ(saved.text("xl/workbook.xml").find("Slicer_"), std::string::npos) << what;
  }
}

// Opened again, the file gives back the same slicer, and the next save
// writes it once, from the model.
TEST(SlicerWriter, ASavedSlicerReadsBackAndSavesOnce) {
  const model::Workbook original = slicer_workbook();
  const xlsx_test::SavedParts first = xlsx_test::save(original);
  auto read = xlsx::import_xlsx(first.bytes);
  ASSERT_TRUE(read.ok()) << package::xlsx_error_text(read.error());
  // Refers into the import result, which is kept to the end of the test and saved again below.
  const model::Sheet& sheet = *read->workbook.sheets[0];
  ASSERT_EQ(sheet.slicers.size(), 1u) << ::testing::PrintToString(read->notices);
  const model::Slicer& slicer = sheet.slicers[0];
  const model::Slicer& before = original.sheets[0]->slicers[0];
  EXPECT_EQ(slicer.table, "Sales");
  EXPECT_EQ(slicer.column, "Region");
  EXPECT_EQ(slicer.caption, before.caption);
  EXPECT_EQ(slicer.columns, before.columns);
  EXPECT_EQ(slicer.selected, before.selected);
  EXPECT_EQ(slicer.anchor.cell, before.anchor.cell);
  // The size passes through the drawing's anchor and may come back slightly rounded; a difference
  // of up to 1 is accepted.
  EXPECT_NEAR(slicer.anchor.width, before.anchor.width, 1.0);
  EXPECT_NEAR(slicer.anchor.height, before.anchor.height, 1.0);
  EXPECT_TRUE(model::is_row_hidden(sheet, 2));
  EXPECT_FALSE(model::is_row_hidden(sheet, 3));
  // The reader must not put the cache's own name among the workbook's names. If it did, the next
  // save would find Slicer_Region taken and call the cache Slicer_Region1, which is checked again
  // further down.
  for (const model::DefinedName& name : *read->workbook.names) EXPECT_NE(name.name, "Slicer_Region");

  const xlsx_test::SavedParts second = xlsx_test::save(read->workbook);
  EXPECT_EQ(second.text("xl/slicers/slicer1.xml"), first.text("xl/slicers/slicer1.xml"));
  EXPECT_EQ(second.text("xl/slicerCaches/slicerCache1.xml"), first.text("xl/slicerCaches/slicerCache1.xml"));
  EXPECT_EQ(second.find("xl/slicers/slicer2.xml"), nullptr);
  EXPECT_EQ(second.find("xl/slicerCaches/slicerCache2.xml"), nullptr);
  const std::string drawing = second.text("xl/drawings/drawing1.xml");
  // Equal first and last positions mean that there is no second frame. A slicer written from the
  // model and once more from kept parts would show up here.
  EXPECT_EQ(drawing.find("<sle:slicer"), drawing.rfind("<sle:slicer")) << drawing;
  const std::string workbook = second.text("xl/workbook.xml");
  EXPECT_EQ(workbook.find("{46BE6895-7355-4a93-B00E-2C351335B9C9}"),
            workbook.rfind("{46BE6895-7355-4a93-B00E-2C351335B9C9}"));
  EXPECT_NE(workbook.find("<definedName name=\"Slicer_Region\">#N/A</definedName>"), std::string::npos);
  EXPECT_EQ(workbook.find("Slicer_Region1"), std::string::npos) << workbook;
  const std::string sheet_part = second.text("xl/worksheets/sheet1.xml");
  EXPECT_EQ(sheet_part.find("{3A4CF648-6AED-40f4-86FF-DC5316D8AED3}"),
            sheet_part.rfind("{3A4CF648-6AED-40f4-86FF-DC5316D8AED3}"));
}

// A slicer whose frame is missing cannot go into the model: the sheet's
// slicers are kept as read, and saved once.
TEST(SlicerWriter, ASlicerThatCannotBeReadIsKeptAsItWas) {
  const xlsx_test::SavedParts first = xlsx_test::save(slicer_workbook());
  package::ZipWriter zip;
  // Packs every saved part again unchanged except the drawing, so that the frame's name is the one
  // thing that differs.
  for (size_t i = 0; i < first.names.size(); ++i) {
    std::string text = first.texts[i];
    if (first.names[i] == "xl/drawings/drawing1.xml") {
      // The search starts at the slicer element, because other elements of the frame may carry the
      // same name. The 15 characters replaced are exactly `name="Region"/>`; the slicer part still
      // says Region and now finds no frame.
      const size_t at = text.find("name=\"Region\"/>", text.find("<sle:slicer"));
      ASSERT_NE(at, std::string::npos);
      text.replace(at, 15, "name=\"Other\"/>");
    }
    ASSERT_TRUE(zip.add_entry(first.names[i], text).ok());
  }
  auto bytes = zip.finish();
  ASSERT_TRUE(bytes.ok());
  auto read = xlsx::import_xlsx(*bytes);
  ASSERT_TRUE(read.ok()) << package::xlsx_error_text(read.error());
  // The import succeeds and leaves the slicer out of the model, so the parts found after the next
  // save can only come from what was kept of the file.
  EXPECT_TRUE(read->workbook.sheets[0]->slicers.empty());
  const xlsx_test::SavedParts second = xlsx_test::save(read->workbook);
  EXPECT_NE(second.find("xl/slicers/slicer1.xml"), nullptr);
  // Kept parts keep their numbers and are not joined by a second set.
  EXPECT_EQ(second.find("xl/slicers/slicer2.xml"), nullptr);
  EXPECT_NE(second.find("xl/slicerCaches/slicerCache1.xml"), nullptr);
  EXPECT_EQ(second.find("xl/slicerCaches/slicerCache2.xml"), nullptr);
  const std::string workbook = second.text("xl/workbook.xml");
  EXPECT_NE(workbook.find("{46BE6895-7355-4a93-B00E-2C351335B9C9}"), std::string::npos);
  EXPECT_NE(workbook.find("<definedName name=\"Slicer_Region\">#N/A</definedName>"), std::string::npos);
}

// rId1 is also the beginning of rId10, so ids have to be compared whole: removing the first must
// leave the other. Everything else in the text stays exactly as it was. When the last entry goes,
// the result is nullopt rather than an extension with an empty list.
TEST(SlicerWriter, ListEntriesLoseOnlyTheModelledIds) {
  constexpr std::string_view kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string ext = "<ext uri=\"{46BE6895-7355-4a93-B00E-2C351335B9C9}\" xmlns:r=\"" +
                          std::string(kRelNs) +
                          "\"><x15:slicerCaches><x14:slicerCache r:id=\"rId1\"/>"
                          "<x14:slicerCache r:id=\"rId10\"/></x15:slicerCaches></ext>";
  const std::vector<std::string> none;
  const std::vector<std::string> first{"rId1"};
  const std::vector<std::string> both{"rId1", "rId10"};
  EXPECT_EQ(xlsx::without_listed_ids(ext, none), ext);
  EXPECT_EQ(xlsx::without_listed_ids(ext, first),
            "<ext uri=\"{46BE6895-7355-4a93-B00E-2C351335B9C9}\" xmlns:r=\"" + std::string(kRelNs) +
                "\"><x15:slicerCaches>"
                "<x14:slicerCache r:id=\"rId10\"/></x15:slicerCaches></ext>");
  EXPECT_EQ(xlsx::without_listed_ids(ext, both), std::nullopt);
}

namespace fs = std::filesystem;

// The stream is a temporary that closes at the end of its statement, so the file is complete
// before another program opens it. Binary mode keeps the zip bytes unchanged. The path lies inside
// `dir`, which the caller must keep alive while the file is in use.
fs::path write_slicer_book(const testsupport::TempDir& dir) {
  const xlsx_test::SavedParts saved = xlsx_test::save(slicer_workbook());
  fs::path file = dir.path() / "slicers.xlsx";
  std::ofstream(file, std::ios::binary) << saved.bytes;
  return file;
}

TEST(SlicerWriter, OpenpyxlLoadsTheFile) {
  const auto python = testsupport::find_program("python3", {"/usr/bin/python3"});
  // The import is tried only when an interpreter was found. Without the interpreter or the module
  // the test is skipped, not failed.
  if (!python ||
      !testsupport::run(testsupport::shell_quote(python->string()) + " -c 'import openpyxl' 2>/dev/null"))
    GTEST_SKIP() << "openpyxl is not installed";
  testsupport::TempDir dir("varnell-slicer");
  const fs::path file = write_slicer_book(dir);
  // openpyxl warns that it drops the slicer list, an extension it does not
  // know, as it does for any file with table slicers; any other warning fails.
  const std::string script =
      "import warnings, openpyxl\n"
      "with warnings.catch_warnings(record=True) as seen:\n"
      "    warnings.simplefilter('always')\n"
      "    ws = openpyxl.load_workbook(" +
      testsupport::shell_quote(file.string()) +
      ").active\n"
      "for w in seen:\n"
      "    if 'extension is not supported' not in str(w.message): print('warning:', w.message)\n"
      "print(ws['A2'].value, ws['B5'].value, ws.row_dimensions[3].hidden)\n";
  // The closing `true` makes the command succeed even if the script fails, and error output is
  // joined to the rest, so a Python error appears in the comparison below.
  const auto out = testsupport::run(testsupport::shell_quote(python->string()) + " -c " +
                                    testsupport::shell_quote(script) + " 2>&1; true");
  ASSERT_TRUE(out);
  // A2, then B5, then whether row 3 is hidden. openpyxl counts rows from 1, so its row 3 is the
  // model's index 2, the "West" row.
  EXPECT_EQ(*out, "East 40 True\n");
}

// LibreOffice has no slicers: it opens the file with the values and keeps
// the filtered rows hidden.
TEST(SlicerWriter, LibreOfficeOpensTheFileWithValuesAndHiddenRows) {
  const auto soffice = testsupport::find_program("soffice");
  if (!soffice) GTEST_SKIP() << "soffice is not installed";
  testsupport::TempDir dir("varnell-slicer");
  const fs::path file = write_slicer_book(dir);
  // The converted file keeps the name slicers.xlsx, so it needs a directory of its own apart from
  // the source.
  const fs::path out_dir = dir.path() / "out";
  // A profile inside the temporary directory keeps the run apart from the user's settings and from
  // an instance already open. The time limit of 180 seconds ends a conversion that hangs.
  const std::string command = "timeout 180 " + testsupport::shell_quote(soffice->string()) +
                              " --headless --norestore -env:UserInstallation=file://" +
                              (dir.path() / "profile").string() + " --convert-to xlsx --outdir " +
                              testsupport::shell_quote(out_dir.string()) + " " +
                              testsupport::shell_quote(file.string()) + " >/dev/null 2>&1";
  ASSERT_TRUE(testsupport::run(command)) << command;
  const std::string bytes = testsupport::read_file(out_dir / "slicers.xlsx");
  auto read = xlsx::import_xlsx(bytes);
  ASSERT_TRUE(read.ok()) << package::xlsx_error_text(read.error());
  const model::Sheet& sheet = *read->workbook.sheets[0];
  // Row and column count from 0: (4, 1) is B5 with 40 and (1, 0) is A2.
  EXPECT_EQ(model::find_cell(sheet.cells, 4, 1).value(), core::Value::number(40));
  EXPECT_EQ(model::find_cell(sheet.cells, 1, 0).value(), core::Value::text("East"));
  EXPECT_TRUE(model::is_row_hidden(sheet, 2));
  EXPECT_TRUE(model::is_row_hidden(sheet, 4));
  // An "East" row must stay visible, which shows that the filter's result survived and not merely
  // that rows are hidden.
  EXPECT_FALSE(model::is_row_hidden(sheet, 1));
}

}  // namespace slicer_writer_test

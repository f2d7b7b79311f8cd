// What other programs read from a workbook this program saved: objects made
// with commands, saved as XLSX, read by openpyxl, and converted by
// LibreOffice (one start for everything) and read again. The meaning each
// reads is the one we meant: the list's items, the rule's formula, the name,
// the margin and page setup, the note, the link, the protection, the table,
// the pivot table, the chart's kind, the formula's value. A peer that lacks a feature is named in
// the output rather than skipped quietly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "datatools/list_items.h"
#include "import/tests/biff_writer.h"
#include "import/tests/xlsb_writer.h"
#include "package/zip/zip_writer.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/list_source.h"
#include "testsupport/testing/peer_programs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::run_ok;

const char* const kScript = VARNELL_SOURCE_DIR "/libs/engine/tests/outside_readers.py";

Engine objects_engine() {
  Engine engine = engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "North"}});
  run_ok(engine, "cell.set", {{"cell", "A2"}, {"input", "South"}});
  run_ok(engine, "cell.set", {{"cell", "B1"}, {"input", "4"}});
  run_ok(engine, "cell.set", {{"cell", "B2"}, {"input", "=B1*2.5"}});
  run_ok(engine, "data.validation", {{"range", "C1"}, {"type", "list"}, {"formula1", "Red,Green,Blue"}});
  run_ok(engine, "data.validation",
         {{"range", "C2"}, {"type", "list"}, {"formula1", "6\" wide,\"quoted\""}});
  run_ok(engine, "data.validation", {{"range", "C3"}, {"type", "list"}, {"formula1", "=$A$1:$A$2"}});
  run_ok(engine, "home.conditionalFormat",
         {{"range", "B1:B5"}, {"rule", {{"type", "expression"}, {"formula", "=$B1>5"}}}});
  run_ok(engine, "formulas.defineName", {{"name", "Regions"}, {"refersTo", "=Sheet1!$A$1:$A$2"}});
  run_ok(engine, "pageLayout.margins", {{"left", 0.7}, {"right", 0.3}, {"top", 1.1}, {"bottom", 0.75}});
  run_ok(engine, "pageLayout.orientation", {{"orientation", "landscape"}});
  run_ok(engine, "pageLayout.size", {{"paper", "A4"}});
  run_ok(engine, "review.newNote", {{"cell", "A1"}, {"text", "Checked by Ann"}});
  run_ok(engine, "insert.link", {{"cell", "A2"}, {"target", "https://example.com/south"}});
  const char* table[][2] = {{"Item", "Qty"}, {"Pen", "3"}, {"Ink", "5"}};
  for (int r = 0; r < 3; ++r) {
    run_ok(engine, "cell.set", {{"cell", "E" + std::to_string(r + 1)}, {"input", table[r][0]}});
    run_ok(engine, "cell.set", {{"cell", "F" + std::to_string(r + 1)}, {"input", table[r][1]}});
  }
  run_ok(engine, "insert.table", {{"range", "E1:F3"}, {"name", "Stock"}});
  run_ok(engine, "insert.chart", {{"range", "E1:F3"}, {"type", "bar"}});
  // The pivot table on a sheet of its own: LibreOffice drops one that
  // stands on a protected sheet.
  run_ok(engine, "home.insertSheet", {{"name", "Report"}, {"before", 1}});
  run_ok(engine, "insert.pivotTable",
         {{"source", "Sheet1!E1:F3"}, {"destination", "Report!A3"}, {"rows", {"Item"}}, {"values", {"Qty"}}});
  run_ok(engine, "sheet.activate", {{"sheet", "Sheet1"}});
  run_ok(engine, "review.protectSheet", json::object());
  return engine;
}

// What a reader of the file should find, in the script's terms.
json meant() {
  return json{
      {"validations",
       {{"C1", {"Red", "Green", "Blue"}}, {"C2", {"6\" wide", "\"quoted\""}}, {"C3", "$A$1:$A$2"}}},
      {"rules", {{"B1:B5", {"$B1>5"}}}},
      {"names", {{"Regions", "Sheet1!$A$1:$A$2"}}},
      {"margins", {{"left", 0.7}, {"right", 0.3}, {"top", 1.1}, {"bottom", 0.75}}},
      {"values",
       {{"A1", "North"}, {"A2", "South"}, {"B1", 4}, {"B2", 10}, {"E1", "Item"}, {"F1", "Qty"}, {"E2", "Pen"},
        {"F2", 3}, {"E3", "Ink"}, {"F3", 5}}},
      {"setup", {{"orientation", "landscape"}, {"paper", 9}}},
      {"notes", {{"A1", "Checked by Ann"}}},
      {"links", {{"A2", "https://example.com/south"}}},
      {"protected", true},
      {"tables", {{"Stock", "E1:F3"}}},
      {"charts", {"barChart"}},
      {"pivots", {{"PivotTable1", {{"sheet", "Report"}, {"ref", "A3:B6"}, {"values", {"Sum of Qty"}}}}}},
      {"pivot_values",
       {{"A3", "Row Labels"}, {"B3", "Sum of Qty"}, {"A4", "Ink"}, {"B4", 5}, {"A5", "Pen"}, {"B5", 3},
        {"A6", "Grand Total"}, {"B6", 8}}},
  };
}

std::optional<fs::path> python_with_openpyxl() {
  const auto python = testsupport::find_program("python3", {"/usr/bin/python3"});
  if (!python ||
      !testsupport::run(testsupport::shell_quote(python->string()) + " -c 'import openpyxl' 2>/dev/null"))
    return std::nullopt;
  return python;
}

// One line of the script's output per file, parsed.
std::vector<json> read_meanings(const fs::path& python, const std::vector<fs::path>& files) {
  std::string command = testsupport::shell_quote(python.string()) + " " + testsupport::shell_quote(kScript);
  for (const fs::path& file : files) command += " " + testsupport::shell_quote(file.string());
  const std::optional<std::string> out = testsupport::run(command + " 2>&1");
  std::vector<json> read;
  if (!out) return read;
  std::istringstream lines(*out);
  for (std::string line; std::getline(lines, line);) read.push_back(json::parse(line, nullptr, false));
  return read;
}

// A list source a reader found as items, as the items: the quotes inside
// may be written either way and mean the same.
json with_list_items(json read) {
  for (auto& [cell, source] : read["validations"].items()) {
    if (!source.is_string() || !source.get_ref<const std::string&>().starts_with('"')) continue;
    source = datatools::split_list_source(model::list_source_items_text(source.get<std::string>()));
  }
  return read;
}

// The numbers among a map of cell values.
json numbers_of(const json& values) {
  json out = json::object();
  for (const auto& [cell, value] : values.items())
    if (value.is_number()) out[cell] = value;
  return out;
}

// Compares kind by kind, so that each difference names what was misread.
void expect_meaning(const json& file_read, const char* reader, std::initializer_list<const char*> lacks = {},
                    const json& want = meant()) {
  const json read = with_list_items(file_read);
  for (const auto& [kind, value] : want.items()) {
    bool lacking = false;
    for (const char* k : lacks) lacking = lacking || kind == k;
    if (lacking) {
      std::cout << reader << " does not keep " << kind << ": it reads " << read.value(kind, json()).dump()
                << "\n";
      continue;
    }
    EXPECT_EQ(read.value(kind, json()), value) << reader << " reads " << kind << " differently";
  }
}

// LibreOffice converts each file to XLSX in `dir`/out, in one start, and
// computes every formula afresh as it loads them (its own profile asks it to
// always recalculate), so that the values it writes are its own. None when
// it is not installed.
std::optional<std::vector<fs::path>> libreoffice_conversions(const fs::path& dir,
                                                             const std::vector<fs::path>& files) {
  const auto soffice = testsupport::find_program("soffice");
  if (!soffice) return std::nullopt;
  testsupport::write_recalculating_profile(dir / "profile");
  std::string command = "timeout 180 " + testsupport::shell_quote(soffice->string()) +
                        " --headless --norestore -env:UserInstallation=file://" + (dir / "profile").string() +
                        " --convert-to xlsx --outdir " + testsupport::shell_quote((dir / "out").string());
  std::vector<fs::path> converted;
  for (const fs::path& file : files) {
    command += " " + testsupport::shell_quote(file.string());
    converted.push_back(dir / "out" / file.filename().replace_extension(".xlsx"));
  }
  EXPECT_TRUE(testsupport::run(command + " >/dev/null 2>&1")) << command;
  return converted;
}

TEST(OutsideReaders, ReadWhatWeMeant) {
  const std::optional<fs::path> python = python_with_openpyxl();
  if (!python) GTEST_SKIP() << "openpyxl is not installed: nothing can read our files from outside";
  testsupport::TempDir dir("varnell-outside-readers");
  ASSERT_FALSE(dir.path().empty());
  Engine engine = objects_engine();
  const fs::path ours = dir.path() / "objects.xlsx";
  run_ok(engine, "file.save", {{"path", ours.string()}});

  std::vector<fs::path> files = {ours};
  const std::optional<std::vector<fs::path>> converted = libreoffice_conversions(dir.path(), files);
  if (converted) {
    files.push_back(converted->front());
  } else {
    std::cout << "LibreOffice is not installed: only openpyxl reads the file\n";
  }
  const std::vector<json> read = read_meanings(*python, files);
  ASSERT_EQ(read.size(), files.size());
  expect_meaning(read[0], "openpyxl");
  if (!converted) return;
  // LibreOffice lays a pivot table out with its own captions ("Item",
  // "Total Result"); the numbers it computes are ours.
  expect_meaning(read[1], "LibreOffice", {"pivot_values"});
  EXPECT_EQ(numbers_of(read[1].value("pivot_values", json())), numbers_of(meant()["pivot_values"]));
}

// A workbook of another format, opened and saved as XLSX.
struct Imported {
  const char* name;  // the file's name, its extension telling its format
  std::string bytes;
  json want;         // what a reader of the saved file finds: formulas and values
  const char* note;  // what our import keeps of it, when not everything
};

// A1 = 4, A2 = 6; B1 = A1*2.5; B2 = A1:A2*3, which takes A2 in row 2;
// B3 = SUM(A1:A2); B4 = AVERAGE(ABS(IF((FREQUENCY(A1:A2,A1:A2)-1)>=0,1))),
// whose IF takes the first of the frequencies {1,1,0}: 1, not 2/3.
std::string legacy_xls() {
  using imports::testing::Bytes;
  using imports::testing::record;
  auto cell = [](uint16_t type, uint16_t row, uint16_t col, const std::string& rest) {
    return record(type, Bytes().u16(row).u16(col).u16(0).raw(rest));
  };
  auto formula = [&](uint16_t row, uint16_t col, const std::string& tokens) {
    return cell(0x0006, row, col, Bytes().f64(0).u16(0).u32(0).u16(uint16_t(tokens.size())).raw(tokens));
  };
  const std::string a1_value = Bytes().u8(0x44).u16(0).u16(0xC000);                // A1, value class
  const std::string a1a2 = Bytes().u16(0).u16(1).u16(0xC000).u16(0xC000);           // rows 1-2, column A
  const std::string records =
      cell(0x0203, 0, 0, Bytes().f64(4)) + cell(0x0203, 1, 0, Bytes().f64(6)) +
      formula(0, 1, a1_value + Bytes().u8(0x1F).f64(2.5).u8(0x05).str()) +
      formula(1, 1, Bytes().u8(0x45).raw(a1a2).u8(0x1E).u16(3).u8(0x05).str()) +
      formula(2, 1, Bytes().u8(0x25).raw(a1a2).u8(0x42).u8(1).u16(4).str()) +
      formula(3, 1,
              Bytes()
                  .u8(0x25).raw(a1a2).u8(0x25).raw(a1a2).u8(0x61).u16(252)  // FREQUENCY, array class
                  .u8(0x1E).u16(1).u8(0x04).u8(0x15).u8(0x1E).u16(0).u8(0x0C)  // (…-1)>=0
                  .u8(0x1E).u16(1).u8(0x42).u8(2).u16(1)                       // IF, value class
                  .u8(0x41).u16(24).u8(0x42).u8(1).u16(5)                      // ABS, AVERAGE
                  .str());
  return imports::testing::xls_file(imports::testing::workbook_stream({}, {{"Sheet1", records}}));
}

// A1 = 4; B1 a formula whose saved result is 10.
std::string binary_xlsb() {
  using namespace imports::testing;
  const std::string data =
      row_header(0) + number_cell(0, 4) + cell(9, 1, Bytes().f64(10).raw(formula_tail()));
  XlsbBookSpec book;
  book.sheets.push_back({"Sheet1", sheet_part(data)});
  return xlsb_package(book);
}

// A1 = 4; B1 = [.A1]*2.5 with its saved result 10.
std::string open_document_ods() {
  const std::string content =
      "<?xml version=\"1.0\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:spreadsheet>"
      "<table:table table:name=\"Sheet1\"><table:table-row>"
      "<table:table-cell office:value-type=\"float\" office:value=\"4\"/>"
      "<table:table-cell table:formula=\"of:=[.A1]*2.5\" office:value-type=\"float\" office:value=\"10\"/>"
      "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
  package::ZipWriter zip;
  EXPECT_TRUE(zip.add_entry("mimetype", "application/vnd.oasis.opendocument.spreadsheet"));
  EXPECT_TRUE(zip.add_entry("content.xml", content));
  return zip.finish().value();
}

// Formulas from the other formats we read, saved as XLSX: openpyxl reads the
// formula and the value we computed, LibreOffice computes it again.
TEST(OutsideReaders, FormulasImportedFromOtherFormats) {
  const std::optional<fs::path> python = python_with_openpyxl();
  if (!python) GTEST_SKIP() << "openpyxl is not installed: nothing can read our files from outside";
  testsupport::TempDir dir("varnell-outside-imported");
  ASSERT_FALSE(dir.path().empty());
  const json data_only = {{"formulas", json::object()}, {"values", {{"A1", 4}, {"B1", 10}}}};
  const Imported imported[] = {
      {"legacy.xls", legacy_xls(),
       {{"formulas",
         {{"B1", "A1*2.5"},
          {"B2", "A1:A2*3"},
          {"B3", "SUM(A1:A2)"},
          {"B4", "AVERAGE(ABS(IF(((FREQUENCY(A1:A2,A1:A2)-1)>=0),1)))"}}},
        {"values", {{"A1", 4}, {"A2", 6}, {"B1", 10}, {"B2", 18}, {"B3", 10}, {"B4", 1}}}},
       nullptr},
      {"binary.xlsb", binary_xlsb(), data_only, "our .xlsb import keeps each formula's saved result only"},
      {"document.ods", open_document_ods(), data_only, "our .ods import keeps each formula's saved result only"},
  };
  std::vector<fs::path> saved;
  for (const Imported& file : imported) {
    const fs::path source = dir.path() / file.name;
    std::ofstream(source, std::ios::binary) << file.bytes;
    Engine engine = engine_with_blank();
    run_ok(engine, "file.open", {{"path", source.string()}});
    saved.push_back(fs::path(source).replace_extension(".xlsx"));
    run_ok(engine, "file.save", {{"path", saved.back().string()}});
    if (file.note) std::cout << file.name << ": " << file.note << "\n";
  }
  std::vector<fs::path> files = saved;
  const std::optional<std::vector<fs::path>> converted = libreoffice_conversions(dir.path(), saved);
  if (converted) {
    files.insert(files.end(), converted->begin(), converted->end());
  } else {
    std::cout << "LibreOffice is not installed: only openpyxl reads the files\n";
  }
  const std::vector<json> read = read_meanings(*python, files);
  ASSERT_EQ(read.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    const Imported& file = imported[i % saved.size()];
    const std::string reader = std::string(i < saved.size() ? "openpyxl" : "LibreOffice") + " of " + file.name;
    expect_meaning(read[i], reader.c_str(), {}, file.want);
  }
}

}  // namespace
}  // namespace engine

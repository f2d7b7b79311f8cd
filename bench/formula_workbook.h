/*
 * Writes the XML of each workbook part into strings by hand and packs the parts into one xlsx
 * package held in memory. The price and order sheets refer to text by bare index, so they depend
 * on the order in which the shared strings are written, and the order formulas depend on where the
 * price rows lie. The finished package can then go through import, recalculation and saving to
 * give a second package that carries cached values.
 */
#pragma once

// The formula-heavy workbook of the calculation benchmarks: a sheet "Prices"
// of 1,000 rows (key, price, region) and a sheet "Orders" of `rows` rows,
// each holding a key, a quantity, a region and nine formulas: arithmetic, a
// running total, VLOOKUP and INDEX/MATCH into the price table, ROUND, IF,
// SUMIFS over the price table with two criteria, TEXT and a difference. With
// the default 100,000 rows that is 900,000 formulas. Formulas are written
// one per cell with no cached values, as many programs write files, so that
// opening the file computes every one.

#include <cstdlib>
#include <string>

#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "model/workbook.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/save_package.h"
#include "xlsx/write_xlsx.h"

namespace bench_formulas {

// Price rows fill sheet rows 2 to 1001. The order formulas spell out 1001 as text, so a new count
// here needs those ranges changed too.
inline constexpr int kTableRows = 1'000;
inline constexpr int kDefaultOrderRows = 100'000;
// Must equal the number of f() calls per row in order_sheet_xml, columns D to L.
inline constexpr int kFormulasPerRow = 9;

// A region's position is its shared string index, and both sheets pick one with % 4, so the list
// must keep four entries.
inline const char* const kRegions[] = {"North", "South", "East", "West"};

// Shared string indices: the four regions, then the headers.
inline std::string shared_strings_xml() {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  for (const char* r : kRegions) s += std::string("<si><t>") + r + "</t></si>";
  // Headers follow the regions: Key is 4, Price 5, Region 6 and Qty 7. The header cells of both
  // sheets use these numbers.
  for (const char* h : {"Key", "Price", "Region", "Qty"}) s += std::string("<si><t>") + h + "</t></si>";
  s += "</sst>";
  return s;
}

inline const char* kSheetOpen =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
inline const char* kSheetClose = "</sheetData></worksheet>";

inline std::string price_sheet_xml() {
  std::string s = kSheetOpen;
  s += "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>4</v></c><c r=\"B1\" t=\"s\"><v>5</v></c>"
       "<c r=\"C1\" t=\"s\"><v>6</v></c></row>";
  for (int i = 1; i <= kTableRows; ++i) {
    const std::string row = std::to_string(i + 1);
    // Prices run in quarters from 1 to 125.75: key 1 gives 37 % 500 / 4 + 1 = 10.25. Each key
    // occurs once, so an exact lookup has a single match.
    s += "<row r=\"" + row + "\"><c r=\"A" + row + "\"><v>" + std::to_string(i) + "</v></c><c r=\"B" + row +
         "\"><v>" + std::to_string(double((i * 37) % 500) / 4 + 1) + "</v></c><c r=\"C" + row +
         "\" t=\"s\"><v>" + std::to_string(i % 4) + "</v></c></row>";
  }
  s += kSheetClose;
  return s;
}

inline std::string order_sheet_xml(int rows) {
  std::string s = kSheetOpen;
  // The count must not be negative, since size_t would turn it into a huge reservation.
  s.reserve(size_t(rows) * 700);
  s += "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>4</v></c><c r=\"B1\" t=\"s\"><v>7</v></c>"
       "<c r=\"C1\" t=\"s\"><v>6</v></c></row>";
  const std::string table = "Prices!$A$2:$C$1001";
  for (int i = 1; i <= rows; ++i) {
    const std::string r = std::to_string(i + 1);
    const std::string prev = std::to_string(i);
    // Escapes one character at a time, so the & of an entity just added is not escaped again:
    // "<="&A2 becomes &quot;&lt;=&quot;&amp;A2.
    auto f = [&](char col, const std::string& text) {
      std::string escaped;
      for (char ch : text) {
        if (ch == '<')
          escaped += "&lt;";
        else if (ch == '>')
          escaped += "&gt;";
        else if (ch == '&')
          escaped += "&amp;";
        else if (ch == '"')
          escaped += "&quot;";
        else
          escaped += ch;
      }
      return std::string("<c r=\"") + col + r + "\"><f>" + escaped + "</f></c>";
    };
    s += "<row r=\"" + r + "\">";
    // Scatters the lookups: row 2 gets 7919 % 1000 + 1 = 920, and any 1,000 consecutive rows use
    // every key once. The 64-bit product avoids int overflow, which would begin at i = 271,182.
    s += "<c r=\"A" + r + "\"><v>" + std::to_string(uint64_t(i) * 7919 % kTableRows + 1) + "</v></c>";
    s += "<c r=\"B" + r + "\"><v>" + std::to_string(i % 17 + 1) + "</v></c>";
    s += "<c r=\"C" + r + "\" t=\"s\"><v>" + std::to_string((i * 3) % 4) + "</v></c>";
    s += f('D', "B" + r + "*2+1");
    // E2 is just D2, E3 is E2+D3 and so on, a dependency chain as long as the sheet.
    s += f('E', i == 1 ? "D" + r : "E" + prev + "+D" + r);
    s += f('F', "VLOOKUP(A" + r + "," + table + ",2,FALSE)");
    s += f('G', "INDEX(Prices!$C$2:$C$1001,MATCH(A" + r + ",Prices!$A$2:$A$1001,0))");
    s += f('H', "ROUND(F" + r + "*B" + r + "/3,2)");
    s += f('I', "IF(H" + r + ">100,\"high\",\"low\")");
    // The second criterion is built per row, "<=920" in row 2, so the sum covers prices of the
    // row's region with keys up to its own.
    s += f('J', "SUMIFS(Prices!$B$2:$B$1001,Prices!$C$2:$C$1001,C" + r + ",Prices!$A$2:$A$1001,\"<=\"&A" + r +
                    ")");
    s += f('K', "TEXT(H" + r + ",\"#,##0.00\")");
    s += f('L', "D" + r + "-H" + r + "/2");
    s += "</row>";
  }
  s += kSheetClose;
  return s;
}

// The package of the workbook with `rows` order rows.
inline std::string formula_workbook_package(int rows = kDefaultOrderRows) {
  const char* ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  const std::string workbook =
      std::string("<workbook ") + ns +
      " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
      "<sheet name=\"Orders\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Prices\" sheetId=\"2\" "
      "r:id=\"rId2\"/>"
      "</sheets></workbook>";
  // Cells name no style and so use format 0, which needs entry 0 in the font, fill and border
  // lists.
  const std::string styles =
      std::string("<styleSheet ") + ns +
      "><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
      "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
      "<borders count=\"1\"><border/></borders><cellXfs count=\"1\"><xf numFmtId=\"0\" "
      "fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellXfs></styleSheet>";
  const std::string rel_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  auto rel = [&](const char* id, const char* type, const char* target) {
    return "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + rel_ns + type + "\" Target=\"" + target +
           "\"/>";
  };
  const std::string rels_open =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  const std::string ct = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
  xlsx::PackageWriter writer;
  package::add_default_content_type(writer, "rels",
                                    "application/vnd.openxmlformats-package.relationships+xml");
  package::add_default_content_type(writer, "xml", "application/xml");
  // Relationship parts pass no content type because the default for the rels extension covers
  // them.
  xlsx::add_part(writer, "_rels/.rels", std::nullopt,
                 rels_open + rel("rId1", "officeDocument", "xl/workbook.xml") + "</Relationships>");
  xlsx::add_part(writer, "xl/workbook.xml", ct + "sheet.main+xml", workbook);
  // rId1 and rId2 must match the r:id values in the workbook part, or Orders and Prices would swap
  // sheets.
  xlsx::add_part(writer, "xl/_rels/workbook.xml.rels", std::nullopt,
                 rels_open + rel("rId1", "worksheet", "worksheets/sheet1.xml") +
                     rel("rId2", "worksheet", "worksheets/sheet2.xml") + rel("rId3", "styles", "styles.xml") +
                     rel("rId4", "sharedStrings", "sharedStrings.xml") + "</Relationships>");
  xlsx::add_part(writer, "xl/styles.xml", ct + "styles+xml", styles);
  xlsx::add_part(writer, "xl/sharedStrings.xml", ct + "sharedStrings+xml", shared_strings_xml());
  xlsx::add_part(writer, "xl/worksheets/sheet1.xml", ct + "worksheet+xml", order_sheet_xml(rows));
  xlsx::add_part(writer, "xl/worksheets/sheet2.xml", ct + "worksheet+xml", price_sheet_xml());
  return package::write_package(std::move(writer)).value();
}

// The workbook of `without_values` as we save it once opened: every formula
// with its computed value cached.
inline std::string formula_workbook_with_values(const std::string& without_values) {
  auto imported = xlsx::import_xlsx(without_values);
  // Stops the process rather than let a benchmark measure an empty or broken input.
  if (!imported.ok()) std::abort();
  model::Workbook wb = std::move(imported->workbook);
  // Recalculation has to come between import and save, because the imported formulas have no
  // values yet.
  calc::CalcState state = calc::new_calc_state();
  (void)calc::recalc_after_load(state, wb);
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  if (!saved.ok()) std::abort();
  return std::move(saved->bytes);
}

}  // namespace bench_formulas

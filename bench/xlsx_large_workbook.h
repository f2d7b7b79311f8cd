#pragma once

// The large workbook of the XLSX benchmarks: one sheet of 100,000 rows x 10
// cells = 1,000,000 cells (numbers, 200,000 distinct shared strings, dates,
// one shared-formula column, a few inline strings and booleans), about 45 MB
// of worksheet XML, with its styles, shared strings and workbook parts.

#include <cstdlib>
#include <string>

#include "xlsx/import_xlsx.h"
#include "xlsx/save_package.h"

namespace bench_xlsx {

inline constexpr int kRows = 100'000;
inline constexpr int kCols = 10;
inline constexpr int kDistinctStrings = 200'000;

// Shared string i of the sheet's string columns.
inline std::string large_sheet_string(int i) { return "text item " + std::to_string(i); }

// How the sheet writes its texts: as indices into the shared strings part, or
// inline in each cell, as some writers do.
enum class TextCells { Shared, Inline };

inline std::string large_sheet_xml(TextCells texts = TextCells::Shared) {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><dimension ref=\"A1:J100000\"/>"
      "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" state=\"frozen\"/>"
      "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>"
      "<cols><col min=\"1\" max=\"2\" width=\"12\" customWidth=\"1\"/></cols><sheetData>";
  s.reserve(size_t(kRows) * 460);
  uint64_t seed = 12345;
  auto next = [&] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return seed >> 33;
  };
  const char* letters = "ABCDEFGHIJ";
  for (int r = 1; r <= kRows; ++r) {
    const std::string row = std::to_string(r);
    s += "<row r=\"" + row + "\" spans=\"1:10\">";
    for (int c = 0; c < kCols; ++c) {
      const std::string ref = std::string(1, letters[c]) + row;
      switch (c) {
        case 2:
        case 3:  // two string columns cover the 200,000 distinct texts
          if (texts == TextCells::Inline) {
            s += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + large_sheet_string((r - 1) * 2 + (c - 2)) +
                 "</t></is></c>";
          } else {
            s += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string((r - 1) * 2 + (c - 2)) + "</v></c>";
          }
          break;
        case 4:  // dates, with a date format
          s += "<c r=\"" + ref + "\" s=\"1\"><v>" + std::to_string(40000 + r % 9000) + "</v></c>";
          break;
        case 5:  // one shared-formula column
          if (r == 1) {
            s += "<c r=\"F1\"><f t=\"shared\" ref=\"F1:F100000\" si=\"0\">A1*2+B1</f><v>1</v></c>";
          } else {
            s += "<c r=\"" + ref + "\"><f t=\"shared\" si=\"0\"/><v>" + std::to_string(r * 3) + "</v></c>";
          }
          break;
        case 9:
          if (r % 10 == 0) {
            s += "<c r=\"" + ref + "\" t=\"b\"><v>1</v></c>";
          } else if (r % 10 == 5) {
            s += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>note " + row + "</t></is></c>";
          } else {
            s += "<c r=\"" + ref + "\"><v>" + std::to_string(next() % 100000) + "</v></c>";
          }
          break;
        default:
          s += "<c r=\"" + ref + "\" s=\"2\"><v>" + std::to_string(double(next() % 10000000) / 1000.0) +
               "</v></c>";
      }
    }
    s += "</row>";
  }
  s += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
       "footer=\"0.3\"/></worksheet>";
  return s;
}

inline constexpr int kLargeSheetCells = kRows * kCols;

// The package of the workbook holding `sheet` (the text of large_sheet_xml);
// a sheet with inline texts comes without the shared strings part.
inline std::string large_workbook_package(std::string sheet, TextCells texts = TextCells::Shared) {
  std::string strings =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"200000\" "
      "uniqueCount=\"200000\">";
  for (int i = 0; i < kDistinctStrings; ++i) strings += "<si><t>" + large_sheet_string(i) + "</t></si>";
  strings += "</sst>";
  const char* ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  const std::string styles =
      std::string("<styleSheet ") + ns +
      "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
      "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
      "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
      "<borders count=\"1\"><border/></borders>"
      "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
      "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"1\"/>"
      "<xf numFmtId=\"4\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"1\"/>"
      "</cellXfs></styleSheet>";
  const std::string workbook =
      std::string("<workbook ") + ns +
      " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
      "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  const std::string rel_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  auto rel = [&](const char* id, const char* type, const char* target) {
    return "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + rel_ns + type + "\" Target=\"" + target +
           "\"/>";
  };
  const std::string rels_open =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  // Content types as the published format has them, so that other programs
  // (the console convert benchmark runs some) open the package too.
  const std::string ct = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
  xlsx::PackageWriter writer;
  package::add_default_content_type(writer, "rels",
                                    "application/vnd.openxmlformats-package.relationships+xml");
  package::add_default_content_type(writer, "xml", "application/xml");
  xlsx::add_part(writer, "_rels/.rels", std::nullopt,
                 rels_open + rel("rId1", "officeDocument", "xl/workbook.xml") + "</Relationships>");
  xlsx::add_part(writer, "xl/workbook.xml", ct + "sheet.main+xml", workbook);
  xlsx::add_part(writer, "xl/_rels/workbook.xml.rels", std::nullopt,
                 rels_open + rel("rId1", "worksheet", "worksheets/sheet1.xml") +
                     rel("rId2", "styles", "styles.xml") +
                     (texts == TextCells::Shared ? rel("rId3", "sharedStrings", "sharedStrings.xml") : "") +
                     "</Relationships>");
  xlsx::add_part(writer, "xl/styles.xml", ct + "styles+xml", styles);
  if (texts == TextCells::Shared)
    xlsx::add_part(writer, "xl/sharedStrings.xml", ct + "sharedStrings+xml", std::move(strings));
  xlsx::add_part(writer, "xl/worksheets/sheet1.xml", ct + "worksheet+xml", std::move(sheet));
  return package::write_package(std::move(writer)).value();
}

// Built once per process.
inline const std::string& large_workbook_package() {
  static const std::string bytes = large_workbook_package(large_sheet_xml());
  return bytes;
}

// The package read by our own reader, once per process: what the writers
// are timed on.
inline const model::Workbook& large_workbook() {
  static const model::Workbook wb = [] {
    auto imported = xlsx::import_xlsx(large_workbook_package());
    if (!imported.ok()) std::abort();
    return std::move(imported->workbook);
  }();
  return wb;
}

}  // namespace bench_xlsx

#pragma once

// The inputs of the file input and output benchmarks, made here so that no
// other program is needed: the formula workbook saved with every value
// cached, the large workbook of the XLSX benchmarks with shared or with
// inline texts, a sheet of numbers only, the large workbook's cells as an
// OpenDocument spreadsheet written the way office suites write one, and an
// empty workbook (the memory every open costs whatever the file holds).

#include <cstdint>
#include <cstdlib>
#include <string>

#include "formula_workbook.h"
#include "package/zip/zip_writer.h"
#include "xlsx/save_package.h"
#include "xlsx_large_workbook.h"

namespace bench_io {

inline constexpr int kNumberRows = 100'000;
inline constexpr int kNumberCols = 10;

// A package of one sheet holding `sheet_data` (the rows) and nothing else.
inline std::string single_sheet_package(const std::string& sheet_data) {
  const std::string ct = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
  const std::string rel_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  const std::string rels_open =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  xlsx::PackageWriter writer;
  package::add_default_content_type(writer, "rels",
                                    "application/vnd.openxmlformats-package.relationships+xml");
  package::add_default_content_type(writer, "xml", "application/xml");
  xlsx::add_part(writer, "_rels/.rels", std::nullopt,
                 rels_open + "<Relationship Id=\"rId1\" Type=\"" + rel_ns +
                     "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  xlsx::add_part(writer, "xl/workbook.xml", ct + "sheet.main+xml",
                 "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                 "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                 "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  xlsx::add_part(writer, "xl/_rels/workbook.xml.rels", std::nullopt,
                 rels_open + "<Relationship Id=\"rId1\" Type=\"" + rel_ns +
                     "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
  xlsx::add_part(writer, "xl/worksheets/sheet1.xml", ct + "worksheet+xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
                 "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                     sheet_data + "</sheetData></worksheet>");
  return package::write_package(std::move(writer)).value();
}

// 100,000 rows x 10 cells of numbers with up to three decimals.
inline std::string numbers_workbook_package() {
  std::string rows;
  rows.reserve(size_t(kNumberRows) * kNumberCols * 32);
  uint64_t seed = 777;
  const char* letters = "ABCDEFGHIJ";
  for (int r = 1; r <= kNumberRows; ++r) {
    const std::string row = std::to_string(r);
    rows += "<row r=\"" + row + "\">";
    for (int c = 0; c < kNumberCols; ++c) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      rows += std::string("<c r=\"") + letters[c] + row + "\"><v>" +
              std::to_string(double((seed >> 33) % 10'000'000) / 1000.0) + "</v></c>";
    }
    rows += "</row>";
  }
  return single_sheet_package(rows);
}

// An empty sheet's package.
inline std::string empty_workbook_package() { return single_sheet_package(""); }

// An OpenDocument spreadsheet package of the content part's text.
inline std::string ods_package(const std::string& content) {
  package::ZipWriter zip;
  (void)zip.add_entry("mimetype", "application/vnd.oasis.opendocument.spreadsheet");
  (void)zip.add_entry("content.xml", content);
  return zip.finish().value();
}

// The large workbook's 1,000,000 cells (xlsx_large_workbook.h) as an
// OpenDocument spreadsheet in the form office suites save: a style and the
// value type twice on each cell, the shown text in a paragraph, formulas
// with their cached values, one content.xml of about 160 MB.
inline std::string values_ods_package() {
  std::string c =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" "
      "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
      "office:version=\"1.3\"><office:body><office:spreadsheet>"
      "<table:table table:name=\"Data\" table:style-name=\"ta1\">"
      "<table:table-column table:style-name=\"co1\" table:number-columns-repeated=\"10\" "
      "table:default-cell-style-name=\"Default\"/>";
  c.reserve(size_t(bench_xlsx::kRows) * 1700);
  uint64_t seed = 12345;
  auto next = [&] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return seed >> 33;
  };
  auto number = [&](const std::string& v, const char* style) {
    c += "<table:table-cell";
    if (style) c += std::string(" table:style-name=\"") + style + "\"";
    c += " office:value-type=\"float\" office:value=\"" + v + "\" calcext:value-type=\"float\"><text:p>" + v +
         "</text:p></table:table-cell>";
  };
  for (int r = 1; r <= bench_xlsx::kRows; ++r) {
    c += "<table:table-row table:style-name=\"ro1\">";
    for (int col = 0; col < bench_xlsx::kCols; ++col) {
      switch (col) {
        case 2:
        case 3:
          c += "<table:table-cell office:value-type=\"string\" calcext:value-type=\"string\"><text:p>" +
               bench_xlsx::large_sheet_string((r - 1) * 2 + (col - 2)) + "</text:p></table:table-cell>";
          break;
        case 4: {
          const int serial = 40000 + r % 9000;
          // Serial 40000 is 2009-07-06; the date text is written from the serial's days.
          const int days = serial - 25569;  // days since 1970-01-01
          const int64_t z = days + 719468, era = z / 146097, doe = z - era * 146097;
          const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
          const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
          const int64_t d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
          const int64_t y = yoe + era * 400 + (m <= 2);
          char date[40];
          std::snprintf(date, sizeof date, "%04d-%02d-%02d", int(y), int(m), int(d));
          c += std::string(
                   "<table:table-cell table:style-name=\"ce1\" office:value-type=\"date\" "
                   "office:date-value=\"") +
               date + "\" calcext:value-type=\"date\"><text:p>" + date + "</text:p></table:table-cell>";
          break;
        }
        case 5: {
          const std::string v = std::to_string(r == 1 ? 1 : r * 3);
          c += "<table:table-cell table:formula=\"of:=[.A" + std::to_string(r) + "]*2+[.B" +
               std::to_string(r) + "]\" office:value-type=\"float\" office:value=\"" + v +
               "\" calcext:value-type=\"float\"><text:p>" + v + "</text:p></table:table-cell>";
          break;
        }
        case 9:
          if (r % 10 == 0) {
            c += "<table:table-cell table:style-name=\"ce2\" office:value-type=\"boolean\" "
                 "office:boolean-value=\"true\" calcext:value-type=\"boolean\"><text:p>TRUE</text:p>"
                 "</table:table-cell>";
          } else if (r % 10 == 5) {
            c +=
                "<table:table-cell office:value-type=\"string\" calcext:value-type=\"string\"><text:p>note " +
                std::to_string(r) + "</text:p></table:table-cell>";
          } else {
            number(std::to_string(next() % 100000), nullptr);
          }
          break;
        default: {
          char v[32];
          std::snprintf(v, sizeof v, "%.3f", double(next() % 10000000) / 1000.0);
          number(v, "ce3");
        }
      }
    }
    c += "</table:table-row>";
  }
  c += "</table:table></office:spreadsheet></office:body></office:document-content>";
  return ods_package(c);
}

}  // namespace bench_io

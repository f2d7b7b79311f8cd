/*
 * Builds the workbook bytes and folders that the check tests run on. One route fills a workbook
 * model cell by cell and encodes it, and the cached values stay as given even where they
 * contradict the formula. The other writes the XML parts straight into a zip, which allows
 * settings and damage that the model cannot express. Helpers that can fail record a test failure
 * and return an empty string, so the calling test goes on running.
 */
#pragma once

// Small workbook files made for the check tests: workbooks built cell by
// cell and saved with our own writer (cached values as the test sets them),
// and hand-written packages for what our writer never produces.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/cell_ref.h"
#include "core/value.h"
#include "engine/file/workbook_encode.h"
#include "model/cell_store.h"
#include "model/formula_tree.h"
#include "model/sheet.h"
#include "model/workbook.h"
#include "package/zip/zip_writer.h"

namespace check_fixtures {

// The result is dereferenced unchecked, so a1 must be a valid cell reference.
inline core::CellRef at(std::string_view a1) { return *core::parse_cell_ref(a1); }

// sheet counts from zero and must exist, since the pointer from sheet_mut is used directly. The
// null in the cell means that it has no formula.
inline void put_value(model::Workbook& wb, size_t sheet, std::string_view a1, core::Value value) {
  const core::CellRef ref = at(a1);
  model::cell_store_set(model::sheet_mut(wb, sheet)->cells, ref.row, ref.col,
                        model::Cell{std::move(value), nullptr});
}

// A formula cell holding `cached` as the value a producer saved.
inline void put_formula(model::Workbook& wb, size_t sheet, std::string_view a1, std::string_view text,
                        core::Value cached) {
  const core::CellRef ref = at(a1);
  // The text is given without a leading equals sign, as in "A1+1". Nothing here calculates it, so
  // cached may be deliberately wrong.
  model::Cell cell{std::move(cached), model::make_formula(model::formula_from_text(text))};
  model::cell_store_set(model::sheet_mut(wb, sheet)->cells, ref.row, ref.col, std::move(cell));
}

// Clears the sheets of the new model first, so that names[i] becomes sheet i, the index that
// put_value and put_formula take.
inline model::Workbook workbook_with_sheets(std::vector<std::string> names) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  for (std::string& name : names) wb.sheets.push_back(model::SheetSlot(model::sheet_new(std::move(name))));
  return wb;
}

inline std::string xlsx_bytes(const model::Workbook& wb) {
  engine::Outcome<engine::EncodedWorkbook> encoded = engine::encode_workbook(wb, "fixture.xlsx");
  // EXPECT does not end the function, so the next line must test again before it touches the
  // value.
  EXPECT_TRUE(encoded.ok());
  return encoded.ok() ? encoded.value().bytes : std::string();
}

// A one-sheet package written part by part. `sheet_data` is the inside of
// <sheetData>; `calc_pr` goes into the workbook part as it is.
inline std::string hand_written_package(std::string_view sheet_data, std::string_view calc_pr,
                                        std::string_view workbook_part = "xl/workbook.xml") {
  const std::string main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string pkg_rel_ns = "http://schemas.openxmlformats.org/package/2006/relationships";
  // "xl/workbook.xml" splits into "xl" and "workbook.xml". The part name must contain a slash, or
  // both halves would be the whole name.
  const std::string folder = std::string(workbook_part.substr(0, workbook_part.rfind('/')));
  const std::string file = std::string(workbook_part.substr(workbook_part.rfind('/') + 1));
  package::ZipWriter zip;
  auto add = [&](std::string_view name, const std::string& text) {
    EXPECT_TRUE(zip.add_entry(name, text).ok());
  };
  // The workbook part can have any name, so its content type is tied to the name passed in. The
  // .rels files are covered by the default for their extension.
  add("[Content_Types].xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/" +
          std::string(workbook_part) +
          "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/" +
          folder +
          "/worksheets/sheet1.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
          "</Types>");
  // The leading slash makes the target absolute within the package, so a reader finds the workbook
  // part under whatever name it has.
  add("_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + pkg_rel_ns +
                         "\"><Relationship Id=\"rId1\" Type=\"" + rel_ns + "/officeDocument\" Target=\"/" +
                         std::string(workbook_part) + "\"/></Relationships>");
  // r:id="rId1" is resolved through the relationships part written next, so the two ids must stay
  // equal.
  add(std::string(workbook_part),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + main_ns + "\" xmlns:r=\"" + rel_ns +
          "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>" + std::string(calc_pr) +
          "</workbook>");
  // Relationships of a part live in _rels beside it, under its full file name plus .rels. The
  // target is relative to the workbook's folder and must match where the sheet is written below.
  add(folder + "/_rels/" + file + ".rels",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + pkg_rel_ns +
          "\"><Relationship Id=\"rId1\" Type=\"" + rel_ns +
          "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
  // sheet_data goes in unescaped and unchecked, so a test can pass broken XML that also spoils the
  // closing tags after it.
  add(folder + "/worksheets/sheet1.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" +
                                             main_ns + "\"><sheetData>" + std::string(sheet_data) +
                                             "</sheetData></worksheet>");
  auto bytes = zip.finish();
  EXPECT_TRUE(bytes.ok());
  return bytes.ok() ? std::move(bytes).value() : std::string();
}

// A fresh folder under the test's temporary folder.
inline std::filesystem::path fresh_folder(const std::string& name) {
  // The process id keeps test processes running side by side apart. Within one process a repeated
  // name gives the same folder, and its earlier content is deleted.
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  // Binary mode keeps the bytes as they are, without newline translation. The parent folder must
  // already exist, as opening a stream does not create it.
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace check_fixtures

#pragma once

// A package holding one worksheet part (and any other parts a test adds),
// opened into an import context, so that a test can read a sheet the way
// the import does.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "package/package.h"
#include "xlsx/import_context.h"
#include "xlsx/save_package.h"
#include "xlsx/worksheet_reader.h"

namespace xlsx_test {

inline constexpr const char* kSheetPart = "xl/worksheets/sheet1.xml";

// "<worksheet ...>" + body + "</worksheet>".
inline std::string worksheet_xml(std::string_view body) {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">") +
         std::string(body) + "</worksheet>";
}

// The body with its rows wrapped in "sheetData".
inline std::string sheet_with_rows(std::string_view rows, std::string_view before = "",
                                   std::string_view after = "") {
  return worksheet_xml(std::string(before) + "<sheetData>" + std::string(rows) + "</sheetData>" +
                       std::string(after));
}

class WorksheetFixture {
 public:
  explicit WorksheetFixture(std::vector<std::pair<std::string, std::string>> parts) {
    xlsx::PackageWriter writer;
    for (auto& [name, bytes] : parts) xlsx::add_part(writer, name, std::nullopt, std::move(bytes));
    auto written = package::write_package(std::move(writer));
    EXPECT_TRUE(written.ok());
    bytes_ = std::make_unique<std::string>(std::move(written).value());
    auto opened = package::open_package(*bytes_);
    EXPECT_TRUE(opened.ok());
    ctx_ = std::make_unique<xlsx::ImportContext>(std::move(opened).value());
  }
  // A package with the worksheet part alone.
  explicit WorksheetFixture(std::string sheet_xml)
      : WorksheetFixture(
            std::vector<std::pair<std::string, std::string>>{{kSheetPart, std::move(sheet_xml)}}) {}

  xlsx::ImportContext& ctx() { return *ctx_; }
  package::XlsxResult<model::Sheet> read(std::string_view part = kSheetPart) {
    return xlsx::read_worksheet(*ctx_, part, "Data");
  }
  // The sheet; fails the test when the read fails.
  model::Sheet sheet() {
    auto read_sheet = read();
    EXPECT_TRUE(read_sheet.ok()) << (read_sheet.ok() ? "" : read_sheet.error().text);
    return read_sheet.ok() ? std::move(read_sheet).value() : model::sheet_new("Data");
  }
  const std::vector<std::string>& notices() const { return ctx_->notices.texts(); }

 private:
  std::unique_ptr<std::string> bytes_;
  std::unique_ptr<xlsx::ImportContext> ctx_;
};

inline bool has_notice(const std::vector<std::string>& notices, std::string_view text) {
  for (const auto& n : notices) {
    if (n == text) return true;
  }
  return false;
}

}  // namespace xlsx_test

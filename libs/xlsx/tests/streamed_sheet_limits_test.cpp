// A worksheet that its cells fill is read however large it is: its part may
// run past the caps of one read and of the package by what its cells earn,
// while a part padded far beyond what its cells need is still refused, and
// a save refuses what would not open again. The caps are scaled down here;
// the rule is the same at full size.

#include <gtest/gtest.h>

#include <string>

#include "model/cell_store.h"
#include "package/package.h"
#include "package/package_writer.h"
#include "package/zip/zip_entry_stream.h"
#include "package/zip/zip_reader.h"
#include "package/zip/zip_writer.h"
#include "worksheet_fixture.h"
#include "xlsx/import_context.h"
#include "xlsx/readable_package.h"
#include "xlsx/save_package.h"
#include "xlsx/shared_strings.h"
#include "xlsx/worksheet_reader.h"

namespace streamed_sheet_limits_test {

constexpr uint64_t kCap = 64 << 10;
constexpr uint64_t kBudget = 128 << 10;

std::string rows(size_t n) {
  std::string s;
  for (size_t r = 1; r <= n; ++r)
    s += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" + std::to_string(r) +
         "</v></c><c r=\"B" + std::to_string(r) + "\" t=\"inlineStr\"><is><t>row " + std::to_string(r) +
         "</t></is></c></row>";
  return s;
}

struct Read {
  package::XlsxResult<model::Sheet> sheet = model::Sheet{};
  uint64_t charged = 0;  // to the package's budget
};

Read read_sheet(const std::string& sheet_xml) {
  xlsx::PackageWriter writer;
  xlsx::add_part(writer, xlsx_test::kSheetPart, std::nullopt, sheet_xml);
  const std::string bytes = package::write_package(std::move(writer)).value();
  auto opened = package::open_package_with_limits(bytes, {package::kMaxZipEntries, kCap, kBudget});
  EXPECT_TRUE(opened.ok());
  xlsx::ImportContext ctx(std::move(opened).value());
  Read read;
  read.sheet = xlsx::read_worksheet(ctx, xlsx_test::kSheetPart, "Data");
  read.charged = ctx.package.expanded_total();
  return read;
}

TEST(StreamedSheetLimits, ASheetItsCellsFillOpensPastTheCaps) {
  const std::string xml = xlsx_test::sheet_with_rows(rows(20'000));
  ASSERT_GT(xml.size(), 8 * kBudget);
  const Read read = read_sheet(xml);
  ASSERT_TRUE(read.sheet.ok()) << package::xlsx_error_text(read.sheet.error());
  EXPECT_EQ(read.sheet->cells.len(), 40'000u);
  EXPECT_EQ(model::find_cell(read.sheet->cells, 19'999, 1).value(), core::Value::text("row 20000"));
  // The bytes its cells earned passed through: the budget still has room.
  EXPECT_LT(read.charged, kBudget);
}

// A comment of hexadecimal noise: padding that compresses about as well as
// a sheet's text does, so only the bytes it gives can tell it apart.
std::string noise(size_t bytes) {
  std::string s = "<!--";
  uint64_t x = 88172645463325252u;
  while (s.size() + 3 < bytes) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    s += "0123456789abcdef"[x & 15];
  }
  return s + "-->";
}

TEST(StreamedSheetLimits, PaddingFarBeyondWhatTheCellsNeedIsRefused) {
  const std::string padding = noise(4 << 20);
  const std::string spaces(4 << 20, ' ');
  // 2,000 rows of two cells each earn 4,000 times 512 bytes.
  const std::string kFarMore = "the file is too large: xl/worksheets/sheet1.xml expands to more than " +
                               std::to_string(kCap + 4'000 * 512) + " bytes, far more than its cells need";
  struct Case {
    const char* what;
    std::string xml;
    std::string error;
  } cases[] = {
      {"padding before any cell", xlsx_test::sheet_with_rows(padding + rows(10)),
       "the file is too large: xl/worksheets/sheet1.xml expands to more than 65536 bytes"},
      {"padding among few cells", xlsx_test::sheet_with_rows(rows(2'000) + padding + rows(10)), kFarMore},
      {"padding after the cells", xlsx_test::sheet_with_rows(rows(2'000) + padding), kFarMore},
      // Spaces compress far better than any text: refused before reading.
      {"spaces", xlsx_test::sheet_with_rows(rows(2'000) + spaces),
       "the file is too large: xl/worksheets/sheet1.xml expands to " +
           std::to_string(xlsx_test::sheet_with_rows(rows(2'000) + spaces).size()) + " bytes"},
  };
  for (const Case& c : cases) {
    const Read read = read_sheet(c.xml);
    ASSERT_FALSE(read.sheet.ok()) << c.what;
    EXPECT_TRUE(read.sheet.error().is_too_large()) << c.what;
    EXPECT_EQ(package::xlsx_error_text(read.sheet.error()), c.error) << c.what;
  }
}

// The shared strings are streamed too, and earn the same way.
TEST(StreamedSheetLimits, SharedStringsTheirItemsFillOpenPastTheCaps) {
  std::string items;
  for (int i = 0; i < 20'000; ++i) items += "<si><t>text number " + std::to_string(i) + "</t></si>";
  struct Case {
    const char* what;
    std::string body;
    size_t strings;  // read; 0: refused
  } cases[] = {
      {"strings", items, 20'000},
      {"padding among the strings", items.substr(0, 4'000) + noise(4 << 20) + items, 0},
  };
  for (const Case& c : cases) {
    xlsx::PackageWriter writer;
    xlsx::add_part(
        writer, "xl/sharedStrings.xml", std::nullopt,
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + c.body + "</sst>");
    const std::string bytes = package::write_package(std::move(writer)).value();
    auto opened = package::open_package_with_limits(bytes, {package::kMaxZipEntries, kCap, kBudget});
    ASSERT_TRUE(opened.ok());
    xlsx::ImportContext ctx(std::move(opened).value());
    const package::XlsxStatus st =
        xlsx::read_shared_strings(ctx, {{"rId1", "sharedStrings", "xl/sharedStrings.xml", false}});
    if (c.strings == 0) {
      ASSERT_FALSE(st.ok()) << c.what;
      EXPECT_TRUE(st.error().is_too_large()) << c.what;
      continue;
    }
    ASSERT_TRUE(st.ok()) << c.what << ": " << package::xlsx_error_text(st.error());
    ASSERT_EQ(ctx.shared_strings.size(), c.strings) << c.what;
    EXPECT_LT(ctx.package.expanded_total(), kBudget) << c.what;
  }
}

// The stream stops at its limit and goes on once the limit is raised, for
// deflated and stored entries alike; unraised, its verdict is the overrun.
TEST(StreamedSheetLimits, AnEntryStreamGoesOnPastARaisedLimit) {
  const std::string data = rows(30'000);
  for (const bool stored : {false, true}) {
    package::ZipWriter zip;
    if (stored) {
      package::ZipWriter probe;
      ASSERT_TRUE(probe.add_entry("x", data).ok());
      auto crc = package::ZipReader::open(probe.finish().value(), 10);
      package::StoredZipData entry;
      entry.compressed = data;
      entry.size = data.size();
      entry.method = 0;
      entry.crc = crc->entries()[0].crc32;
      ASSERT_TRUE(zip.add_stored_entry("part.xml", entry).ok());
    } else {
      ASSERT_TRUE(zip.add_entry("part.xml", data).ok());
    }
    const std::string archive = zip.finish().value();
    auto reader = package::ZipReader::open(archive, 10);
    for (const bool raise : {false, true}) {
      auto stream = package::ZipEntryStream::open(*reader, 0, 1000);
      ASSERT_TRUE(stream.ok());
      std::string got;
      for (;;) {
        std::string_view held = (*stream)->wait_for(4096);
        if (held.empty()) {
          if (!raise || got.size() > data.size()) break;
          (*stream)->raise_limit(got.size() + 1000);
          held = (*stream)->wait_for(4096);
          if (held.empty()) break;
        }
        got.append(held);
        (*stream)->drop(held.size());
      }
      auto verdict = (*stream)->finish();
      ASSERT_TRUE(verdict.ok()) << stored;
      if (raise) {
        EXPECT_TRUE(got == data) << stored << ": " << got.size() << " of " << data.size();
        EXPECT_EQ(*verdict, data.size()) << stored;
      } else {
        EXPECT_EQ(got.size(), 1001u) << stored;
        EXPECT_EQ(*verdict, 1001u) << stored;
      }
    }
  }
}

// The save's side of the same rule: parts read whole fit the cap, worksheets
// the cap and their cells' credit, and all parts the budget, less the credit.
TEST(StreamedSheetLimits, ASaveRefusesWhatWouldNotOpen) {
  const package::PackageLimits limits{package::kMaxZipEntries, kCap, kBudget};
  const std::string sheet = "xl/worksheets/sheet1.xml";
  struct Case {
    const char* what;
    uint64_t sheet_bytes;
    uint64_t cells;
    uint64_t other_bytes;  // xl/sharedStrings.xml
    const char* error;     // empty: it opens
  } cases[] = {
      {"small parts", 1000, 10, 1000, ""},
      {"a sheet its cells fill", 4 * kBudget, 2'000, 1000, ""},
      {"a sheet past what its cells earn", kCap + 2'000 * 512 + 1, 2'000, 1000,
       "xl/worksheets/sheet1.xml would take 1089537 bytes, more than a workbook part can hold and still be "
       "opened (1089536 bytes)"},
      {"a shared-strings part past the cap", 1000, 10, kCap + 1,
       "xl/sharedStrings.xml would take 65537 bytes, more than a workbook part can hold and still be opened "
       "(65536 bytes)"},
      {"parts past the budget together", kCap, 0, kCap,
       "the workbook's parts would take 132072 bytes, more than a workbook can hold and still be opened "
       "(131072 bytes)"},
  };
  for (const Case& c : cases) {
    package::PackageContents parts;
    parts.parts.emplace_back(sheet, std::string(c.sheet_bytes, 'x'));
    parts.parts.emplace_back("xl/sharedStrings.xml", std::string(c.other_bytes, 'x'));
    parts.parts.emplace_back("xl/workbook.xml", std::string(1000, 'x'));
    const package::XlsxStatus st = xlsx::check_package_readable(parts, {{sheet, c.cells}}, limits);
    if (std::string_view(c.error).empty()) {
      EXPECT_TRUE(st.ok()) << c.what << ": " << (st.ok() ? "" : st.error().text);
    } else {
      ASSERT_FALSE(st.ok()) << c.what;
      EXPECT_EQ(st.error().text, c.error) << c.what;
    }
  }
}

}  // namespace streamed_sheet_limits_test

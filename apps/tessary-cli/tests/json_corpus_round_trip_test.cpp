// Every corpus workbook that opens survives the native JSON document: written
// and read back, it differs from what was opened in no category of the
// round-trip check, and saved as XLSX it gives the same package as the
// workbook opened directly, once that one drops the content it kept from its
// file unread (which a JSON document does not carry).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check/round_trip.h"
#include "docjson/workbook_reader.h"
#include "docjson/workbook_text.h"
#include "engine/file/workbook_import.h"
#include "model/chart.h"
#include "model/sheet.h"
#include "package/package.h"
#include "xlsx/write_xlsx.h"

namespace {

namespace fs = std::filesystem;

// Packages are compressed, so a few megabytes of XLSX can hold hundreds of
// megabytes of cells and text; larger files belong to the benchmarks, not to
// a test run on every build. For the same reason a document is written only
// up to a bound: a damaged package of a few kilobytes can open as millions of
// cells whose text would pass the format's 2 GB limit after gigabytes of work.
constexpr uintmax_t kMaxPackageBytes = uintmax_t(4) << 20;
constexpr size_t kMaxDocumentBytes = size_t(256) << 20;

std::vector<fs::path> corpus_workbooks() {
  std::vector<fs::path> paths;
  const fs::path root(VARNELL_CORPUS_DIR);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return paths;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".xlsx") paths.push_back(it->path());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The workbook without what the XLSX reader kept unread from its package.
model::Workbook without_kept_content(model::Workbook wb) {
  wb.passthrough = {};
  for (model::SheetSlot& slot : wb.sheets) {
    model::Sheet& sheet = model::make_sheet_mut(slot);
    sheet.passthrough = {};
    sheet.kept_line_changes.clear();
    for (model::Chart& chart : sheet.charts) chart.kept_source = nullptr;
  }
  return wb;
}

// The names of the parts whose bytes differ between two packages, or that
// only one holds; the archives themselves when either does not open.
std::vector<std::string> differing_parts(const std::string& a, const std::string& b) {
  auto pa = package::open_package(a);
  auto pb = package::open_package(b);
  if (!pa || !pb) return {"(the package does not open)"};
  std::vector<std::string> names;
  for (const package::ZipEntry& e : pa->entries()) names.push_back(e.name);
  for (const package::ZipEntry& e : pb->entries()) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::vector<std::string> differing;
  for (const std::string& name : names) {
    auto x = package::read_part_bytes(*pa, name, uint64_t(1) << 30);
    auto y = package::read_part_bytes(*pb, name, uint64_t(1) << 30);
    if (!x || !y || *x != *y) differing.push_back(name);
  }
  return differing;
}

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(JsonCorpusRoundTrip, EveryOpenedWorkbookReadsBackUnchanged) {
  const std::vector<fs::path> paths = corpus_workbooks();
  if (paths.empty()) GTEST_SKIP() << "no corpus at " << VARNELL_CORPUS_DIR;
  size_t opened = 0, compared = 0, saved = 0, skipped_large = 0;
  for (const fs::path& path : paths) {
    if (fs::file_size(path) > kMaxPackageBytes) {
      ++skipped_large;
      continue;
    }
    const std::string name = path.string();
    const std::string bytes = file_bytes(path);
    engine::Outcome<engine::WorkbookImport> imported =
        engine::open_workbook_with_password(name, bytes, std::nullopt);
    if (!imported) continue;  // damaged, encrypted or crash cases: nothing to write
    ++opened;
    const model::Workbook& input = imported.value().workbook;

    core::Result<std::string> text = docjson::workbook_document(input, kMaxDocumentBytes);
    if (!text) {
      // Passing the bound is the writer's only failure.
      EXPECT_EQ(text.error().rfind("the workbook is too large for a JSON file", 0), 0u)
          << name << ": " << text.error();
      ++skipped_large;
      continue;
    }
    core::Result<model::Workbook> back = docjson::workbook_from_json(*text);
    if (!back) {
      ADD_FAILURE() << name << ": reading back failed: " << back.error();
      continue;
    }
    ++compared;
    for (const cli::RoundTripCategory& category : cli::compare_round_trip_workbooks(input, *back, 3)) {
      if (category.count == 0) continue;
      std::string shown;
      for (const std::string& diff : category.diffs) shown += "\n  " + diff;
      ADD_FAILURE() << name << ": " << category.count << " difference(s) in " << category.name << shown;
    }
    auto direct = xlsx::write_xlsx_package(without_kept_content(input), xlsx::PackageKind::Xlsx);
    auto through_json = xlsx::write_xlsx_package(*back, xlsx::PackageKind::Xlsx);
    ASSERT_EQ(direct.ok(), through_json.ok()) << name;
    if (!direct) continue;
    ++saved;
    if (direct->bytes == through_json->bytes) continue;
    std::string parts;
    for (const std::string& part : differing_parts(direct->bytes, through_json->bytes)) parts += " " + part;
    ADD_FAILURE() << name << ": its XLSX save differs from the direct one in" << parts;
  }
  EXPECT_GT(compared, 0u);
  std::printf("%zu corpus workbooks opened, %zu compared, %zu saved both ways\n", opened, compared, saved);
  if (skipped_large) std::printf("%zu corpus workbooks over the size bounds were not tried\n", skipped_large);
}

}  // namespace

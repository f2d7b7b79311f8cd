// Every corpus workbook that opens survives the native JSON document: written
// and read back, it differs from what was opened in no category of the
// round-trip check.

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

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(JsonCorpusRoundTrip, EveryOpenedWorkbookReadsBackUnchanged) {
  const std::vector<fs::path> paths = corpus_workbooks();
  if (paths.empty()) GTEST_SKIP() << "no corpus at " << VARNELL_CORPUS_DIR;
  size_t opened = 0, compared = 0, skipped_large = 0;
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
  }
  EXPECT_GT(compared, 0u);
  std::printf("%zu corpus workbooks opened, %zu compared\n", opened, compared);
  if (skipped_large) std::printf("%zu corpus workbooks over the size bounds were not tried\n", skipped_large);
}

}  // namespace

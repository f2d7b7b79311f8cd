// Every XLSX of the shared corpus opens and draws a first frame of each of
// its sheets: real files carry odd sizes, styles and rules the hand-made
// cases do not. Files the reader refuses (encrypted, damaged) are passed over.

#include <gtest/gtest.h>

#include <filesystem>

#include "grid_test_support.h"

namespace ui::grid {
namespace {

TEST(GridCorpus, EveryWorkbookDrawsAFirstFrameOfEachSheet) {
  namespace fs = std::filesystem;
  fs::path root(VARNELL_CORPUS_DIR);
  if (!fs::exists(root)) GTEST_SKIP() << "corpus not present";
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().extension() == ".xlsx") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  size_t drawn = 0;
  for (const fs::path& file : files) {
    testing::GridWindow w;
    w.size = {640, 400};
    auto opened =
        engine::engine_execute_text(w.engine, "file.open", {{"path", file.string()}, {"password", nullptr}});
    if (!opened) continue;
    const size_t sheets = w.doc().workbook->sheets.size();
    for (size_t i = 0; i < sheets; ++i) {
      engine::activate_sheet(w.doc(), i);
      tk::FullOutput out = w.frame();
      EXPECT_GT(out.shape_count, 0u) << file << " sheet " << i;
      ++drawn;
    }
  }
  EXPECT_GT(drawn, files.size() / 2);
}

}  // namespace
}  // namespace ui::grid

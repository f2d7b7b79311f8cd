// Formulas of legacy binary workbooks saved as XLSX: each is stored in the
// plain form the program that wrote the workbook would store, never as a
// one-cell dynamic array that other programs do not know, and reading the
// saved file back computes what the workbook computed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "core/cell_ref.h"
#include "engine/file/file_read.h"
#include "engine/engine_error.h"
#include "engine/file/workbook_import.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "xlsx/tests/saved_package.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

model::Workbook opened(const std::string& name, const std::string& bytes) {
  auto result = import_workbook_bytes(name, bytes);
  EXPECT_TRUE(result) << name << ": " << (result ? "" : engine_error_display(result.error()));
  if (!result) return model::new_workbook_model();
  model::Workbook wb = std::move(result.value().workbook);
  calc::CalcState state;
  calc::recalc_after_load(state, wb);
  return wb;
}

struct LegacyFile {
  const char* path;     // under the corpus
  size_t formulas;      // at least this many formula cells
  // Cells whose "@" the plain form cannot carry: stored with it written out.
  std::vector<std::string> explicit_at;
  // No formula needs evaluating as an array either, so none is marked as one.
  bool all_plain = false;
};

TEST(LegacyFormulasSaved, StoredPlainAndComputeTheSame) {
  const LegacyFile files[] = {
      {"poi/xls/15228.xls", 72, {}, true},
      // Among them an IF whose condition takes one value of a computed
      // array, beside a sum that keeps the array whole.
      {"poi/formula-eval/testRVA.xls", 60, {}},
      // The workbook itself holds these as explicit intersections.
      {"poi/formula-eval/FormulaEvalTestData.xls", 1000, {"I268", "J268"}},
  };
  for (const LegacyFile& file : files) {
    const fs::path path = fs::path(VARNELL_CORPUS_DIR) / file.path;
    if (!fs::exists(path)) GTEST_SKIP() << "corpus not present";
    auto bytes = read_file_limited(path.string());
    ASSERT_TRUE(bytes) << file.path;
    const model::Workbook legacy = opened(path.filename().string(), bytes.value());
    const xlsx_test::SavedParts saved = xlsx_test::save(legacy);

    size_t formulas = 0;
    const std::regex formula_cell("<c r=\"([A-Z]+[0-9]+)\"([^>]*)><f([^>]*)>([^<]*)</f>");
    for (size_t i = 0; i < saved.names.size(); ++i) {
      if (!saved.names[i].starts_with("xl/worksheets/sheet")) continue;
      const std::string& part = saved.texts[i];
      for (std::sregex_iterator it(part.begin(), part.end(), formula_cell), end; it != end; ++it) {
        ++formulas;
        const std::string where = std::string(file.path) + " " + saved.names[i] + " " + (*it)[1].str();
        const bool written_out = std::find(file.explicit_at.begin(), file.explicit_at.end(), (*it)[1].str()) !=
                                 file.explicit_at.end();
        if (file.all_plain) EXPECT_EQ((*it)[2].str().find("cm="), std::string::npos) << where;
        EXPECT_EQ((*it)[4].str().find("_xlfn.SINGLE") != std::string::npos, written_out)
            << where << ": " << (*it)[4];
      }
    }
    EXPECT_GE(formulas, file.formulas) << file.path;

    const model::Workbook again = opened("saved.xlsx", saved.bytes);
    ASSERT_EQ(again.sheets.size(), legacy.sheets.size()) << file.path;
    const core::RangeRef whole{{0, 0}, {core::kLastRow, core::kLastCol}};
    for (size_t s = 0; s < legacy.sheets.size(); ++s) {
      for (auto [row, col, cell] : model::cells_in_range(legacy.sheets[s]->cells, whole)) {
        if (!cell.formula()) continue;
        EXPECT_EQ(model::cell_value(*again.sheets[s], row, col), model::cell_value(*legacy.sheets[s], row, col))
            << file.path << " sheet " << s << " " << core::cell_ref_text({row, col});
      }
    }
  }
}

}  // namespace
}  // namespace engine

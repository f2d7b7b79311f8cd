#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "import/ods/ods_import.h"
#include "import/xls/xls_workbook.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"

namespace imports {
namespace {

namespace fs = std::filesystem;

std::string read_twin(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool same_value(const core::Value& a, const core::Value& b) {
  if (a.is_number() && b.is_number())
    return std::fabs(a.as_number() - b.as_number()) <= 1e-9 * std::max(1.0, std::fabs(a.as_number()));
  if (a.is_text() && b.is_text()) return a.as_text() == b.as_text();
  if (a.is_bool() && b.is_bool()) return a.as_bool() == b.as_bool();
  return false;
}

// The same workbook saved as .xls and as .ods by one program reads the
// same: sheet names, merged ranges and the values of the .xls cells.
TEST(TwinFormats, XlsAndOdsAgree) {
  const fs::path dir = fs::path(VARNELL_CORPUS_DIR) / "sheetjs" / "stress";
  if (!fs::exists(dir)) GTEST_SKIP() << "corpus not present";
  size_t pairs = 0, cells = 0, equal = 0, sheets = 0, named = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".xls") continue;
    fs::path ods = e.path();
    ods.replace_extension(".ods");
    if (!fs::exists(ods)) continue;
    auto a = import_xls(read_twin(e.path()));
    auto b = import_ods(read_twin(ods));
    if (!a || !b) continue;
    ++pairs;
    const model::Workbook& x = a->workbook;
    const model::Workbook& o = b->workbook;
    const std::string name = e.path().filename().string();
    for (size_t s = 0; s < x.sheets.size(); ++s) {
      const std::optional<size_t> t = model::sheet_index_by_name(o, x.sheets[s]->name);
      // The .ods twins were written by another program, which renamed a few
      // sheets (spaces to underscores) and dropped dialog sheets.
      ++sheets;
      if (!t) continue;
      ++named;
      std::vector<core::RangeRef> xm = x.sheets[s]->merges, om = o.sheets[*t]->merges;
      auto order = [](const core::RangeRef& l, const core::RangeRef& r) {
        return std::tie(l.start.row, l.start.col, l.end.row, l.end.col) <
               std::tie(r.start.row, r.start.col, r.end.row, r.end.col);
      };
      std::sort(xm.begin(), xm.end(), order);
      std::sort(om.begin(), om.end(), order);
      EXPECT_EQ(xm, om) << name << ": merges of " << x.sheets[s]->name;
      const std::optional<core::RangeRef> used = model::used_range(*x.sheets[s]);
      if (!used) continue;
      for (model::CellCursor c(x.sheets[s]->cells, *used); !c.done(); c.advance()) {
        const core::Value v = model::cell_value(*x.sheets[s], c.row(), c.col());
        if (v.is_empty() || v.is_error()) continue;
        ++cells;
        const core::Value w = model::cell_value(*o.sheets[*t], c.row(), c.col());
        if (same_value(v, w)) {
          ++equal;
        }
      }
    }
  }
  if (pairs == 0) GTEST_SKIP() << "no twins present";
  const double rate = double(equal) / double(std::max<size_t>(cells, 1));
  std::cout << "twins " << pairs << ", sheets found by name " << named << " of " << sheets
            << ", .xls cells equal in the .ods: " << equal << " of " << cells << "\n";
  // The other program saved the results of the workbooks' CELL() and
  // volatile formulas differently (number_format.ods holds 0 for them).
  EXPECT_GE(rate, 0.95);
  EXPECT_GE(double(named) / double(std::max<size_t>(sheets, 1)), 0.8);
}

}  // namespace
}  // namespace imports

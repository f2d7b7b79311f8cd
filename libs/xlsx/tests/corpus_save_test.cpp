// Every XLSX of the corpus that opens is saved and opened again: the second
// workbook has the same sheets, cell values, formulas, cell styles and
// merged ranges as the first. Files that differ are listed with their first
// difference.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/cell_ref.h"
#include "model/cell_walk.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

namespace corpus_save_test {

namespace fs = std::filesystem;

// 2u << 20 is 2,097,152 bytes (2 MiB); a file of exactly that size is still taken.
constexpr uintmax_t kMaxFileBytes = 2u << 20;  // keeps the run short; larger files add little coverage

// VARNELL_CORPUS from the environment comes first, then the compiled-in directory.
fs::path corpus_dir() {
  if (const char* env = std::getenv("VARNELL_CORPUS")) return fs::path(env);
  return fs::path(VARNELL_CORPUS_DIR);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The extension is lowered first, so "BOOK.XLSX" passes too. The cast to unsigned char is needed
// because std::tolower is undefined for negative values other than EOF, which a plain char can
// hold.
bool is_xlsx(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".xlsx" || ext == ".xlsm";
}

// Serves the failure message only; values are compared with ==, so the short forms for arrays and
// errors hide no difference.
std::string describe(const core::Value& v) {
  switch (v.kind()) {
    case core::ValueKind::Empty:
      return "empty";
    case core::ValueKind::Number: {
      std::ostringstream out;
      // 17 significant digits tell any two different doubles apart: 0.1 prints as
      // 0.10000000000000001, so a change in the last bit shows.
      out.precision(17);
      out << v.as_number();
      return out.str();
    }
    case core::ValueKind::Text:
      return "\"" + std::string(v.as_text()) + "\"";
    case core::ValueKind::Bool:
      return v.as_bool() ? "TRUE" : "FALSE";
    case core::ValueKind::Error:
      return "error " + std::to_string(int(v.as_error()));
    case core::ValueKind::Array:
      return "array";
  }
  return "?";
}

// Zero-based and inclusive: 1,048,576 rows by 16,384 columns, the full size of an XLSX sheet.
const core::RangeRef kWholeSheet{{0, 0}, {1'048'575, 16'383}};

// The first difference between the two workbooks, or empty.
std::string first_difference(const model::Workbook& a, const model::Workbook& b) {
  // Comes first because the loop below indexes b's sheets by a's count.
  if (a.sheets.size() != b.sheets.size())
    return "sheet count " + std::to_string(a.sheets.size()) + " -> " + std::to_string(b.sheets.size());
  for (size_t s = 0; s < a.sheets.size(); ++s) {
    const model::Sheet& sa = *a.sheets[s];
    const model::Sheet& sb = *b.sheets[s];
    const std::string where = "sheet \"" + sa.name + "\"";
    if (sa.name != sb.name) return where + " renamed to \"" + sb.name + "\"";
    if (sa.merges != sb.merges) return where + ": merged ranges differ";
    size_t count_a = 0;
    // The first of two passes: it walks the cells stored in a and looks each up in b, which finds
    // lost and changed cells. Cells that exist only in b need the second pass.
    for (model::CellCursor c(sa.cells, kWholeSheet); !c.done(); c.advance(), ++count_a) {
      const model::CellView ca = c.cell();
      const model::CellView cb = model::find_cell(sb.cells, c.row(), c.col());
      const std::string cell = where + " " + core::cell_ref_text(core::CellRef{c.row(), c.col()});
      // A stored cell with no content and the default style (index 0) says no more than an absent
      // one, so a save may drop it.
      if (!cb) {
        if (!ca.has_content() && model::style_at(*a.styles, ca.style()) == model::style_at(*a.styles, 0))
          continue;
        return cell + ": lost";
      }
      if (!(ca.value() == cb.value()))
        return cell + ": value " + describe(ca.value()) + " -> " + describe(cb.value());
      // A cell without a formula counts as an empty text, so a formula that was lost or gained
      // shows up as a difference.
      const std::string fa = ca.formula() ? ca.formula()->text() : "";
      const std::string fb = cb.formula() ? cb.formula()->text() : "";
      if (fa != fb) return cell + ": formula \"" + fa + "\" -> \"" + fb + "\"";
      // Each style is looked up in its own workbook's table, and the styles are compared rather
      // than their indexes, which need not agree between two workbooks.
      if (!(model::style_at(*a.styles, ca.style()) == model::style_at(*b.styles, cb.style())))
        return cell + ": style differs";
    }
    size_t count_b = 0;
    // The second pass reports a cell that b has and a lacks only if it has content; an added empty
    // cell is let pass.
    for (model::CellCursor c(sb.cells, kWholeSheet); !c.done(); c.advance()) {
      const model::CellView cb = c.cell();
      if (!model::find_cell(sa.cells, c.row(), c.col()) && cb.has_content())
        return where + " " + core::cell_ref_text(core::CellRef{c.row(), c.col()}) + ": appeared";
      ++count_b;
    }
    (void)count_b;
  }
  return "";
}

TEST(CorpusSave, OpenSaveOpenKeepsCells) {
  const fs::path root = corpus_dir();
  if (!fs::exists(root)) GTEST_SKIP() << "no corpus at " << root;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && is_xlsx(entry.path()) && entry.file_size() <= kMaxFileBytes)
      files.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting keeps the failure list the same from run to
  // run.
  std::sort(files.begin(), files.end());
  const auto started = std::chrono::steady_clock::now();
  size_t checked = 0;
  std::vector<std::string> failures;
  for (const fs::path& path : files) {
    const std::string name = path.lexically_relative(root).generic_string();
    auto first = xlsx::import_xlsx(read_file(path));
    if (!first.ok()) continue;  // damaged, hostile and encrypted files do not open
    ++checked;
    // The package kind follows the file's own path, so an .xlsm is not saved under a kind fixed
    // for all files.
    auto saved = xlsx::write_xlsx_package(first->workbook, xlsx::package_kind_for_path(path.string()));
    // Failures are collected rather than asserted, so one run names all the files that differ.
    if (!saved.ok()) {
      failures.push_back(name + ": save failed: " + package::xlsx_error_text(saved.error()));
      continue;
    }
    auto second = xlsx::import_xlsx(saved->bytes);
    if (!second.ok()) {
      failures.push_back(name + ": saved package does not open: " + package::xlsx_error_text(second.error()));
      continue;
    }
    if (std::string diff = first_difference(first->workbook, second->workbook); !diff.empty())
      failures.push_back(name + ": " + diff);
  }
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "open-save-open: " << checked << " workbooks in " << seconds << " s, " << failures.size()
            << " differ\n";
  std::string list;
  for (const std::string& f : failures) list += "  " + f + "\n";
  EXPECT_TRUE(failures.empty()) << list;
  // Without this, an importer that refused nearly everything would pass with an empty failure
  // list; at least 101 workbooks must open.
  EXPECT_GT(checked, 100u);
}

}  // namespace corpus_save_test

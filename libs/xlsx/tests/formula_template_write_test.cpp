// Formulas whose tree many cells share are written from one template per
// tree: each written formula text must be the very text the formula
// printer gives that cell on its own, over random filled formulas and over
// every formula of the corpus.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "model/workbook.h"
#include "package/xml/xml_reader.h"
#include "xlsx/array_formula.h"
#include "xlsx/dynamic_marks.h"
#include "xlsx/formula_text.h"
#include "xlsx/implicit_intersection.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/save_package.h"
#include "xlsx/worksheet_writer.h"

namespace formula_template_write_test {

namespace fs = std::filesystem;

// The text the writer gives the formula of the cell when it prints it alone.
std::string printed_alone(const model::Workbook& wb, size_t sheet, uint32_t row, uint32_t col,
                          const model::Formula& f) {
  const xlsx::SheetFormulaNameContext sheet_names(wb, sheet);
  // A formula in a table names its table where it names none.
  const model::Table* home = model::table_at(*wb.sheets[sheet], row, col);
  const std::string no_home;
  const xlsx::InTableNameContext in_table(sheet_names, home ? home->name : no_home);
  const xlsx::FormulaNameContext& names =
      home ? static_cast<const xlsx::FormulaNameContext&>(in_table) : sheet_names;
  // Only a formula the file stored plain is stored plain again.
  if (!f.array() && xlsx::kept_plain_formula_mark(*wb.sheets[sheet], row, col) &&
      xlsx::cell_formula_needs_array(wb, sheet, row, col, f)) {
    if (const auto tree = model::formula_ast(f)) {
      if (auto stripped = xlsx::without_explicit_intersections(wb, sheet, row, col, *tree))
        return xlsx::cell_formula_to_ooxml(model::formula_from_ast(std::move(*stripped)), names);
    }
  }
  return xlsx::cell_formula_to_ooxml(f, names);
}

// Writes every sheet and compares each "f" text with the printer's; returns
// the number of formulas compared, and how many of them share a tree.
struct Compared {
  size_t formulas = 0;
  size_t shared = 0;
};

Compared expect_written_as_printed(const model::Workbook& wb, const std::string& what) {
  Compared compared;
  xlsx::PackageWriter package;
  for (size_t s = 0; s < wb.sheets.size(); ++s) {
    const xlsx::WorksheetOutput out = xlsx::write_worksheet(wb, s, s == 0, package);
    auto root = package::parse_xml(out.xml);
    EXPECT_TRUE(root.ok()) << what;
    if (!root.ok()) continue;
    const package::XmlElement* data = package::child(*root, "sheetData");
    if (!data) continue;
    for (const package::XmlElement& row : data->children) {
      for (const package::XmlElement& c : row.children) {
        const package::XmlElement* f = package::child(c, "f");
        if (!f) continue;
        const auto at = core::parse_cell_ref(*package::attr(c, "r"));
        const model::CellView cell = model::cell(*wb.sheets[s], at->row, at->col);
        EXPECT_TRUE(cell.formula()) << what;
        if (!cell.formula()) continue;
        const model::Formula& formula = *cell.formula();
        EXPECT_EQ(f->text, printed_alone(wb, s, at->row, at->col, formula))
            << what << " sheet " << s << " cell " << *package::attr(c, "r");
        ++compared.formulas;
        if (formula.shape && formula.shape.use_count() > 1) ++compared.shared;
      }
    }
  }
  return compared;
}

// Formula texts from pieces that each take a different turn of the printer
// and of the file form: relative and absolute parts, quoted and 3-D sheet
// prefixes (with characters XML escapes), rows, columns, trims, spills,
// functions that take a prefix in the file, parameters, "@", tables, texts
// with markup characters.
class FilledFormulas {
 public:
  explicit FilledFormulas(uint32_t seed) : rng_(seed) {}

  std::string formula() { return expr(0); }

 private:
  std::string expr(int depth) {
    if (depth > 3) return operand();
    switch (pick(5)) {
      case 0: {
        static const char* ops[] = {"+", "-", "*", "/", "&", "=", "<>", "<", ">=", " ", ":"};
        return operand() + ops[pick(11)] + operand();
      }
      case 1:
        return "(" + expr(depth + 1) + ")";
      case 2:
        return call(depth);
      default:
        return operand();
    }
  }

  std::string call(int depth) {
    static const char* names[] = {"SUM", "IF", "XLOOKUP", "CONCAT", "INDEX", "TRIMRANGE", "ROWS", "f"};
    std::string s = names[pick(8)];
    s += "(";
    const uint32_t args = 1 + pick(3);
    for (uint32_t i = 0; i < args; ++i) {
      if (i) s += ",";
      s += expr(depth + 1);
    }
    return s + ")";
  }

  std::string operand() {
    switch (pick(14)) {
      case 0:
        return std::to_string(pick(100));
      case 1: {
        static const char* texts[] = {"\"<a & b>\"", "\"x\"\"y\"", "\"caf\xc3\xa9\"", "\"\""};
        return texts[pick(4)];
      }
      case 2:
        return sheet() + cell() + ":" + cell();
      case 3:
        return sheet() + (pick(2) ? "$" : "") + std::to_string(pick(50) + 1) + ":" +
               std::to_string(pick(50) + 60);
      case 4:
        return sheet() + (pick(2) ? "$B:D" : "C:$F");
      case 5:
        return cell() + (pick(2) ? ".:" : ":.") + cell();
      case 6:
        return cell() + "#";
      case 7:
        return "@" + cell() + ":" + cell();
      case 8:
        return "LET(x," + cell() + ",x*2)";
      case 9:
        return "LAMBDA(p,p+" + cell() + ")(" + cell() + ")";
      case 10:
        return pick(2) ? "Sales[Qty]" : "Sales[@Qty]";
      case 11:
        return pick(2) ? "Sales" : "Rate";
      default:
        return sheet() + cell();
    }
  }

  std::string sheet() {
    static const char* sheets[] = {"",          "", "", "Data!", "'A&B <1>'!", "'It''s'!", "Data:Other!",
                                   "'Q 1:Q 4'!"};
    return sheets[pick(8)];
  }
  std::string cell() {
    std::string s = pick(3) == 0 ? "$" : "";
    s += char('A' + pick(8));
    if (pick(3) == 0) s += "$";
    return s + std::to_string(pick(30) + 1);
  }

  uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }
  std::mt19937 rng_;
};

model::Workbook random_filled_workbook(uint32_t seed) {
  model::Workbook wb = model::new_workbook_model();
  for (const char* name : {"Other", "A&B <1>", "It's", "Q 1", "Q 4"})
    wb.sheets.push_back(model::SheetSlot(model::sheet_new(name)));
  model::Sheet& data = model::make_sheet_mut(wb.sheets[0]);
  data.name = "Data";
  model::Table table;
  table.id = 1;
  table.name = "Sales";
  table.header_row = true;
  table.range = *core::parse_range_ref("X1:Y500");
  for (const char* column : {"Qty", "Price"}) table.columns.emplace_back().name = column;
  data.tables.push_back(table);
  FilledFormulas gen(seed);
  std::mt19937 rng(seed);
  // Each master fills a block down and right; some copies land where a
  // relative reference leaves the sheet and get a tree of their own.
  for (uint32_t block = 0; block < 60; ++block) {
    const uint32_t row = block * 16, col = (block % 5) * 3;
    const model::Formula master = model::formula_from_text(gen.formula());
    for (uint32_t dr = 0; dr < 12; ++dr) {
      for (uint32_t dc = 0; dc < 3; ++dc) {
        model::sheet_set_cell(data, row + dr, col + dc,
                              model::Cell{{}, model::make_formula(model::formula_moved_by(master, dr, dc))});
      }
    }
    // A copy moved up and left of the master, off the sheet for some references.
    const uint32_t up = uint32_t(rng() % 40);
    if (row + 15 >= up)
      model::sheet_set_cell(data, row + 15, col + 2,
                            model::Cell{{},
                                        model::make_formula(model::formula_moved_by(
                                            master, int64_t(15) - int64_t(up), 2 - int64_t(rng() % 6)))});
  }
  return wb;
}

TEST(FormulaTemplateWrite, FilledFormulasAreWrittenAsThePrinterPrintsEach) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    const model::Workbook wb = random_filled_workbook(seed);
    const Compared compared = expect_written_as_printed(wb, "seed " + std::to_string(seed));
    EXPECT_GT(compared.formulas, 2000u);
    EXPECT_GT(compared.shared, compared.formulas / 2);  // the templates were used
  }
}

fs::path corpus_dir() {
  if (const char* env = std::getenv("VARNELL_CORPUS")) return fs::path(env);
  return fs::path(VARNELL_CORPUS_DIR);
}

TEST(FormulaTemplateWrite, CorpusFormulasAreWrittenAsThePrinterPrintsEach) {
  const fs::path dir = corpus_dir();
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
  size_t formulas = 0, shared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".xlsx" && ext != ".xlsm")) continue;
    if (entry.file_size() > (8u << 20)) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto imported = xlsx::import_xlsx(bytes.str());
    if (!imported.ok()) continue;
    const Compared compared = expect_written_as_printed(imported->workbook, entry.path().string());
    formulas += compared.formulas;
    shared += compared.shared;
  }
  EXPECT_GT(formulas, 1000u);
  EXPECT_GT(shared, 100u);
}

}  // namespace formula_template_write_test

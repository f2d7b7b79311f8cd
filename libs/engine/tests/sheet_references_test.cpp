/*
 * Checks the rewriting of sheet names directly on a workbook model, without an engine or a
 * command. A list of readers, one for each kind of record, lets the rename and delete tests put
 * the same question to every holder of a reference. Formulas that need an exact result are then
 * compared one by one. Another test compares sheet pointers with those of an earlier copy to see
 * which sheets were replaced, and the last runs a table of single texts through a rename.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/cmd/sheet/sheet_references.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/pivot.h"
#include "model/rules.h"
#include "model/table.h"
#include "sheet_fixture.h"

namespace engine {
namespace {

using namespace sheetfix;

// Where each kind of record keeps a text that names a sheet.
struct Holder {
  // Printed when a check fails; the delete test also compares it to single out the cell formula,
  // so the label there must match.
  const char* what;
  std::function<std::string(const model::Workbook&)> text;
};

// Looks the sheet up by name because Calc moves from index 1 to 0 once Data is deleted. The result
// is dereferenced unchecked, so a sheet called Calc must exist.
const model::Sheet& calc_sheet(const model::Workbook& wb) {
  return *wb.sheets[*model::sheet_index_by_name(wb, "Calc")];
}

// Built once and shared by the tests. The first reader uses the fixed sheet index 1, which holds
// only while Data is still in front of Calc; the other sheet records go through calc_sheet.
const std::vector<Holder>& holders() {
  static const std::vector<Holder> list = {
      {"cell formula", [](const model::Workbook& wb) { return testcells::formula_text(wb, 1, "A1"); }},
      {"workbook name", [](const model::Workbook& wb) { return (*wb.names)[0].formula; }},
      {"rule formula",
       [](const model::Workbook& wb) {
         // std::get throws if the rule at this position has another form, which ties the reader to
         // the order in the fixture.
         return std::get<model::CfRule::Expression>(calc_sheet(wb).cond_formats[0].rule.form).formula;
       }},
      {"data-bar threshold",
       [](const model::Workbook& wb) {
         const auto& bar = std::get<model::CfRule::DataBar>(calc_sheet(wb).cond_formats[1].rule.form);
         return std::get<model::CfValueKind::Formula>(bar.min.form).text;
       }},
      {"validation list", [](const model::Workbook& wb) { return calc_sheet(wb).validations[0].f1; }},
      {"series values", [](const model::Workbook& wb) { return calc_sheet(wb).charts[0].series[0].values; }},
      {"series name", [](const model::Workbook& wb) { return *calc_sheet(wb).charts[0].series[0].name; }},
      {"series categories",
       [](const model::Workbook& wb) { return *calc_sheet(wb).charts[0].series[0].categories; }},
      {"bubble sizes",
       [](const model::Workbook& wb) { return *calc_sheet(wb).charts[0].series[0].bubble_sizes; }},
      {"chart source", [](const model::Workbook& wb) { return *calc_sheet(wb).charts[0].source; }},
      {"sparkline", [](const model::Workbook& wb) { return calc_sheet(wb).sparklines[0].source; }},
      {"internal link",
       [](const model::Workbook& wb) { return calc_sheet(wb).hyperlinks.at(at("E1")).target; }},
      {"pivot source", [](const model::Workbook& wb) { return calc_sheet(wb).pivots[0].source; }},
      {"calculated column",
       [](const model::Workbook& wb) { return *calc_sheet(wb).tables[0].columns[1].formula; }},
  };
  return list;
}

TEST(SheetReferences, RenameReachesEveryRecordThatNamesTheSheet) {
  model::Workbook wb = referencing_workbook();
  const model::Workbook before = wb;
  // The old name is passed in capitals to show that case does not matter, and the new one has a
  // space so that it needs quotes.
  rename_sheet_everywhere(wb, "DATA", "My Sheet");
  for (const Holder& h : holders()) {
    const std::string old_text = h.text(before);
    const std::string new_text = h.text(wb);
    EXPECT_NE(new_text.find("'My Sheet'!"), std::string::npos) << h.what << ": " << new_text;
    // Together with the check above, this catches a text in which only some of the references were
    // renamed.
    EXPECT_EQ(new_text.find("Data"), std::string::npos) << h.what << ": " << new_text;
  }
  EXPECT_EQ(testcells::formula_text(wb, 1, "A2"), "SUM('My Sheet'!A1:A2)");
  // A span of sheets takes one pair of quotes around both names, although Other alone would need
  // none.
  EXPECT_EQ(testcells::formula_text(wb, 1, "A3"), "SUM('My Sheet:Other'!A1)");
  // Texts that name other sheets or lie outside the workbook stay.
  EXPECT_EQ(testcells::formula_text(wb, 1, "A4"), "Other!A1*2");
  EXPECT_EQ(calc_sheet(wb).hyperlinks.at(at("E2")).target, "https://example.com/Data!A1");
  EXPECT_EQ((*wb.names)[2].formula, "Other!$A$1");
}

TEST(SheetReferences, DeleteTurnsEveryReferenceIntoRefError) {
  model::Workbook wb = referencing_workbook();
  // The order before the deletion. The sheet is erased first, so the workbook itself no longer
  // tells where Data stood.
  const std::vector<std::string> names = {"Data", "Calc", "Other"};
  wb.sheets.erase(wb.sheets.begin());
  delete_sheet_everywhere(wb, "Data", names);
  for (const Holder& h : holders()) {
    const std::string text = [&] {
      // The cell now sits on sheet 0.
      if (std::string(h.what) == "cell formula") return testcells::formula_text(wb, 0, "A1");
      return h.text(wb);
    }();
    EXPECT_NE(text.find("#REF!"), std::string::npos) << h.what << ": " << text;
  }
  // Only the reference is replaced; the rest of the formula stays.
  EXPECT_EQ(testcells::formula_text(wb, 0, "A1"), "#REF!+1");
  // A span that loses its first sheet shrinks instead of failing: its start moves from Data to
  // Calc, the next sheet in the old order.
  EXPECT_EQ(testcells::formula_text(wb, 0, "A3"), "SUM(Calc:Other!A1)");
  EXPECT_EQ(testcells::formula_text(wb, 0, "A4"), "Other!A1*2");
}

TEST(SheetReferences, SheetsWithoutReferencesAreNotCopied) {
  model::Workbook wb = referencing_workbook();
  // The copy shares its sheet objects with wb until one is changed, so equal pointers mean that a
  // sheet was not touched.
  const model::Workbook before = wb;
  rename_sheet_everywhere(wb, "Other", "Fourth");
  // The one formula on Data uses the name Local, which contains no sheet name itself.
  EXPECT_EQ(wb.sheets[0].get(), before.sheets[0].get()) << "Data names no sheet";
  EXPECT_NE(wb.sheets[1].get(), before.sheets[1].get()) << "Calc names Other";
}

// Each text as a chart series' values, the sheet renamed around it.
TEST(SheetReferences, RenameRewritesEachText) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // A leading equals sign and the dollar signs survive the rewriting, both ends of a span are
  // renamed, and a sheet-qualified name such as Data!Total is treated like a cell reference.
  const Case cases[] = {
      {"Data!A1", "'Q1 Data'!A1"},
      {"=data!$B$2:$B$5", "='Q1 Data'!$B$2:$B$5"},
      {"SUM(Data:Data!A1)", "SUM('Q1 Data:Q1 Data'!A1)"},
      {"Data!Total*2", "'Q1 Data'!Total*2"},
      {"Revenue 2024", "Revenue 2024"},  // does not parse: kept
      {"SUM(Other!A1)", "SUM(Other!A1)"},
      {"sum(a1)", "sum(a1)"},  // nothing to rename: not reprinted
      {"", ""},
  };
  for (const Case& c : cases) {
    // A new workbook for each case, because the rename uses up the sheet called Data.
    model::Workbook wb = sheets_named({"Data", "Calc"});
    model::Chart chart;
    chart.id = 1;
    chart.series.push_back(model::Series{});
    chart.series[0].values = c.text;
    model::make_sheet_mut(wb.sheets[1]).charts.push_back(chart);
    rename_sheet_everywhere(wb, "Data", "Q1 Data");
    EXPECT_EQ(wb.sheets[1]->charts[0].series[0].values, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace engine

// What the writer saves, the reader opens as the same workbook: workbook
// settings, sheets and their states, names, print settings, protection,
// properties and checkbox formats.

#include <gtest/gtest.h>

#include "core/shared_text.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

namespace write_read_round_trip_test {

// Saves wb to memory and opens the bytes again. Failures are recorded with EXPECT, because gtest's
// ASSERT cannot be used in a function that returns a value, and an empty workbook comes back. A
// test that indexes into the result has to check its size first.
model::Workbook reopen(const model::Workbook& wb, xlsx::PackageKind kind = xlsx::PackageKind::Xlsx) {
  auto saved = xlsx::write_xlsx_package(wb, kind);
  EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : saved.error().text);
  // Without this return, the import below would use the result of a save that failed.
  if (!saved.ok()) return {};
  auto read = xlsx::import_xlsx(saved->bytes);
  EXPECT_TRUE(read.ok()) << (read.ok() ? "" : package::xlsx_error_text(read.error()));
  return read.ok() ? std::move(read->workbook) : model::Workbook{};
}

model::Workbook fixture_workbook() {
  model::Workbook wb = model::new_workbook_model();
  // Removes the sheets a new workbook comes with, so that positions 0 to 3 are the four named
  // below.
  wb.sheets.clear();
  for (const char* n : {"Summary", "Data 2024", "Hidden", "Secret"})
    wb.sheets.emplace_back(model::sheet_new(n));
  model::make_sheet_mut(wb.sheets[2]).visibility = model::Visibility::Hidden;
  model::make_sheet_mut(wb.sheets[3]).visibility = model::Visibility::VeryHidden;
  // Points to a visible sheet, since an active sheet that is hidden need not stay active, as the
  // test with all sheets hidden shows.
  wb.active_sheet = 1;
  wb.date_system = core::DateSystem::D1904;
  wb.calc.mode = model::CalcMode::Manual;
  wb.calc.iterative = true;
  wb.calc.max_iterations = 250;
  wb.calc.max_change = 0.0005;
  wb.calc.precision_as_displayed = true;
  wb.protected_structure = true;
  wb.structure_password =
      model::PasswordHash{model::PasswordHash::Iterated{"SHA-512", "aGFzaA==", "c2FsdA==", 100000}};
  auto& names = wb.names.mut();
  names.push_back({"Rate", std::nullopt, "0.05", "tax rate", false});
  // The 1 is the position of "Data 2024" in wb.sheets; the other two names are tied to no sheet.
  names.push_back({"Local", size_t(1), "'Data 2024'!$B$2:$B$9", "", false});
  // The text contains quotes doubled as in a formula string, and they must come back doubled. This
  // is also the one name with its last flag set.
  names.push_back({"_qv_watch", std::nullopt, "\"[\"\"A1\"\"]\"", "", true});
  model::Sheet& data = model::make_sheet_mut(wb.sheets[1]);
  // Counted from 0, this is A1:F41.
  data.print.print_area = core::RangeRef{{0, 0}, {40, 5}};
  data.print.title_rows = std::pair<uint32_t, uint32_t>{0, 1};
  data.print.title_cols = std::pair<uint32_t, uint32_t>{0, 0};
  // This sheet gets title rows but no print area or title columns, so settings that end up on the
  // wrong sheet are noticed.
  model::make_sheet_mut(wb.sheets[0]).print.title_rows = std::pair<uint32_t, uint32_t>{2, 2};
  wb.props.title = "Budget";
  wb.props.subject = "Q1";
  wb.props.author = "Ann";
  wb.props.keywords = "plan";
  // The angle brackets here and the ampersand in the company name have to be escaped in the XML.
  wb.props.description = "draft <1>";
  wb.props.company = "A & B";
  return wb;
}

TEST(WriteReadRoundTrip, WorkbookLevelSettings) {
  const model::Workbook wb = fixture_workbook();
  const model::Workbook back = reopen(wb);
  ASSERT_EQ(back.sheets.size(), wb.sheets.size());
  for (size_t i = 0; i < wb.sheets.size(); ++i) {
    EXPECT_EQ(back.sheets[i]->name, wb.sheets[i]->name);
    EXPECT_EQ(back.sheets[i]->visibility, wb.sheets[i]->visibility) << i;
    EXPECT_EQ(back.sheets[i]->print.print_area, wb.sheets[i]->print.print_area) << i;
    EXPECT_EQ(back.sheets[i]->print.title_rows, wb.sheets[i]->print.title_rows) << i;
    EXPECT_EQ(back.sheets[i]->print.title_cols, wb.sheets[i]->print.title_cols) << i;
  }
  EXPECT_EQ(back.active_sheet, wb.active_sheet);
  EXPECT_EQ(back.date_system, wb.date_system);
  EXPECT_EQ(back.calc, wb.calc);
  EXPECT_EQ(back.protected_structure, wb.protected_structure);
  EXPECT_EQ(back.structure_password, wb.structure_password);
  // The file stores print areas and titles as built-in defined names. The lists match only if
  // those are taken out again on reading and just the three names made above remain.
  EXPECT_EQ(*back.names, *wb.names);
  EXPECT_EQ(back.props, wb.props);
}

TEST(WriteReadRoundTrip, LegacyStructurePasswordAndDefaults) {
  model::Workbook wb = model::new_workbook_model();
  wb.protected_structure = true;
  // In four hexadecimal digits this value starts with a zero, which must not change what is read
  // back.
  wb.structure_password = model::PasswordHash{model::PasswordHash::Legacy{0x0A1B}};
  model::Workbook back = reopen(wb);
  EXPECT_TRUE(back.protected_structure);
  EXPECT_EQ(back.structure_password, wb.structure_password);
  // Only the structure protection was set, so calculation and date system have to come back at
  // their defaults.
  EXPECT_EQ(back.calc, model::CalcSettings{});
  EXPECT_EQ(back.date_system, core::DateSystem::D1900);
}

TEST(WriteReadRoundTrip, AllSheetsHiddenOpensWithTheFirstShown) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.emplace_back(model::sheet_new("Two"));
  for (auto& s : wb.sheets) model::make_sheet_mut(s).visibility = model::Visibility::Hidden;
  wb.active_sheet = 1;
  // A workbook needs a visible sheet to open. The first one is shown and becomes active, although
  // position 1 was active before, and the second stays hidden.
  model::Workbook back = reopen(wb);
  ASSERT_EQ(back.sheets.size(), 2u);
  EXPECT_EQ(back.sheets[0]->visibility, model::Visibility::Visible);
  EXPECT_EQ(back.sheets[1]->visibility, model::Visibility::Hidden);
  EXPECT_EQ(back.active_sheet, 0u);
}

TEST(WriteReadRoundTrip, CheckboxFormatsStayCheckboxes) {
  model::Workbook wb = model::new_workbook_model();
  model::Style checkbox = model::style_default();
  checkbox.num_fmt = core::SharedText("checkbox");
  checkbox.font.bold = true;
  // No cell uses this style. It still has to be saved, and under the same index, or the checks
  // below would look at another style.
  const uint32_t index = model::intern_style(wb.styles.mut(), checkbox);
  model::Workbook back = reopen(wb);
  ASSERT_GT(back.styles->styles.size(), size_t(index));
  EXPECT_EQ(back.styles->styles[index].num_fmt.view(), "checkbox");
  // The rest of the style must survive along with the number format.
  EXPECT_TRUE(back.styles->styles[index].font.bold);
}

TEST(WriteReadRoundTrip, MacroProjectSurvivesAnXlsmSave) {
  model::Workbook wb = model::new_workbook_model();
  // The bytes 0 and 255 would be cut off or altered if the project were handled as text.
  wb.vba_project = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3, 0, 255});
  model::Workbook back = reopen(wb, xlsx::PackageKind::Xlsm);
  ASSERT_TRUE(back.vba_project);
  EXPECT_EQ(*back.vba_project, *wb.vba_project);
  // The same workbook saved as plain xlsx leaves the project out, and both the save and the import
  // still have to succeed.
  EXPECT_FALSE(reopen(wb, xlsx::PackageKind::Xlsx).vba_project);
}

}  // namespace write_read_round_trip_test

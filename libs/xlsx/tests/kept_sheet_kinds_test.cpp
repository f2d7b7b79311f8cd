// Macro and dialog sheets are not loaded into the model, but a save keeps them
// whole, as it keeps chart sheets: the workbook's sheet entry in its place,
// the relationship of its type, the part with its content type and the parts
// it leads to (a dialog's controls drawing).

#include <gtest/gtest.h>

#include <string>

#include "xlsx/import_xlsx.h"
#include "xlsx/tests/passthrough_fixture.h"
#include "xlsx/tests/saved_package.h"

namespace kept_sheet_kinds_test {

using xlsx_test::rels_of;

// Builds packages that hold sheets or macro parts outside the model, imports them, saves them as
// macro-enabled or macro-free, and checks the text of the written parts. The loaded workbook has
// only the Data sheet, so the kept sheets are found by following relationships: target_of turns a
// relationship type into a part name, and saved.text fetches that part. The save may thus name the
// parts as it likes. A kept sheet is dropped, with a notice, when a worksheet has taken its name
// or, for a macro sheet, when the package kind cannot hold macros.
constexpr const char* kMacrosheetRel = "http://schemas.microsoft.com/office/2006/relationships/xlMacrosheet";
constexpr const char* kMacrosheetType = "application/vnd.ms-excel.macrosheet+xml";
constexpr const char* kDialogsheetType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.dialogsheet+xml";
const std::string kMacroXml =
    std::string(
        "<xm:macrosheet xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\" "
        "xmlns=\"") +
    xlsx_test::kMainNs +
    "\"><sheetData><row r=\"1\"><c r=\"A1\"><f>RETURN()</f></c></row></sheetData>"
    "</xm:macrosheet>";
// The r:id here is resolved through the dialog's own relationships part, where rId1 leads to the
// controls drawing.
const std::string kDialogXml = std::string("<dialogsheet xmlns=\"") + xlsx_test::kMainNs + "\" xmlns:r=\"" +
                               xlsx_test::kRelNs + "\"><legacyDrawing r:id=\"rId1\"/></dialogsheet>";
const std::string kDialogVml =
    "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\"><v:shape id=\"_x0000_s1025\"/></xml>";

std::string package_with_macro_and_dialog_sheets() {
  xlsx_test::TypedPackage pkg;
  // Data comes first, so the two kept sheets have a place after it that the save must restore.
  // Dialog1 is hidden, which lets a test see whether the state of the entry survives too.
  pkg.sheets(
      "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Macro1\" sheetId=\"2\" r:id=\"rId2\"/>"
      "<sheet name=\"Dialog1\" sheetId=\"3\" state=\"hidden\" r:id=\"rId3\"/>",
      {{"rId1", "worksheet", "worksheets/sheet1.xml"},
       {"rId2", kMacrosheetRel, "macrosheets/sheet1.xml"},
       {"rId3", "dialogsheet", "dialogsheets/sheet1.xml"}});
  // Both kept parts are called sheet1.xml, like the worksheet, and differ only in their folder; a
  // save that went by the file name alone would mix them up.
  pkg.set("xl/macrosheets/sheet1.xml", kMacroXml, kMacrosheetType);
  pkg.set("xl/dialogsheets/sheet1.xml", kDialogXml, kDialogsheetType);
  pkg.set("xl/dialogsheets/_rels/sheet1.xml.rels",
          rels_of({{"rId1", "vmlDrawing", "../drawings/vmlDrawing1.vml"}}));
  pkg.set("xl/drawings/vmlDrawing1.vml", kDialogVml);
  return pkg.zip();
}

// The written name of the part that the workbook's relationship of that type leads to.
std::string target_of(const std::string& rels, std::string_view type_uri) {
  // Finds the first relationship whose type matches in full, the closing quote included, so
  // vbaProject does not match vbaProjectSignature.
  const size_t type = rels.find(std::string("Type=\"") + std::string(type_uri) + "\"");
  if (type == std::string::npos) return {};
  // Goes back to the start of the element, so the target is found whether it stands before or
  // after the type.
  const size_t start = rels.rfind("<Relationship ", type);
  const size_t target = rels.find("Target=\"", start);
  // 8 is the length of Target=" with its quote, so the search starts at the first character of the
  // value.
  const size_t end = rels.find('"', target + 8);
  std::string name = rels.substr(target + 8, end - target - 8);
  // "/xl/a.xml" becomes "xl/a.xml", and "a.xml" becomes "xl/a.xml" too. A relative target is taken
  // as relative to xl, which fits parts that lie directly in that folder, such as the workbook;
  // for a part deeper down the result is right only when its target starts with a slash.
  return name.starts_with('/') ? name.substr(1) : "xl/" + name;
}

TEST(KeptSheetKinds, MacroAndDialogSheetsAreWrittenBackWhole) {
  auto read = xlsx::import_xlsx(package_with_macro_and_dialog_sheets());
  ASSERT_TRUE(read.ok());
  // Shows that the macro and dialog sheets did not become worksheets; they can reach the saved
  // file only as kept parts.
  ASSERT_EQ(read->workbook.sheets.size(), 1u);
  const xlsx_test::SavedParts saved = xlsx_test::save(read->workbook, xlsx::PackageKind::Xlsm);
  const std::string workbook = saved.text("xl/workbook.xml");
  const size_t data = workbook.find("<sheet name=\"Data\"");
  const size_t macro = workbook.find("<sheet name=\"Macro1\"");
  // Searches for the name, the id and the state in one piece, so the dialog's entry must come back
  // with all three.
  const size_t dialog = workbook.find("<sheet name=\"Dialog1\" sheetId=\"3\" state=\"hidden\"");
  ASSERT_NE(data, std::string::npos) << workbook;
  ASSERT_NE(macro, std::string::npos) << workbook;
  ASSERT_NE(dialog, std::string::npos) << workbook;
  // The position in the text is the order of the tabs, so the kept sheets must follow Data as they
  // did in the file.
  EXPECT_LT(data, macro);
  EXPECT_LT(macro, dialog);

  const std::string rels = saved.text("xl/_rels/workbook.xml.rels");
  const std::string macro_part = target_of(rels, kMacrosheetRel);
  const std::string dialog_part =
      target_of(rels, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/dialogsheet");
  ASSERT_FALSE(macro_part.empty()) << rels;
  ASSERT_FALSE(dialog_part.empty()) << rels;
  EXPECT_EQ(saved.text(macro_part), kMacroXml);
  EXPECT_EQ(saved.text(dialog_part), kDialogXml);
  const std::string types = saved.text("[Content_Types].xml");
  // The search runs from the part name into the type, so both must belong to the same entry.
  EXPECT_NE(types.find("/" + macro_part + "\" ContentType=\"" + kMacrosheetType), std::string::npos) << types;
  EXPECT_NE(types.find("/" + dialog_part + "\" ContentType=\"" + kDialogsheetType), std::string::npos)
      << types;
  // The dialog's controls drawing goes with it.
  const size_t slash = dialog_part.rfind('/');
  // The slash stays with the second half: xl/dialogsheets/sheet1.xml gives
  // xl/dialogsheets/_rels/sheet1.xml.rels, the place where a part's relationships have to lie.
  const std::string dialog_rels =
      saved.text(dialog_part.substr(0, slash) + "/_rels" + dialog_part.substr(slash) + ".rels");
  const std::string vml = target_of(
      dialog_rels, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing");
  ASSERT_FALSE(vml.empty()) << dialog_rels;
  EXPECT_EQ(saved.text(vml), kDialogVml);
}

TEST(KeptSheetKinds, AWorksheetTakingTheNameDropsTheKeptSheetWithANotice) {
  auto read = xlsx::import_xlsx(package_with_macro_and_dialog_sheets());
  ASSERT_TRUE(read.ok());
  model::Workbook wb = std::move(read->workbook);
  // The worksheet takes the macro sheet's name. Sheet names must be unique in a workbook, so only
  // one of the two can be written, and the model's sheet has precedence.
  model::sheet_mut(wb, 0)->name = "Macro1";
  const xlsx_test::SavedParts saved = xlsx_test::save(wb, xlsx::PackageKind::Xlsm);
  const std::string workbook = saved.text("xl/workbook.xml");
  // When the first and the last match are at the same position, the name was not written twice.
  EXPECT_EQ(workbook.find("<sheet name=\"Macro1\""), workbook.rfind("<sheet name=\"Macro1\"")) << workbook;
  // The clash concerns one name only, so the dialog sheet has to stay.
  EXPECT_NE(workbook.find("<sheet name=\"Dialog1\""), std::string::npos) << workbook;
  EXPECT_EQ(saved.text("xl/_rels/workbook.xml.rels").find("xlMacrosheet"), std::string::npos);
  bool noticed = false;
  for (const std::string& n : saved.notices)
    noticed = noticed || n.find("\"Macro1\" was dropped on save") != std::string::npos;
  EXPECT_TRUE(noticed);
}

// The notice names the kind of sheet that was dropped.
TEST(KeptSheetKinds, ADroppedDialogSheetIsNoticedAsOne) {
  auto read = xlsx::import_xlsx(package_with_macro_and_dialog_sheets());
  ASSERT_TRUE(read.ok());
  model::Workbook wb = std::move(read->workbook);
  // The same clash as in the test above, now with the dialog sheet. The whole notice is compared
  // here, including the words for the kind of sheet and the reason.
  model::sheet_mut(wb, 0)->name = "Dialog1";
  const xlsx_test::SavedParts saved = xlsx_test::save(wb, xlsx::PackageKind::Xlsm);
  bool noticed = false;
  for (const std::string& n : saved.notices)
    noticed = noticed || n == "dialog sheet \"Dialog1\" was dropped on save: a sheet of that name exists";
  EXPECT_TRUE(noticed);
}

// A package without macros cannot hold a macro sheet: it is left out with a
// notice, as the macro project is; a dialog sheet is no macro and stays.
TEST(KeptSheetKinds, AMacroFreePackageLeavesOutTheMacroSheet) {
  auto read = xlsx::import_xlsx(package_with_macro_and_dialog_sheets());
  ASSERT_TRUE(read.ok());
  // The same workbook as in the first test; only the package kind differs, so the loss of the
  // macro sheet is due to that alone.
  const xlsx_test::SavedParts saved = xlsx_test::save(read->workbook, xlsx::PackageKind::Xlsx);
  const std::string workbook = saved.text("xl/workbook.xml");
  EXPECT_EQ(workbook.find("<sheet name=\"Macro1\""), std::string::npos) << workbook;
  EXPECT_NE(workbook.find("<sheet name=\"Dialog1\""), std::string::npos) << workbook;
  // The entry, the relationship, the content type and the part are each checked, because any one
  // of them left behind would refer to something that is gone.
  EXPECT_EQ(saved.text("xl/_rels/workbook.xml.rels").find("xlMacrosheet"), std::string::npos);
  EXPECT_EQ(saved.text("[Content_Types].xml").find(kMacrosheetType), std::string::npos);
  for (const std::string& name : saved.names) EXPECT_EQ(name.find("macrosheets/"), std::string::npos) << name;
  bool noticed = false;
  for (const std::string& n : saved.notices)
    noticed = noticed || n == "macro sheet \"Macro1\" was dropped on save: this file type cannot hold macros";
  EXPECT_TRUE(noticed);
}

// The macro project's signature is kept with the project: written with it
// into a macro-enabled package, left out with it of one without macros
// (where nothing would lead to it).
TEST(KeptSheetKinds, TheMacroProjectSignatureGoesWithTheProject) {
  xlsx_test::TypedPackage pkg;
  pkg.sheets(
      "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>",
      {{"rId1", "worksheet", "worksheets/sheet1.xml"},
       {"rId2", "http://schemas.microsoft.com/office/2006/relationships/vbaProject", "vbaProject.bin"}});
  // Plain text does for the project and its signature, as the test needs only the bytes to come
  // back unchanged.
  pkg.set("xl/vbaProject.bin", "project bytes", "application/vnd.ms-office.vbaProject");
  // The signature hangs on the project's own relationships and not on the workbook's, so a save
  // has to follow the project's links to find it.
  pkg.set("xl/_rels/vbaProject.bin.rels",
          rels_of({{"rId1", "http://schemas.microsoft.com/office/2006/relationships/vbaProjectSignature",
                    "vbaProjectSignature.bin"}}));
  pkg.set("xl/vbaProjectSignature.bin", "signature bytes", "application/vnd.ms-office.vbaProjectSignature");
  auto read = xlsx::import_xlsx(pkg.zip());
  ASSERT_TRUE(read.ok());
  ASSERT_TRUE(read->workbook.vba_project);

  const xlsx_test::SavedParts with_macros = xlsx_test::save(read->workbook, xlsx::PackageKind::Xlsm);
  EXPECT_EQ(with_macros.text("xl/vbaProject.bin"), "project bytes");
  const std::string project_rels = with_macros.text("xl/_rels/vbaProject.bin.rels");
  // The signature is looked up through the written relationship, so its part may have any name;
  // the project itself is expected under its usual one.
  const std::string signature =
      target_of(project_rels, "http://schemas.microsoft.com/office/2006/relationships/vbaProjectSignature");
  ASSERT_FALSE(signature.empty()) << project_rels;
  EXPECT_EQ(with_macros.text(signature), "signature bytes");

  const xlsx_test::SavedParts without = xlsx_test::save(read->workbook, xlsx::PackageKind::Xlsx);
  // The names of the project, its relationships part and its signature all contain vbaProject, so
  // one search covers the three.
  for (const std::string& name : without.names) EXPECT_EQ(name.find("vbaProject"), std::string::npos) << name;
  EXPECT_EQ(without.text("[Content_Types].xml").find("vbaProject"), std::string::npos);
}

}  // namespace kept_sheet_kinds_test

// A note read with formatted runs (a bold author line, coloured words) is
// saved with its runs while it holds the text and author it was read with;
// a note edited since is saved as the plain text the model holds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/comments.h"
#include "model/sheet_cells.h"
#include "passthrough_fixture.h"
#include "saved_package.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/import_xlsx.h"

namespace kept_note_runs_test {

using testing::HasSubstr;
using testing::Not;

// The same text is put into the source and expected in the save, so the order of the properties,
// the escaped ampersand and the spaces must all come back exactly.
constexpr const char* kBoldAuthor =
    "<r><rPr><b/><sz val=\"9\"/><color indexed=\"81\"/><rFont val=\"Tahoma\"/></rPr><t>Ann:</t></r>"
    "<r><rPr><sz val=\"9\"/><color rgb=\"FFFF0000\"/><rFont val=\"Tahoma\"/></rPr><t "
    "xml:space=\"preserve\">\n"
    "check &amp; sign </t></r>";

package::ImportResult opened() {
  xlsx_test::TypedPackage pkg;
  pkg.set("xl/worksheets/sheet1.xml",
          std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
              "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>",
          xlsx_test::kWorksheetType);
  // The notes are reached through this relationship of the sheet, whose target is relative to
  // xl/worksheets.
  pkg.set("xl/worksheets/_rels/sheet1.xml.rels",
          xlsx_test::rels_of({{"rId1", "comments", "../comments1.xml"}}));
  // The three notes cover separate cases: B2 has runs and a phonetic guide, C3 has one italic run
  // that the test edits, and D4 has bare text without a run.
  pkg.set("xl/comments1.xml",
          std::string("<comments xmlns=\"") + xlsx_test::kMainNs +
              "\"><authors><author>Ann</author></authors><commentList>"
              "<comment ref=\"B2\" authorId=\"0\"><text>" +
              kBoldAuthor +
              "<rPh sb=\"0\" eb=\"1\"><t>a</t></rPh></text></comment>"
              "<comment ref=\"C3\" authorId=\"0\"><text><r><rPr><i/></rPr><t>second</t></r></text></comment>"
              "<comment ref=\"D4\" authorId=\"0\"><text><t>plain</t></text></comment>"
              "</commentList></comments>",
          "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml");
  auto read = xlsx::import_xlsx(pkg.zip());
  // A fatal ASSERT cannot be used in a function that returns a value, so a failed read is recorded
  // here and an empty result returned.
  EXPECT_TRUE(read.ok());
  return read.ok() ? std::move(read).value() : package::ImportResult{};
}

TEST(KeptNoteRuns, AnUnchangedNoteKeepsItsRunsAnEditedOneIsPlain) {
  package::ImportResult r = opened();
  ASSERT_EQ(r.workbook.sheets[0]->comments.size(), 3u);
  // Positions count from 0, so {1, 1} is B2. The model's text lacks the leading "Ann:" line, which
  // exists only in the kept runs.
  EXPECT_EQ(r.workbook.sheets[0]->comments.at({1, 1}).text, "check & sign ");
  // Only the text of C3 changes. Its author stays, so the text alone must be enough to give up the
  // kept runs.
  r.workbook.sheets[0].mut().comments.mut().at({2, 2}).text = "changed";
  const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
  const std::string xml = saved.text("xl/comments1.xml");
  // Phonetic guides are not kept: they name fonts by their place.
  EXPECT_THAT(xml, HasSubstr(std::string("<comment ref=\"B2\" authorId=\"0\"><text>") + kBoldAuthor +
                             "</text></comment>"));
  EXPECT_THAT(xml,
              HasSubstr("<comment ref=\"C3\" authorId=\"0\"><text><r><t>changed</t></r></text></comment>"));
  // A note read without runs is still written with one plain run around its text.
  EXPECT_THAT(xml,
              HasSubstr("<comment ref=\"D4\" authorId=\"0\"><text><r><t>plain</t></r></text></comment>"));
  EXPECT_THAT(xml, Not(HasSubstr("<i/>")));
  // Read again, the note holds the same text and keeps its runs again.
  auto again = xlsx::import_xlsx(saved.bytes);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->workbook.sheets[0]->comments.at({1, 1}).text, "check & sign ");
  // The second save must repeat the first one's comments part exactly, so runs do not wear away
  // over several rounds of reading and saving.
  EXPECT_EQ(xlsx_test::save(again->workbook).text("xl/comments1.xml"), xml);
}

TEST(KeptNoteRuns, TheReceivedFilesNotesKeepTheirRuns) {
  // The environment variable, when set, takes precedence over the folder compiled in.
  const std::filesystem::path file =
      (std::getenv("VARNELL_CORPUS") ? std::filesystem::path(std::getenv("VARNELL_CORPUS"))
                                     : std::filesystem::path(VARNELL_CORPUS_DIR)) /
      "poi" / "xlsx" / "comments.xlsx";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "corpus file absent";
  auto read = xlsx::import_xlsx(testsupport::read_file(file));
  ASSERT_TRUE(read.ok());
  // The edit changes the sheet but no note, so the runs must outlast changes made elsewhere on the
  // sheet.
  model::set_cell_value(read->workbook.sheets[0].mut(), 40, 20, core::Value::number(1));
  const std::string xml = xlsx_test::save(read->workbook).text("xl/comments1.xml");
  EXPECT_THAT(xml,
              HasSubstr("<comment ref=\"A1\" authorId=\"0\"><text><r><rPr><b/><sz val=\"8\"/><color "
                        "indexed=\"81\"/><rFont val=\"Tahoma\"/></rPr><t>comment top row1 (index0)</t></r>"));
}

}  // namespace kept_note_runs_test

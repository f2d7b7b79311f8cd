// Merged areas, defined names of both scopes, sheet and structure protection
// with passwords, allowed edit ranges and comments, saved by us, converted
// to XLSX by LibreOffice and read back by us, and read by openpyxl. Each
// peer's test is skipped where it is not installed.
//
// What LibreOffice drops by design: the comment of a defined name, the
// threaded flag of a comment (it comes back as a note), and structure
// protection with an iterated hash (it writes an empty workbookProtection).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/cell_ref.h"
#include "model/cell_store.h"
#include "model/comments.h"
#include "model/protection.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

#include "testsupport/testing/peer_programs.h"

namespace review_records_peer_test {

namespace fs = std::filesystem;
using testsupport::find_program;
using testsupport::read_file;
using testsupport::run;
using testsupport::shell_quote;
using testsupport::TempDir;

// Dereferences the parse result unchecked, so pass only text that is a valid range.
core::RangeRef range(std::string_view a1) { return *core::parse_range_ref(a1); }

// The salt is one byte repeated, which needs no random source; the workbook below uses 1, 2 and 3
// so that its three passwords have different salts.
model::PasswordHash hash_of(std::string_view password, uint8_t salt_byte) {
  // Parentheses select the count-and-value constructor; braces would make a list of two bytes.
  const std::vector<uint8_t> salt(model::kPasswordSaltSize, salt_byte);
  return model::new_password_hash(password, salt);
}

// The expected values in the three tests below restate this content, so a change here has to be
// repeated in them.
model::Workbook review_workbook() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  s.name = "Data";
  // Fills A1:A4 with 1 to 4, the same cells that the edit range and the name Total cover.
  for (uint32_t r = 0; r < 4; ++r)
    model::cell_store_set(s.cells, r, 0, model::Cell{core::Value::number(r + 1), nullptr, 0});
  s.merges = {range("C1:D2"), range("C4:E4")};
  model::SheetProtection protection;
  protection.password = hash_of("sheet pw", 1);
  protection.select_locked = true;
  protection.select_unlocked = true;
  s.protection = protection;
  model::EditRange edit;
  edit.title = "Inputs";
  edit.ranges = {range("A1:A4")};
  edit.password = hash_of("range pw", 2);
  s.edit_ranges.push_back(edit);
  model::Comment note;
  note.author = "Ann";
  note.text = "a note";
  s.comments[core::CellRef{0, 0}] = note;
  model::Comment threaded;
  threaded.author = "Bo";
  threaded.text = "a converted note";
  threaded.threaded = true;
  // CellRef takes the row first, so {1, 0} is A2, as the openpyxl output confirms.
  s.comments[core::CellRef{1, 0}] = threaded;
  wb.sheets.emplace_back(model::sheet_new("Other"));
  // The second field is the scope: no value means the whole workbook, and 1 is the index of the
  // sheet "Other". Local points at a cell on Data, so its scope cannot be inferred from its
  // formula.
  wb.names.mut() = {
      {"Total", std::nullopt, "Data!$A$1:$A$4", "all rows", false},
      {"Local", size_t{1}, "Data!$A$1", "one cell", false},
  };
  wb.protected_structure = true;
  wb.structure_password = hash_of("book pw", 3);
  return wb;
}

// A failed save is reported here and returns an empty string, so the caller goes on with empty
// input.
std::string saved_bytes(const model::Workbook& wb) {
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : saved.error().text);
  return saved.ok() ? saved->bytes : std::string();
}

// Gives false for a missing hash and for a failed check as well as for a wrong password. An
// expected false therefore does not show that a hash is present; pair it with an expected true
// where that matters.
bool opens_with(const std::optional<model::PasswordHash>& stored, std::string_view password) {
  if (!stored) return false;
  core::Result<bool> match = model::verify_protection_password(*stored, password);
  return match.ok() && match.value();
}

TEST(ReviewRecordsPeer, OurReaderReadsWhatWeSave) {
  auto read = xlsx::import_xlsx(saved_bytes(review_workbook()));
  ASSERT_TRUE(read.ok()) << read.error().text;
  const model::Workbook& wb = read->workbook;
  const model::Sheet& s = *wb.sheets[0];
  EXPECT_EQ(s.merges, (std::vector<core::RangeRef>{range("C1:D2"), range("C4:E4")}));
  ASSERT_TRUE(s.protection);
  EXPECT_TRUE(opens_with(s.protection->password, "sheet pw"));
  // Differs from the real password only in the case of its first letter, so the check must be
  // case-sensitive.
  EXPECT_FALSE(opens_with(s.protection->password, "Sheet pw"));
  ASSERT_EQ(s.edit_ranges.size(), 1u);
  EXPECT_TRUE(opens_with(s.edit_ranges[0].password, "range pw"));
  EXPECT_TRUE(wb.protected_structure);
  EXPECT_TRUE(opens_with(wb.structure_password, "book pw"));
  ASSERT_EQ(wb.names->size(), 2u);
  EXPECT_EQ((*wb.names)[0].comment, "all rows");
  EXPECT_EQ((*wb.names)[1].scope, std::optional<size_t>(1));
  EXPECT_EQ(s.comments.size(), 2u);
}

TEST(ReviewRecordsPeer, LibreOfficeKeepsMergesNamesProtectionAndComments) {
  const auto soffice = find_program("soffice");
  if (!soffice) GTEST_SKIP() << "soffice is not installed";
  TempDir dir("varnell-review");
  ASSERT_FALSE(dir.path().empty());
  // The converted file keeps the name review.xlsx and goes to the parent directory. With the input
  // in the same place, the two would share one path, and our own file could be read back as if it
  // were the converted one.
  const fs::path source_dir = dir.path() / "in";
  fs::create_directories(source_dir);
  const fs::path file = source_dir / "review.xlsx";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // soffice opens the file.
  std::ofstream(file, std::ios::binary) << saved_bytes(review_workbook());
  // A profile of its own keeps the conversion apart from the user's settings and from a
  // LibreOffice that is already running on the default profile.
  const fs::path profile = dir.path() / "profile";
  // The timeout ends a conversion that hangs after 180 seconds, so the test fails instead of
  // blocking the run.
  const std::string command = "timeout 180 " + shell_quote(soffice->string()) + " --headless --norestore " +
                              shell_quote("-env:UserInstallation=file://" + profile.string()) +
                              " --convert-to xlsx --outdir " + shell_quote(dir.path().string()) + " " +
                              shell_quote(file.string()) + " >/dev/null 2>&1";
  ASSERT_TRUE(run(command)) << command;
  auto read = xlsx::import_xlsx(read_file(dir.path() / "review.xlsx"));
  ASSERT_TRUE(read.ok()) << read.error().text;
  const model::Workbook& wb = read->workbook;
  ASSERT_EQ(wb.sheets.size(), 2u);
  const model::Sheet& s = *wb.sheets[0];
  EXPECT_EQ(s.merges, (std::vector<core::RangeRef>{range("C1:D2"), range("C4:E4")}));

  std::vector<std::string> names;
  for (const model::DefinedName& n : *wb.names) {
    // Hidden names in the converted file are left out, so they cannot upset the exact comparison
    // below.
    if (n.hidden) continue;
    // A scoped name becomes "Local@1=Data!$A$1", one without scope "Total=Data!$A$1:$A$4". The
    // comment is not part of the text, since it does not survive the conversion.
    names.push_back(n.name + (n.scope ? "@" + std::to_string(*n.scope) : "") + "=" + n.formula);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Total=Data!$A$1:$A$4", "Local@1=Data!$A$1"}));

  ASSERT_TRUE(s.protection);
  EXPECT_TRUE(opens_with(s.protection->password, "sheet pw"));
  EXPECT_FALSE(opens_with(s.protection->password, "wrong"));
  // LibreOffice writes an empty workbookProtection element for a structure
  // protected with an iterated hash, so structure protection is lost there;
  // what does come back must still refuse a wrong password.
  EXPECT_FALSE(opens_with(wb.structure_password, "wrong"));
  // The loss is only printed, because it is expected from this peer and must not fail the test.
  if (!wb.protected_structure) std::printf("LibreOffice dropped the structure protection\n");
  ASSERT_EQ(s.edit_ranges.size(), 1u);
  EXPECT_EQ(s.edit_ranges[0].ranges, std::vector<core::RangeRef>{range("A1:A4")});
  EXPECT_TRUE(opens_with(s.edit_ranges[0].password, "range pw"));

  ASSERT_EQ(s.comments.size(), 2u);
  // Only the texts are compared, as the threaded flag does not come back. at() throws if the cell
  // has no comment, which GoogleTest reports as a failure.
  EXPECT_EQ(s.comments.at(core::CellRef{0, 0}).text, "a note");
  EXPECT_EQ(s.comments.at(core::CellRef{1, 0}).text, "a converted note");
}

// Prints what openpyxl reads of the records, one line each, with every
// Python warning an error. Names scoped to a sheet sit on the workbook's
// list in older openpyxl and on the sheet in newer ones; older ones do not
// read allowed edit ranges at all.
constexpr const char* kOpenpyxlRecords = R"(
import sys, warnings
warnings.simplefilter("error")
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
names = book.defined_names
listed = names.definedName if hasattr(names, "definedName") else list(names.values())
for n in listed:
    print(f"name|{n.name}|{n.localSheetId}|{n.attr_text}|{n.comment}")
for index, sheet in enumerate(book.worksheets):
    for n in (getattr(sheet, "defined_names", None) or {}).values():
        print(f"name|{n.name}|{index}|{n.attr_text}|{n.comment}")
    for merged in sorted(str(r) for r in sheet.merged_cells.ranges):
        print(f"merge|{sheet.title}|{merged}")
    p = sheet.protection
    if p.sheet:
        print(f"sheet protection|{sheet.title}|{p.algorithmName}|{p.spinCount}|{bool(p.hashValue)}|{bool(p.saltValue)}")
    ranges = getattr(sheet, "protected_ranges", None) or []
    for r in (ranges.values() if hasattr(ranges, "values") else ranges):
        print(f"edit range|{sheet.title}|{r.name}|{r.sqref}|{r.algorithmName}|{bool(r.hashValue)}")
    for row in sheet.iter_rows():
        for cell in row:
            if cell.comment is not None:
                print(f"comment|{sheet.title}|{cell.coordinate}|{cell.comment.text}")
security = book.security
if security is not None and security.lockStructure:
    print(f"structure|{security.workbookAlgorithmName}|{bool(security.workbookHashValue)}")
)";

TEST(ReviewRecordsPeer, OpenpyxlReadsMergesNamesProtectionAndComments) {
  const auto python = find_program("python3", {"/usr/bin/python3"});
  // Finding the interpreter is not enough, so a trial import decides whether openpyxl is there
  // too.
  if (!python || !run(shell_quote(python->string()) + " -c 'import openpyxl' 2>/dev/null"))
    GTEST_SKIP() << "python3 with openpyxl is not installed";
  TempDir dir("varnell-review");
  ASSERT_FALSE(dir.path().empty());
  const fs::path file = dir.path() / "review.xlsx";
  std::ofstream(file, std::ios::binary) << saved_bytes(review_workbook());
  const fs::path script = dir.path() / "records.py";
  std::ofstream(script) << kOpenpyxlRecords;
  // The final echo turns the exit status into an output line, and error output is merged in. A
  // script that fails thus still delivers its traceback, followed by a line such as "exit 1", for
  // the comparison to show.
  const std::string command = "timeout 120 " + shell_quote(python->string()) + " -W error " +
                              shell_quote(script.string()) + " " + shell_quote(file.string()) +
                              " 2>&1; echo exit $?";
  const auto out = run(command);
  ASSERT_TRUE(out) << command;
  std::vector<std::string> lines;
  std::istringstream in(*out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Sorting removes the effect of the openpyxl version on line order: Local is printed before the
  // sheet loop by older ones and inside it by newer ones.
  std::sort(lines.begin(), lines.end());
  std::vector<std::string> edit_ranges;
  // Edit range lines are moved to a list of their own, because older openpyxl prints none. What
  // remains can then be compared exactly whichever version is installed.
  std::erase_if(lines, [&](const std::string& line) {
    if (!line.starts_with("edit range|")) return false;
    edit_ranges.push_back(line);
    return true;
  });
  // No lines at all are accepted, but lines that do appear must match in full.
  if (!edit_ranges.empty()) {
    EXPECT_EQ(edit_ranges, std::vector<std::string>{"edit range|Data|Inputs|A1:A4|SHA-512|True"});
  }
  // The whole output has to match, so an extra line, such as one from a traceback, fails the test.
  // Local shows scope 1 whether it comes from localSheetId or from the sheet's index, and Total
  // shows None for having no scope.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "comment|Data|A1|a note",
                       "comment|Data|A2|a converted note",
                       "exit 0",
                       "merge|Data|C1:D2",
                       "merge|Data|C4:E4",
                       "name|Local|1|Data!$A$1|one cell",
                       "name|Total|None|Data!$A$1:$A$4|all rows",
                       "sheet protection|Data|SHA-512|100000|True|True",
                       "structure|SHA-512|True",
                   }))
      << *out;
}

}  // namespace review_records_peer_test

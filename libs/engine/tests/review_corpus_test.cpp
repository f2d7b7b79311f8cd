// The name, protection and comment commands on workbooks other programs
// wrote: they work on what was read, and a save keeps the stored password
// hashes exactly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine_test_support.h"
#include "model/comments.h"
#include "structure/name_rules.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::result_or_error;
using testing_support::run_ok;

fs::path corpus(const char* relative) { return fs::path(VARNELL_CORPUS_DIR) / relative; }

// Opens the file in a fresh engine; false when the corpus lacks it.
bool open_in(Engine& engine, const char* relative) {
  const fs::path file = corpus(relative);
  // A missing file only returns false, while a file that is present but does not open also fails
  // the test. Callers can therefore skip on false without hiding a failure.
  if (!fs::exists(file)) return false;
  CommandResult opened = engine_execute(engine, "file.open", {{"path", file.string()}});
  EXPECT_TRUE(opened) << relative << ": " << testing_support::error_text(opened);
  return opened.ok();
}

// Gives each test a directory for the files it saves and removes it with its contents afterwards.
// The process id in the name keeps test processes that run at the same time from overwriting each
// other's files.
class ReviewCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("review_corpus_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The workbook saved as xlsx and read back in another engine.
  std::shared_ptr<const model::Workbook> round_trip(Engine& engine, const char* stem) {
    const fs::path out = dir_ / (std::string(stem) + ".xlsx");
    run_ok(engine, "file.saveAs", {{"path", out.string()}});
    // A second engine reads the file, so the result can come only from what was saved and not from
    // the state of the first. The shared pointer returned keeps the workbook alive after this
    // engine is gone, and it is null when the file does not open.
    Engine again = testing_support::engine_with_blank();
    CommandResult opened = engine_execute(again, "file.open", {{"path", out.string()}});
    EXPECT_TRUE(opened) << testing_support::error_text(opened);
    return opened ? again.documents.back().workbook : nullptr;
  }

  fs::path dir_;
};

TEST_F(ReviewCorpus, ProtectionHashesSurviveAndRefuseWrongPasswords) {
  const char* const files[] = {
      "poi/xlsx/sheetProtection_allLocked.xlsx",
      "poi/xlsx/workbookProtection-sheet_password-2013.xlsx",
      "poi/xlsx/workbookProtection-workbook_password-2013.xlsx",
      "phpspreadsheet/xlsx/sheetprotect.xlsx",
      "xlsxwriter/protect04.xlsx",
  };
  // Counts the files that opened. A corpus with some of them missing still tests the rest, and the
  // test is skipped only when none opened.
  int checked = 0;
  for (const char* name : files) {
    Engine engine = testing_support::engine_with_blank();
    if (!open_in(engine, name)) continue;
    ++checked;
    // Holds on to the workbook as it was read, both to compare after the refusals and to compare
    // with the saved copy.
    const auto before = engine.documents.back().workbook;
    bool any_password = false;
    for (size_t s = 0; s < before->sheets.size(); ++s) {
      const auto& p = before->sheets[s]->protection;
      // A sheet can be protected without a password, and then there is nothing to refuse. A
      // password may be stored in either of two fields, so both are looked at.
      if (!p || !(p->password || p->password_hash)) continue;
      any_password = true;
      const json params = {{"sheet", before->sheets[s]->name}, {"password", "surely not this"}};
      const json refused = result_or_error(engine, "review.unprotectSheet", params);
      EXPECT_TRUE(refused.contains("error")) << name;
      // The error must not repeat the password that was typed, wherever in the reply it might
      // appear.
      EXPECT_EQ(refused.dump().find("surely not this"), std::string::npos) << name;
      EXPECT_TRUE(result_or_error(engine, "review.protectSheet", {{"sheet", before->sheets[s]->name}})
                      .contains("error"))
          << name << ": a password-protected sheet is not protected again";
    }
    // Turning the protection off without giving a password must be refused when one is stored.
    if (before->structure_password) {
      any_password = true;
      EXPECT_TRUE(result_or_error(engine, "review.protectWorkbook", {{"on", false}}).contains("error"))
          << name;
    }
    // Compares the pointers, not the contents: a refused command must leave the very same workbook
    // object in the document.
    EXPECT_EQ(engine.documents.back().workbook, before) << name << ": refusals change nothing";
    const auto after = round_trip(engine, "protected");
    ASSERT_TRUE(after) << name;
    // Both sides hold what the reader made of a file, so equality shows that the password data
    // passed through writing and reading unchanged.
    EXPECT_EQ(after->structure_password, before->structure_password) << name;
    EXPECT_EQ(after->protected_structure, before->protected_structure) << name;
    for (size_t s = 0; s < before->sheets.size(); ++s) {
      EXPECT_EQ(after->sheets[s]->protection, before->sheets[s]->protection) << name << " sheet " << s;
      EXPECT_EQ(after->sheets[s]->edit_ranges, before->sheets[s]->edit_ranges) << name << " sheet " << s;
    }
    std::printf("%s: %s\n", name, any_password ? "password-protected" : "protected without a password");
  }
  if (checked == 0) GTEST_SKIP() << "corpus not present";
}

TEST_F(ReviewCorpus, NameCommandsOnStoredNames) {
  const char* const files[] = {
      "xlsxwriter/defined_name01.xlsx",
      "sheetjs/stress/named_ranges_2011.xlsx",
      "sheetjs/stress/defined_names_unicode.xlsx",
      "phpspreadsheet/xlsx/NamedRanges.xlsx",
  };
  int checked = 0;
  for (const char* name : files) {
    Engine engine = testing_support::engine_with_blank();
    if (!open_in(engine, name)) continue;
    ++checked;
    const model::Workbook& wb = *engine.documents.back().workbook;
    const json listed = run_ok(engine, "formulas.nameManager", json::object());
    // The name manager leaves hidden names out, so only the others are counted for the comparison.
    size_t visible = 0;
    for (const model::DefinedName& n : *wb.names) visible += n.hidden ? 0 : 1;
    EXPECT_EQ(listed.size(), visible) << name;
    // Rename the first visible workbook-level name and back: every formula
    // that read it reads the same value.
    for (const json& row : listed) {
      // Names scoped to a sheet are passed over, and so are stored names that break the naming
      // rules, because the second command below has to enter the old name as a new one.
      if (row["scope"] != "Workbook" || !structure::is_valid_defined_name(row["name"].get<std::string>()))
        continue;
      const std::string old_name = row["name"];
      const std::string refers = row["refersTo"];
      run_ok(engine, "formulas.defineName",
             {{"name", "Renamed_once"}, {"refersTo", refers}, {"oldName", old_name}});
      // Undoes the first rename by swapping the two names and keeping the reference. If either
      // command added a name instead of replacing one, the list would be longer than before and
      // the size check below would fail.
      run_ok(engine, "formulas.defineName",
             {{"name", old_name}, {"refersTo", refers}, {"oldName", "Renamed_once"}});
      EXPECT_EQ(run_ok(engine, "formulas.nameManager", json::object()).size(), listed.size()) << name;
      // One rename there and back is enough for each file.
      break;
    }
    const json errors = run_ok(engine, "formulas.errorChecking", json::object());
    // The number of errors depends on the workbook, so only an upper bound on the list is checked.
    EXPECT_LE(errors["errors"].size(), 10'000u);
  }
  if (checked == 0) GTEST_SKIP() << "corpus not present";
}

TEST_F(ReviewCorpus, CommentsNavigateAndConvert) {
  const char* const files[] = {"xlsxwriter/comment12.xlsx", "sheetjs/stress/comments_stress_test.xlsx"};
  int checked = 0;
  for (const char* name : files) {
    Engine engine = testing_support::engine_with_blank();
    if (!open_in(engine, name)) continue;
    ++checked;
    const json converted = run_ok(engine, "review.convertToComments", json::object());
    // Counts over all sheets after the conversion, so comments that were already threaded in the
    // file are included.
    size_t threaded = 0;
    for (const model::SheetSlot& s : engine.documents.back().workbook->sheets)
      for (const auto& [cell, c] : s->comments) threaded += c.threaded ? 1 : 0;
    // With no threaded comment there is nothing to step to. The file still counts as checked, so
    // the test passes instead of being skipped.
    if (threaded == 0) continue;
    const json first = run_ok(engine, "review.nextComment", json::object());
    EXPECT_TRUE(first.contains("cell")) << name;
    std::printf("%s: %s notes converted, first comment %s\n", name, converted["converted"].dump().c_str(),
                first.dump().c_str());
    const auto after = round_trip(engine, "comments");
    ASSERT_TRUE(after) << name;
    // Counts all comments read back, threaded or not. The sum matches only if none was lost in the
    // save and no plain note came back beside the threaded ones.
    size_t kept = 0;
    for (const model::SheetSlot& s : after->sheets) kept += s->comments.size();
    EXPECT_EQ(kept, threaded) << name;
  }
  if (checked == 0) GTEST_SKIP() << "corpus not present";
}

}  // namespace
}  // namespace engine

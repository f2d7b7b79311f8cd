/*
 * Checks sheet protection, workbook protection and the ranges that stay editable on a protected
 * sheet, mostly by running `review.*` commands and reading the model behind the engine. Passwords
 * are kept as hashes on the sheet, the workbook or the range, while ranges unlocked by password
 * are remembered on the open document. Each test runs its commands in order on one engine, so
 * later steps depend on the state left by earlier ones. The last test checks that no password text
 * gets into the journal.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/protection/edit_ranges.h"
#include "engine/protection/protection_password.h"
#include "engine_test_support.h"
#include "sheet_fixture.h"

namespace engine {
namespace {

using nlohmann::json;
using sheetfix::book;
using testing_support::result_or_error;
using testing_support::run_ok;

// Sheets, the workbook and edit ranges all answer a wrong password with this same text.
const char* const kWrong = "The password you supplied is not correct.";

// Builds the complete answer expected from `result_or_error`, so a comparison also fails on any
// additional key.
json error(const std::string& text) { return json{{"error", text}}; }

TEST(ProtectSheet, OptionsAndPasswords) {
  Engine engine = testing_support::engine_with_blank();
  // One option of the wrong type refuses the whole call: the valid `deleteRows` is not applied and
  // the sheet stays unprotected.
  EXPECT_EQ(
      result_or_error(engine, "review.protectSheet",
                      {{"formatCells", "true"}, {"sort", 1}, {"deleteRows", true}}),
      (json{{"error", "invalid parameters for `review.protectSheet`: `formatCells` must be true or false"}}));
  EXPECT_FALSE(book(engine).sheets[0]->protection);
  EXPECT_EQ(run_ok(engine, "review.protectSheet", {{"deleteRows", true}}), json());
  // Refers into the sheet's current record, which the next `review.protectSheet` replaces. Read it
  // only before that; the later checks fetch the record again.
  const model::SheetProtection& p = *book(engine).sheets[0]->protection;
  // Selecting cells is allowed unless the call says otherwise; the other options checked here stay
  // off until asked for.
  EXPECT_TRUE(p.select_locked && p.select_unlocked && p.delete_rows);
  EXPECT_FALSE(p.format_cells || p.sort || p.password);
  // Locked cells refuse edits now.
  EXPECT_TRUE(result_or_error(engine, "cell.set", {{"cell", "A1"}, {"input", "1"}}).contains("error"));
  // Protected without a password: protecting again replaces the options.
  run_ok(engine, "review.protectSheet", {{"sort", true}, {"password", ""}});
  EXPECT_TRUE(book(engine).sheets[0]->protection->sort);
  // An empty password means none, so the sheet can be unprotected without one.
  EXPECT_FALSE(book(engine).sheets[0]->protection->password);
  run_ok(engine, "review.unprotectSheet", json::object());
  EXPECT_FALSE(book(engine).sheets[0]->protection);
  run_ok(engine, "review.unprotectSheet", json::object());  // not protected: nothing to do

  // A password of spaces is a real one.
  run_ok(engine, "review.protectSheet", {{"password", "  "}});
  ASSERT_TRUE(book(engine).sheets[0]->protection->password);
  const char* const kHasPassword =
      "The sheet is protected with a password. Unprotect it first (Review › Unprotect Sheet).";
  // Even the correct password does not allow protecting again; the sheet must be unprotected
  // first.
  EXPECT_EQ(result_or_error(engine, "review.protectSheet", {{"password", "  "}}), error(kHasPassword));
  // Leaving the password out gives the same answer as a wrong one, whereas a value of another type
  // is a parameter error.
  EXPECT_EQ(result_or_error(engine, "review.unprotectSheet", json::object()), error(kWrong));
  // One space does not match the two that were set, so passwords are compared without trimming.
  EXPECT_EQ(result_or_error(engine, "review.unprotectSheet", {{"password", " "}}), error(kWrong));
  EXPECT_EQ(result_or_error(engine, "review.unprotectSheet", {{"password", 7}}),
            (json{{"error", "invalid parameters for `review.unprotectSheet`: `password` must be a text"}}));
  run_ok(engine, "review.unprotectSheet", {{"password", "  "}});
  EXPECT_FALSE(book(engine).sheets[0]->protection);
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "1"}});
  EXPECT_EQ(result_or_error(engine, "review.protectSheet", {{"sheet", "Nope"}}).contains("error"), true);
}

TEST(ProtectSheet, StoredHashesThatCannotBeUsedOrTheNumericForm) {
  model::Workbook wb = sheetfix::sheets_named({"A", "B", "C"});
  // One above the highest accepted spin count, so the hash is refused for its cost setting and not
  // for a mismatch.
  model::PasswordHash::Iterated spun{"SHA-512", "AAAA", "AAAA", model::kMaxSpinCount + 1};
  model::SheetProtection spun_record;
  spun_record.password = model::PasswordHash{spun};
  model::make_sheet_mut(wb.sheets[0]).protection = spun_record;
  // Here the spin count is acceptable and the algorithm name is what cannot be used.
  model::PasswordHash::Iterated odd{"MD9", "AAAA", "AAAA", 10};
  model::SheetProtection odd_record;
  odd_record.password = model::PasswordHash{odd};
  model::make_sheet_mut(wb.sheets[1]).protection = odd_record;
  model::SheetProtection numeric;
  // The numeric form has its own field, `password_hash`, and leaves `password` empty, so
  // unprotecting must look at both.
  numeric.password_hash = protection::numeric_password_hash("secret");
  model::make_sheet_mut(wb.sheets[2]).protection = numeric;
  Engine engine = sheetfix::open(std::move(wb));
  for (const char* sheet : {"A", "B"}) {
    const json r =
        result_or_error(engine, "review.unprotectSheet", {{"sheet", sheet}, {"password", "hunter2"}});
    ASSERT_TRUE(r.contains("error")) << sheet;
    EXPECT_NE(r["error"], kWrong) << "a stored hash that cannot be used is not a wrong password";
    // The message must not repeat the password that was typed.
    EXPECT_EQ(r["error"].get<std::string>().find("hunter2"), std::string::npos);
    // Turns the sheet name into its index: "A" gives 0, "B" gives 1. A hash that cannot be checked
    // leaves the protection on.
    EXPECT_TRUE(book(engine).sheets[sheet[0] - 'A']->protection);
  }
  // The numeric form also tells "Secret" from "secret".
  EXPECT_EQ(result_or_error(engine, "review.unprotectSheet", {{"sheet", "C"}, {"password", "Secret"}}),
            error(kWrong));
  run_ok(engine, "review.unprotectSheet", {{"sheet", "C"}, {"password", "secret"}});
  EXPECT_FALSE(book(engine).sheets[2]->protection);
}

TEST(ProtectionPassword, FreshSaltEveryTime) {
  auto a = protection::hash_protection_password("pw");
  auto b = protection::hash_protection_password("pw");
  ASSERT_TRUE(a && b);
  // `iterated()` gives a pointer into the hash held by `a`, null if the hash has another form,
  // hence the ASSERT before it is used.
  const auto* ia = a.value().iterated();
  const auto* ib = b.value().iterated();
  ASSERT_TRUE(ia && ib);
  EXPECT_EQ(ia->algorithm, "SHA-512");
  EXPECT_EQ(ia->spin_count, 100000u);
  // The salt is new for each call and goes into the hash, so equal passwords cannot be recognized
  // by comparing stored hashes; `check_password` has to be used.
  EXPECT_NE(ia->salt, ib->salt);
  EXPECT_NE(ia->hash, ib->hash);
  // The result reads the other way round from a bool: no value means the password matches, a value
  // is the error text.
  EXPECT_EQ(protection::check_password(a.value(), "pw"), std::nullopt);
  EXPECT_EQ(protection::check_password(b.value(), "pw"), std::nullopt);
  EXPECT_EQ(protection::check_password(b.value(), "PW"), std::optional<std::string>(kWrong));
}

TEST(ProtectWorkbook, ToggleAndPassword) {
  Engine engine = testing_support::engine_with_blank();
  // Without `on` the command switches the current state, so the same call turns protection on and
  // then off.
  EXPECT_EQ(run_ok(engine, "review.protectWorkbook", json::object()), (json{{"on", true}}));
  EXPECT_FALSE(book(engine).structure_password);
  EXPECT_EQ(run_ok(engine, "review.protectWorkbook", json::object()), (json{{"on", false}}));
  run_ok(engine, "review.protectWorkbook", {{"on", true}, {"password", "pw"}});
  ASSERT_TRUE(book(engine).structure_password);
  // A copy, not a reference, so it can still be compared after the password has been removed and
  // restored.
  const auto stored = book(engine).structure_password;
  // Already on: answered at once, the password neither checked nor replaced.
  EXPECT_EQ(run_ok(engine, "review.protectWorkbook", {{"on", true}, {"password", "other"}}),
            (json{{"on", true}}));
  EXPECT_EQ(book(engine).structure_password, stored);
  // Without `on` this would switch protection off, which needs the password just as an explicit
  // false does.
  EXPECT_EQ(result_or_error(engine, "review.protectWorkbook", json::object()), error(kWrong));
  EXPECT_EQ(result_or_error(engine, "review.protectWorkbook", {{"on", false}, {"password", "PW"}}),
            error(kWrong));
  EXPECT_TRUE(book(engine).protected_structure);
  EXPECT_EQ(run_ok(engine, "review.protectWorkbook", {{"on", false}, {"password", "pw"}}),
            (json{{"on", false}}));
  EXPECT_FALSE(book(engine).structure_password);
  // Undo brings the protection and its password back.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_TRUE(book(engine).protected_structure);
  // Undo restores the stored hash itself. Hashing "pw" again would use a new salt and not compare
  // equal.
  EXPECT_EQ(book(engine).structure_password, stored);
}

TEST(EditRangeText, TitlesAndRanges) {
  std::vector<model::EditRange> entries(2);
  entries[0].title = "range1";
  entries[1].title = "Range3";
  // Counting starts at 1 and ignores letter case: "Range1" is taken by "range1", so "Range2" is
  // the first free title.
  EXPECT_EQ(protection::unique_edit_range_title(1, entries), "Range2");
  EXPECT_EQ(protection::find_edit_range_by_title(entries, "RANGE3"), std::optional<size_t>(1));
  // Entry 1 is the only one with this title and is not reported as its own duplicate, which lets
  // an entry be renamed to another letter case.
  EXPECT_EQ(protection::next_edit_range_with_title(entries, 1, "range3"), std::nullopt);
  // Column indexes start at 0, so 3 is column D, and a whole column is written D:D.
  const core::RangeRef ranges[] = {testcells::rr("A1"), testcells::rr("B2:C3"), core::range_of_columns(3, 3)};
  EXPECT_EQ(protection::selection_ranges_text(ranges), "A1,B2:C3,D:D");
  EXPECT_EQ(protection::selection_ranges_text({}), "");
}

TEST(AllowEditRanges, AddModifyDeleteUnlock) {
  Engine engine = testing_support::engine_with_blank();
  run_ok(engine, "selection.set", {{"range", "B2:C3"}});
  // With no title or range given, the entry gets the first free title and the current selection.
  // Having no password, it counts as unlocked from the start.
  EXPECT_EQ(run_ok(engine, "review.allowEditRanges", {{"action", "add"}}),
            json::parse(R"([{"password":false,"range":"B2:C3","title":"Range1","unlocked":true}])"));
  run_ok(engine, "review.allowEditRanges",
         {{"action", "add"}, {"title", "  Budget  "}, {"range", "E1:E5"}, {"password", "pw"}});
  // The spaces around a title are removed before it is stored, unlike those in a password.
  EXPECT_EQ(book(engine).sheets[0]->edit_ranges[1].title, "Budget");
  struct Case {
    json params;
    std::string error;
  };
  // These run in order against the two entries added above, and the later steps need both entries
  // unchanged. Titles match in any letter case and messages quote the title as typed, while
  // actions must match exactly, so "List" is unknown. A blank title counts as missing.
  const Case refusals[] = {
      {{{"action", "add"}, {"title", "BUDGET"}},
       "invalid parameters for `review.allowEditRanges`: a range titled `BUDGET` already exists"},
      {{{"action", "List"}}, "invalid parameters for `review.allowEditRanges`: unknown action `List`"},
      {{{"action", "delete"}}, "invalid parameters for `review.allowEditRanges`: missing `title`"},
      {{{"action", "delete"}, {"title", "  "}},
       "invalid parameters for `review.allowEditRanges`: missing `title`"},
      {{{"action", "modify"}, {"title", "Nope"}},
       "invalid parameters for `review.allowEditRanges`: no range titled `Nope`"},
      {{{"action", "modify"}, {"title", "range1"}, {"newTitle", "budget"}},
       "invalid parameters for `review.allowEditRanges`: a range titled `budget` already exists"},
      {{{"action", "unlock"}, {"title", "Budget"}, {"password", "nope"}}, kWrong},
  };
  for (const Case& c : refusals)
    EXPECT_EQ(result_or_error(engine, "review.allowEditRanges", c.params), error(c.error)) << c.params;

  // Renaming in another letter case is the entry itself.
  run_ok(engine, "review.allowEditRanges",
         {{"action", "modify"}, {"title", "range1"}, {"newTitle", "RANGE1"}, {"range", "B2"}});
  EXPECT_EQ(book(engine).sheets[0]->edit_ranges[0].title, "RANGE1");
  EXPECT_EQ(book(engine).sheets[0]->edit_ranges[0].ranges, std::vector<core::RangeRef>{testcells::rr("B2")});

  // Protect: add, modify and delete refuse; list and unlock work.
  run_ok(engine, "review.protectSheet", json::object());
  for (const char* action : {"add", "modify", "delete"}) {
    // Adding "Budget" would also clash with the existing title, so this message shows that
    // protection is checked first.
    EXPECT_EQ(result_or_error(engine, "review.allowEditRanges", {{"action", action}, {"title", "Budget"}}),
              error("Unprotect the sheet to change its edit ranges."))
        << action;
  }
  // B2 lies in an open range; E1 in a closed one until unlocked.
  run_ok(engine, "cell.set", {{"cell", "B2"}, {"input", "1"}});
  EXPECT_TRUE(result_or_error(engine, "cell.set", {{"cell", "E1"}, {"input", "1"}}).contains("error"));
  // Unlocking the same range twice succeeds both times but is recorded once.
  for (int i = 0; i < 2; ++i)
    run_ok(engine, "review.allowEditRanges", {{"action", "unlock"}, {"title", "budget"}, {"password", "pw"}});
  EXPECT_EQ(engine.documents[0].unlocked_ranges.size(), 1u);
  run_ok(engine, "review.allowEditRanges", {{"action", "unlock"}, {"title", "RANGE1"}});
  run_ok(engine, "cell.set", {{"cell", "E1"}, {"input", "1"}});
  // Without an action the command lists the ranges.
  EXPECT_EQ(run_ok(engine, "review.allowEditRanges", json::object())[1]["unlocked"], true);

  // After a rename the range is closed again; an empty password opens it for good.
  run_ok(engine, "review.unprotectSheet", json::object());
  // Changing entries needs an unprotected sheet, so protection was removed first. The range was
  // unlocked as "Budget", and that does not carry over to "Plan".
  run_ok(engine, "review.allowEditRanges", {{"action", "modify"}, {"title", "Budget"}, {"newTitle", "Plan"}});
  json list = run_ok(engine, "review.allowEditRanges", {{"action", "list"}});
  EXPECT_EQ(list[1], json::parse(R"({"password":true,"range":"E1:E5","title":"Plan","unlocked":false})"));
  // In `modify` an empty password removes the stored one.
  run_ok(engine, "review.allowEditRanges", {{"action", "modify"}, {"title", "Plan"}, {"password", ""}});
  EXPECT_EQ(run_ok(engine, "review.allowEditRanges", json::object())[1]["unlocked"], true);
  // Deleting returns the list that remains, here only "Plan".
  EXPECT_EQ(run_ok(engine, "review.allowEditRanges", {{"action", "delete"}, {"title", "range1"}}),
            json::parse(R"([{"password":false,"range":"E1:E5","title":"Plan","unlocked":true}])"));
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(book(engine).sheets[0]->edit_ranges.size(), 2u);
}

TEST(ProtectionJournal, NoPasswordReachesTheJournal) {
  Engine engine = testing_support::engine_with_blank();
  run_ok(engine, "review.protectSheet", {{"password", "topsecret"}});
  // "secret" is part of both passwords used here, so one search finds either of them, in the error
  // answer and in the journal.
  EXPECT_EQ(
      result_or_error(engine, "review.unprotectSheet", {{"password", "wrongsecret"}}).dump().find("secret"),
      std::string::npos);
  run_ok(engine, "review.unprotectSheet", {{"password", "topsecret"}});
  run_ok(engine, "review.protectWorkbook", {{"password", "topsecret"}});
  // The three successful commands must have been recorded, or the loop below could pass with
  // nothing to look at.
  ASSERT_GE(engine.journal.size(), 3u);
  for (const JournalEntry& entry : engine.journal)
    EXPECT_EQ(entry.params.dump().find("secret"), std::string::npos) << entry.params;
}

}  // namespace
}  // namespace engine

/*
 * Pins down how command parameters, given as JSON, become typed values, sheet indexes, cells and
 * ranges. Most tests are tables: each row holds an input and either the expected value or the
 * exact error text, and a loop runs the row and prints its input on failure. The lower-level forms
 * take a workbook or selection pointer, where null stands for nothing open. The last test repeats
 * the lookups through an engine, which supplies the workbook and selection of its active document.
 * Error texts are compared in full, so rewording a message in the engine breaks these tests.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/journal.h"
#include "engine/params.h"
#include "model/tests/cell_builders.h"
#include "model/workbook.h"

using engine::EngineErrorKind;
using nlohmann::json;

namespace {

// Gives index 0 for Sheet1, 1 for Sheet2 and 2 for a name with a space and an apostrophe, which
// has to be quoted and doubled in a reference. The tables below depend on this order. Each call
// builds a fresh workbook, so a test may change its active sheet freely.
model::Workbook three_sheets() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.emplace_back(model::sheet_new("Sheet2"));
  wb.sheets.emplace_back(model::sheet_new("Q1 '24"));
  wb.active_sheet = 0;
  return wb;
}

using testcells::rr;

}  // namespace

// A value of the wrong type reads as absent instead of being parsed or rounded: the string "7" is
// no number, and 2.5 is no u32. Integers do satisfy params_f64, because every JSON number can be
// read as a double.
TEST(ParamsMembers, TypedReadersNeverConvert) {
  json p =
      json::parse(R"({"b":true,"s":"true","n":3,"f":2.5,"neg":-1,"big":5000000000,"three":3.0,"str7":"7"})");
  EXPECT_EQ(engine::params_bool(p, "b"), true);
  EXPECT_EQ(engine::params_bool(p, "s"), std::nullopt);
  EXPECT_EQ(engine::params_f64(p, "n"), 3.0);
  EXPECT_EQ(engine::params_f64(p, "neg"), -1.0);
  EXPECT_EQ(engine::params_f64(p, "f"), 2.5);
  EXPECT_EQ(engine::params_f64(p, "s"), std::nullopt);
  EXPECT_EQ(engine::params_str(p, "s"), "true");
  EXPECT_EQ(engine::params_str(p, "n"), std::nullopt);
  EXPECT_EQ(engine::params_u32(p, "n"), 3u);
  // Too large a value saturates, so 5000000000 becomes the u32 maximum, while a negative one is
  // absent rather than clamped to 0.
  EXPECT_EQ(engine::params_u32(p, "big"), 4294967295u);
  EXPECT_EQ(engine::params_u32(p, "neg"), std::nullopt);
  EXPECT_EQ(engine::params_u32(p, "f"), std::nullopt);
  EXPECT_EQ(engine::params_u32(p, "three"), 3u);  // JSON has one number type
  EXPECT_EQ(engine::params_u32(p, "str7"), std::nullopt);
  EXPECT_EQ(engine::params_u32(p, "missing"), std::nullopt);
  // Members of anything but an object are absent.
  EXPECT_EQ(engine::params_bool(json::array({true}), "0"), std::nullopt);
  // A default-constructed json is null, which has no members either.
  EXPECT_EQ(engine::params_str(json(), "s"), std::nullopt);
  // Built in code, a non-negative integer is stored signed.
  EXPECT_EQ(engine::params_u32(json{{"n", 7}}, "n"), 7u);
}

// The split happens at the last exclamation mark, so a list with two prefixes yields the odd sheet
// name "Sheet1!A1,Sheet1" and the reference B2. Quotes at both ends of the name are dropped,
// however many there are, and a doubled quote inside becomes one: 'It''s' gives It's. A leading
// "!" gives an empty sheet name, which is distinct from having no prefix.
TEST(ParamsSplit, SheetPrefixes) {
  struct Case {
    std::string_view text;
    std::optional<std::string> sheet;
    std::string_view reference;
  };
  const Case cases[] = {
      {"A1", std::nullopt, "A1"},
      {"'My Sheet'!A1", "My Sheet", "A1"},
      {"'It''s'!B2", "It's", "B2"},
      {"''Odd'''!C3", "Odd", "C3"},
      {"!A1", "", "A1"},
      {"Sheet1!A1,Sheet1!B2", "Sheet1!A1,Sheet1", "B2"},
  };
  for (const Case& c : cases) {
    auto split = engine::split_sheet_prefix(c.text);
    EXPECT_EQ(split.sheet, c.sheet) << c.text;
    EXPECT_EQ(split.reference, c.reference) << c.text;
  }
}

TEST(ParamsTargets, ResolveSheet) {
  model::Workbook wb = three_sheets();
  // Sheet 2 is made active so that falling back to the active sheet can't be mistaken for a
  // default of index 0.
  wb.active_sheet = 2;
  struct Case {
    const char* params;
    // Empty when the call has to fail; then the error text is compared instead.
    std::optional<size_t> index;
    std::string error;  // full text when failing
  };
  // The order of precedence is "sheet", then the prefix of "range", then that of "cell", then the
  // active sheet. A string or number in "sheet" settles the matter, even by failing, whereas true
  // or null is passed over. With {"range":5,"cell":"sheet1!C3"} the number is skipped and the
  // cell's prefix gives 0. An unknown prefix is reported under `range` even when it came from
  // "cell".
  const Case cases[] = {
      {R"({"sheet":"sheet2"})", 1, ""},
      {R"({"sheet":1})", 1, ""},
      // A number that is no index is refused, never replaced by another sheet.
      {R"({"sheet":1.0,"range":"Sheet2!A1"})", std::nullopt, "invalid parameters for `sheet`: no such sheet"},
      {R"({"sheet":-1})", std::nullopt, "invalid parameters for `sheet`: no such sheet"},
      {R"({"sheet":1.5})", std::nullopt, "invalid parameters for `sheet`: no such sheet"},
      {R"({"sheet":true})", 2, ""},
      {R"({"sheet":null,"range":"Sheet2!A1"})", 1, ""},
      {R"({"sheet":7})", std::nullopt, "invalid parameters for `sheet`: no such sheet"},
      {R"({"sheet":"Nope"})", std::nullopt, "invalid parameters for `sheet`: no sheet named `Nope`"},
      {R"({"range":"'Q1 ''24'!A1:B2"})", 2, ""},
      {R"({"range":5,"cell":"sheet1!C3"})", 0, ""},
      {R"({"cell":"Other!C3"})", std::nullopt, "invalid parameters for `range`: no sheet named `Other`"},
      {R"({"range":"Sheet1!A1,Sheet1!B2"})", std::nullopt,
       "invalid parameters for `range`: no sheet named `Sheet1!A1,Sheet1`"},
      {R"({"sheet":"Sheet1","range":"Other!A1"})", 0, ""},
      {R"({})", 2, ""},
      {R"([1,2])", 2, ""},
  };
  for (const Case& c : cases) {
    auto r = engine::resolve_sheet_param(&wb, json::parse(c.params));
    if (c.index) {
      // ASSERT leaves the test at once, so value() is not called on a failed result; the remaining
      // rows are then not run.
      ASSERT_TRUE(r.ok()) << c.params << ": " << engine::engine_error_display(r.error());
      EXPECT_EQ(r.value(), *c.index) << c.params;
    } else {
      ASSERT_FALSE(r.ok()) << c.params;
      EXPECT_EQ(r.error().kind, EngineErrorKind::InvalidParams);
      EXPECT_EQ(engine::engine_error_display(r.error()), c.error) << c.params;
    }
  }
  auto none = engine::resolve_sheet_param(nullptr, json::object());
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(engine::engine_error_display(none.error()), "no workbook open");
}

TEST(ParamsTargets, ParseCell) {
  model::Workbook wb = three_sheets();
  struct Case {
    const char* params;
    // The sheet the command works on; a prefix in the address must name this one.
    size_t sheet;
    std::optional<core::CellRef> cell;
    std::string error;
  };
  // CellRef holds a zero-based row, then column, so $C$4 is {3, 2}. An absent or null parameter
  // succeeds with no cell. The address is checked before its prefix: Sheet9!ZZZZ1 is reported as
  // an invalid reference, not as a wrong sheet. Surrounding spaces are not trimmed, and a value
  // that isn't a string is quoted in the message as its JSON text.
  const Case cases[] = {
      {R"({"at":"B2"})", 0, core::CellRef{1, 1}, ""},
      {R"({"at":"$C$4"})", 0, core::CellRef{3, 2}, ""},
      {R"({"at":"sheet2!B2"})", 1, core::CellRef{1, 1}, ""},
      {R"({"at":null})", 0, std::nullopt, ""},
      {R"({})", 0, std::nullopt, ""},
      {R"({"at":"Sheet9!B2"})", 0, std::nullopt,
       "invalid parameters for `cell`: `Sheet9!B2` for `at` names a sheet other than the one this command "
       "works on"},
      {R"({"at":"Sheet2!B2"})", 0, std::nullopt,
       "invalid parameters for `cell`: `Sheet2!B2` for `at` names a sheet other than the one this command "
       "works on"},
      {R"({"at":"B2:C3"})", 0, std::nullopt,
       "invalid parameters for `cell`: invalid cell reference `B2:C3` for `at`"},
      {R"({"at":"Sheet9!ZZZZ1"})", 0, std::nullopt,
       "invalid parameters for `cell`: invalid cell reference `Sheet9!ZZZZ1` for `at`"},
      {R"({"at":" B2"})", 0, std::nullopt,
       "invalid parameters for `cell`: invalid cell reference ` B2` for `at`"},
      {R"({"at":5})", 0, std::nullopt, "invalid parameters for `cell`: invalid cell reference `5` for `at`"},
      {R"({"at":true})", 0, std::nullopt,
       "invalid parameters for `cell`: invalid cell reference `true` for `at`"},
  };
  for (const Case& c : cases) {
    auto r = engine::parse_cell_param(&wb, json::parse(c.params), "at", c.sheet);
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok()) << c.params << ": " << engine::engine_error_display(r.error());
      EXPECT_EQ(r.value(), c.cell) << c.params;
    } else {
      ASSERT_FALSE(r.ok()) << c.params;
      EXPECT_EQ(engine::engine_error_display(r.error()), c.error) << c.params;
    }
  }
  // A prefix needs an open workbook; a bare address does not.
  EXPECT_EQ(engine::parse_cell_param(nullptr, json{{"at", "A1!B2"}}, "at", 0).error().kind,
            EngineErrorKind::NoWorkbook);
  EXPECT_TRUE(engine::parse_cell_param(nullptr, json{{"at", "B2"}}, "at", 0).ok());
  // The active form compares the prefix with the active sheet, so Sheet2 must be active for this
  // address to be accepted.
  wb.active_sheet = 1;
  auto active = engine::parse_cell_param_active(&wb, json{{"at", "Sheet2!D5"}}, "at");
  ASSERT_TRUE(active.ok());
  EXPECT_EQ(active.value(), (core::CellRef{4, 3}));
  // Even without a cell parameter this form needs a workbook, since the active sheet is read from
  // it.
  EXPECT_EQ(engine::parse_cell_param_active(nullptr, json::object(), "at").error().kind,
            EngineErrorKind::NoWorkbook);
}

TEST(ParamsTargets, ResolveRanges) {
  // Two ranges, so the tests can tell the whole selection from its first range.
  engine::Selection sel{{rr("C3:D4"), rr("F1")}, {2, 2}, {2, 2}};
  struct Case {
    const char* params;
    std::vector<core::RangeRef> ranges;
    std::string error;
  };
  // One sheet prefix is split off the whole text first, and the rest is then cut at commas; that
  // is why "Sheet1!A1,Sheet1!B2" leaves just B2. A space before a piece is accepted, yet an error
  // quotes the piece untrimmed. An empty piece, as after a trailing comma, fails the whole list.
  // Corners are put in order, so B2:A1 equals A1:B2.
  const Case cases[] = {
      {R"({"range":"A1:B2, D4"})", {rr("A1:B2"), rr("D4")}, ""},
      {R"({"range":"B2:A1"})", {rr("A1:B2")}, ""},
      {R"({"range":"A:C,2:3"})", {rr("A:C"), rr("2:3")}, ""},
      {R"({"range":"'Q1 ''24'!A1:B2"})", {rr("A1:B2")}, ""},
      {R"({"range":"Sheet1!A1,Sheet1!B2"})", {rr("B2")}, ""},
      {R"({"range":5,"cell":"C3"})", {rr("C3")}, ""},
      {R"({"range":"A1:B2,"})", {}, "invalid parameters for `range`: not a range: ``"},
      {R"({"range":"A1,,B2"})", {}, "invalid parameters for `range`: not a range: ``"},
      {R"({"range":"A1, 1x"})", {}, "invalid parameters for `range`: not a range: ` 1x`"},
      {R"({})", {rr("C3:D4"), rr("F1")}, ""},
  };
  for (const Case& c : cases) {
    auto r = engine::resolve_ranges(&sel, json::parse(c.params));
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok()) << c.params << ": " << engine::engine_error_display(r.error());
      EXPECT_EQ(r.value(), c.ranges) << c.params;
    } else {
      ASSERT_FALSE(r.ok()) << c.params;
      EXPECT_EQ(engine::engine_error_display(r.error()), c.error) << c.params;
    }
  }
  // The selection is needed only when the parameters name no range, so a null one fails here but
  // is harmless in the next check.
  EXPECT_EQ(engine::resolve_ranges(nullptr, json::object()).error().kind, EngineErrorKind::NoWorkbook);
  EXPECT_TRUE(engine::resolve_ranges(nullptr, json{{"range", "A1"}}).ok());

  engine::Selection empty;
  auto first = engine::first_target_range(&empty, json::object());
  ASSERT_TRUE(first.ok());
  // With a default-constructed selection the target is A1, so callers still get a range.
  EXPECT_EQ(first.value(), rr("A1"));
  EXPECT_EQ(engine::first_target_range(&sel, json::object()).value(), rr("C3:D4"));
  // A malformed range is an error; it doesn't fall back to the selection.
  EXPECT_FALSE(engine::first_target_range(&sel, json{{"range", "x"}}).ok());
}

TEST(ParamsTargets, SheetForWritingCopiesOnlyThatSheet) {
  model::Workbook published = three_sheets();
  // Copying a workbook shares its sheets. Asking for a sheet to write to gives the copy its own
  // instance of that one, so the rename stays invisible in the source while sheet 0 is still
  // shared.
  model::Workbook copy = published;
  auto sheet = engine::sheet_mut_or_error(copy, 1);
  ASSERT_TRUE(sheet.ok());
  sheet.value()->name = "Renamed";
  EXPECT_EQ(published.sheets[1]->name, "Sheet2");
  EXPECT_TRUE(copy.sheets[0].shares_with(published.sheets[0]));
  EXPECT_FALSE(copy.sheets[1].shares_with(published.sheets[1]));
  // Index 3 is one past the last sheet. The failure has kind Failed, not InvalidParams as when a
  // sheet parameter is resolved.
  auto missing = engine::sheet_mut_or_error(copy, 3);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, EngineErrorKind::Failed);
  EXPECT_EQ(engine::engine_error_display(missing.error()), "no such sheet");
}

TEST(ParamsAnchorMode, LenientSpellings) {
  using M = model::AnchorMode;
  struct Case {
    json params;
    std::optional<M> mode;
  };
  // Upper and lower case are treated alike, and each mode has several spellings, such as twoCell
  // for MoveAndSize. A "mode" that isn't a string is skipped in favour of "anchorMode", as in the
  // row with 3. An unknown word gives no mode, leaving the choice of a default to the caller.
  const Case cases[] = {
      {{{"mode", "moveAndSize"}}, M::MoveAndSize},
      {{{"mode", "Move and size AND cells"}}, M::MoveAndSize},
      {{{"mode", "twoCell"}}, M::MoveAndSize},
      {{{"mode", "move and size with cells"}}, std::nullopt},
      {{{"anchorMode", "Move but don't size with cells"}}, M::MoveOnly},
      {{{"anchorMode", "MOVE_ONLY"}}, M::MoveOnly},
      {{{"anchorMode", "one-cell"}}, M::MoveOnly},
      {{{"mode", 3}, {"anchorMode", "absolute"}}, M::Absolute},
      {{{"mode", "Don't move or size with cells"}}, M::Absolute},
      {{{"mode", "none"}}, M::Absolute},
      {{{"mode", "sideways"}}, std::nullopt},
      {json::object(), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::parse_anchor_mode_param(c.params), c.mode) << c.params.dump();
}

TEST(ParamsJournal, PasswordsNeverReachTheCopy) {
  json p = json::parse(R"({"password":"x","sheet":"S","openPassword":"y","Password":"z","PASSWORD":"k",
                           "passwords":1,"userPassword":"u","inner":{"password":"nested","keep":2},
                           "list":[{"rangePassword":"r","title":"t"}]})");
  // The journal strips its own copy of the parameters.
  json copy = p;
  // Keys ending in "password" in any case are removed at every depth, through objects and arrays
  // alike. "passwords" stays because it ends differently. The result tells whether anything was
  // removed.
  EXPECT_TRUE(engine::strip_passwords(copy));
  EXPECT_EQ(copy, json::parse(R"({"sheet":"S","passwords":1,"inner":{"keep":2},"list":[{"title":"t"}]})"));
  EXPECT_EQ(p["inner"]["password"], "nested");  // the parameters themselves are left alone
  // Only keys count, so the plain string "password" is left as it is. The loop variable is a copy
  // because strip_passwords edits its argument in place.
  for (json kept : {json::array({1, 2}), json("password")}) {
    const json before = kept;
    EXPECT_FALSE(engine::strip_passwords(kept));
    EXPECT_EQ(kept, before);
  }
}

TEST(ParamsTargets, EngineFormsReadTheActiveDocument) {
  engine::Engine none = engine::engine_new();
  EXPECT_EQ(engine::resolve_sheet_param(none, json::object()).error().kind, EngineErrorKind::NoWorkbook);
  EXPECT_EQ(engine::resolve_ranges(none, json::object()).error().kind, EngineErrorKind::NoWorkbook);
  EXPECT_EQ(engine::parse_cell_param_active(none, json::object(), "cell").error().kind,
            EngineErrorKind::NoWorkbook);

  engine::Engine eng = engine::engine_new();
  // The added document is the one the calls below read, with no separate step to activate it.
  engine::add_document(eng, engine::document_new(three_sheets(), std::nullopt, "Book1"));
  eng.documents[0].selection = engine::Selection{{rr("B2:C3")}, {1, 1}, {1, 1}};
  EXPECT_EQ(engine::resolve_sheet_param(eng, json{{"sheet", "SHEET2"}}).value(), 1u);
  EXPECT_EQ(engine::resolve_ranges(eng, json::object()).value(), std::vector<core::RangeRef>{rr("B2:C3")});
  EXPECT_EQ(engine::first_target_range(eng, json{{"cell", "D4"}}).value(), rr("D4"));
  // Sheet 1 is passed explicitly, so the Sheet2 prefix is accepted although sheet 0 is active.
  EXPECT_EQ(engine::parse_cell_param(eng, json{{"at", "Sheet2!A2"}}, "at", 1).value(), (core::CellRef{1, 0}));
  EXPECT_EQ(engine::parse_cell_param_active(eng, json{{"at", "A2"}}, "at").value(), (core::CellRef{1, 0}));
}

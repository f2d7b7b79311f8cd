// edit.pasteSpecial through command execution: tiling, transposing, moves,
// the parts of the cells each `what` takes, operations, links, skipped
// blanks, and undo and redo.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "clipboard_fixture.h"
#include "datatools/formula_move.h"
#include "engine/engine_error.h"
#include "model/comments.h"
#include "model/rules.h"
#include "model/style_table.h"
#include "paste/paste_core.h"

using namespace clipfix;

namespace {

// Puts four different numbers in A1:B2, so a grid dump shows which source cell each pasted cell
// came from. A transposed block (1, 3 / 2, 4) therefore can't be mistaken for a straight one (1, 2
// / 3, 4).
void fill_two_by_two(Book& b) {
  b.set("A1", num(1));
  b.set("B1", num(2));
  b.set("A2", num(3));
  b.set("B2", num(4));
}

}  // namespace

// A fresh Book per case keeps one paste from colouring the next. Each case is checked three ways:
// the area the command reports, the cells of D1:G4, and the selection left behind.
TEST(PasteSpecial, TilesTheBlockOverASelectionItFillsExactly) {
  struct Case {
    const char* selection;
    json params;
    const char* pasted;
    // Rows are separated by "/" and cells by "|", with nothing between the marks for an empty
    // cell. Spaces are there for layout and are stripped before the comparison.
    const char* area;  // what D1:G4 holds afterwards
  };
  // The copied block is 2 by 2. D1:G4 is 4 by 4, so it takes four copies, while D1:F4 is three
  // columns wide, not a multiple of two, and gets one copy at its top-left. Whole columns D:G also
  // get a single copy, although four columns would divide evenly. An `at` overrides the selection
  // and pastes once, even when the selection would have been tiled. With transpose, the turned
  // block 1, 3 / 2, 4 is what repeats down D1:E4.
  const Case cases[] = {
      {"D1:G4", json::object(), "D1:G4", "1|2|1|2/3|4|3|4/1|2|1|2/3|4|3|4"},
      {"D1:F4", json::object(), "D1:E2", "1|2||/3|4||/|||/|||"},
      {"D1:G4", {{"at", "E2"}}, "E2:F3", "||| /|1|2|/|3|4|/|||"},
      {"D:G", json::object(), "D1:E2", "1|2||/3|4||/|||/|||"},
      {"D1", json::object(), "D1:E2", "1|2||/3|4||/|||/|||"},
      {"D1:E4", {{"transpose", true}}, "D1:E4", "1|3||/2|4||/1|3||/2|4||"},
  };
  for (const Case& c : cases) {
    Book b;
    fill_two_by_two(b);
    b.ok("edit.copy", {{"range", "A1:B2"}});
    b.select(c.selection);
    json r = b.ok("edit.pasteSpecial", c.params);
    EXPECT_EQ(r["pasted"], c.pasted) << c.selection << " " << c.params.dump();
    std::string area = c.area;
    std::erase(area, ' ');
    EXPECT_EQ(b.grid("D1:G4"), area) << c.selection << " " << c.params.dump();
    // The paste moves the selection to what was pasted, with the top-left cell active. This holds
    // for `at` E2 too, where the selection before the paste was D1:G4.
    const engine::Selection& sel = b.doc().selection;
    EXPECT_EQ(sel.ranges, std::vector<core::RangeRef>{rr(c.pasted)});
    EXPECT_EQ(sel.active, rr(c.pasted).start);
  }
}

// The target is `at` or the selection; a `range` or `cell` would be taken in
// and ignored, so that the cells land elsewhere than asked, and is refused.
TEST(PasteSpecial, TargetKeysOtherThanAtAreRefusedAndNothingIsPasted) {
  for (const char* command : {"edit.pasteSpecial", "home.insertCopiedCells"}) {
    for (const char* key : {"range", "cell"}) {
      Book b;
      fill_two_by_two(b);
      b.ok("edit.copy", {{"range", "A1:B2"}});
      b.select("A1");
      json params = {{key, "D5"}};
      // A valid key beside the wrong one does not rescue the request: with `what` set, the error
      // still has to name `range` or `cell`.
      if (std::string_view(command) == "edit.pasteSpecial") params["what"] = "all";
      const engine::CommandResult r = b.run(command, params);
      ASSERT_FALSE(r.ok()) << command << " " << key;
      EXPECT_NE(engine::engine_error_display(r.error()).find(std::string("unknown parameter `") + key + "`"),
                std::string::npos)
          << engine::engine_error_display(r.error());
      // The window reaches E6 because a block put at D5 would fill D5:E6. It also covers the
      // copied cells, so any shift made by inserting cells would show.
      EXPECT_EQ(b.grid("A1:E6"), "1|2|||/3|4|||/||||/||||/||||/||||") << command << " " << key;
    }
  }
}

// Transposing turns the positions of the cells but not the references inside a formula. C1 lands
// two rows down and two columns right at E3, so A1 and B1 become C3 and D3, although the pasted 1
// and 2 sit in E1 and E2.
TEST(PasteSpecial, TransposesARowIntoAColumn) {
  Book b;
  b.set("A1", num(1));
  b.set("B1", num(2));
  b.set("C1", fx("A1+B1", core::Value::number(3)));
  b.ok("edit.copy", {{"range", "A1:C1"}});
  json r = b.ok("edit.pasteSpecial", {{"transpose", true}, {"at", "E1"}});
  EXPECT_EQ(r["pasted"], "E1:E3");
  // The formula moves from C1 to E3 by its own offset.
  EXPECT_EQ(b.grid("E1:E3"), "1/2/=C3+D3");
}

// A cut pasted whole is a move: references to moved cells follow them, whether they sit inside the
// block, elsewhere on the sheet, on another sheet or in a defined name. From A1 to D5 the offset
// is four rows and three columns, so A2 becomes D6 and $A$1:$B$2 becomes $D$5:$E$6. A range that
// is only partly cut, such as A1:C1, keeps its text.
TEST(PasteSpecial, CutPastedWholeMovesCellsAndRewritesReferences) {
  Book b;
  fill_two_by_two(b);
  b.set("B2", fx("A1*10", core::Value::number(10)));  // refers inside the block
  b.set("F1", fx("A2+1", core::Value::number(4)));    // refers to a moved cell
  b.set("F2", fx("SUM(A1:C1)"));                      // only partly inside: unchanged
  b.set("F3", fx("A2", core::Value::number(3)), 0);
  b.add_sheet("Data");
  b.set("A1", fx("Sheet1!A2"), 1);
  b.edit().names.mut().push_back(model::DefinedName{"Moved", std::nullopt, "Sheet1!$A$1:$B$2", "", false});

  b.ok("edit.cut", {{"range", "A1:B2"}});
  json r = b.ok("edit.pasteSpecial", {{"at", "D5"}});
  EXPECT_EQ(r["pasted"], "D5:E6");
  EXPECT_EQ(b.grid("A1:B2"), "|/|");
  EXPECT_EQ(b.grid("D5:E6"), "1|2/3|=D5*10");
  EXPECT_EQ(b.show("F1"), "=D6+1");
  EXPECT_EQ(b.show("F2"), "=SUM(A1:C1)");
  EXPECT_EQ(b.show("A1", 1), "=Sheet1!D6");
  EXPECT_EQ(b.wb().names->front().formula, "Sheet1!$D$5:$E$6");
  EXPECT_FALSE(b.engine.clipboard) << "a move forgets the record";
  // The move recalculates: F1 reads the moved 3.
  EXPECT_EQ(testcells::get(b.wb(), 0, "F1").value(), core::Value::number(4));
  EXPECT_EQ(testcells::get(b.wb(), 0, "E6").value(), core::Value::number(10));
  // The move used up the clipboard record, so a second paste is reported as unavailable instead of
  // moving the now empty A1:B2 again.
  EXPECT_EQ(b.fail("edit.pasteSpecial", json::object()),
            "command `edit.pasteSpecial` is not available right now: the clipboard is empty");
}

TEST(PasteSpecial, CutTakesItsNotesMergesAndValidationsAlong) {
  struct Case {
    const char* at;
    const char* moved_note;
    std::vector<core::RangeRef> merges;
  };
  // At D5 the merge A1:B1 travels to D5:E5 and B2:C2 stays put. At B2 the moved merge lands on
  // B2:C2, the very area of the merge that stays, and the sheet must end up with one entry for it,
  // not two.
  const Case cases[] = {
      {"D5", "D5", {rr("B2:C2"), rr("D5:E5")}},  // B2:C2 lies only partly in the block: it stays
      {"B2", "B2", {rr("B2:C2")}},               // the destination overlaps the cut block
  };
  for (const Case& c : cases) {
    Book b;
    fill_two_by_two(b);
    b.sheet_mut().comments[at("A1")] = model::Comment{"Ann", "moves", {}, false, false, false, {}};
    // C1 lies just outside the cut block, so its note has to survive both moves, including the one
    // to B2:C3 right below it.
    b.sheet_mut().comments[at("C1")] = model::Comment{"Ann", "stays", {}, false, false, false, {}};
    b.sheet_mut().merges = {rr("A1:B1"), rr("B2:C2")};
    model::Validation v;
    v.ranges = {rr("A1:A4")};
    v.kind = model::ValidationKind::Whole;
    v.f1 = "1";
    b.sheet_mut().validations.push_back(v);

    b.ok("edit.cut", {{"range", "A1:B2"}});
    b.ok("edit.pasteSpecial", {{"at", c.at}});
    const model::Sheet& s = *b.wb().sheets[0];
    std::vector<core::CellRef> notes;
    for (const auto& [cell, note] : s.comments) notes.push_back(cell);
    // The comparison depends on order: C1 comes first because row 1 precedes row 2 of B2 and row 5
    // of D5.
    EXPECT_EQ(notes, (std::vector<core::CellRef>{at("C1"), at(c.moved_note)})) << c.at;
    EXPECT_EQ(s.comments.at(at(c.moved_note)).text, "moves") << c.at;
    EXPECT_EQ(s.merges, c.merges) << c.at;
    // The rule keeps the rows the cut left alone; the moved cells carry their own.
    ASSERT_FALSE(s.validations.empty()) << c.at;
    // The rule on A1:A4 loses A1:A2 to the cut and is left with A3:A4 as the first rule in the
    // list.
    EXPECT_EQ(s.validations.front().ranges, std::vector<core::RangeRef>{rr("A3:A4")}) << c.at;
    // The moved share may sit in any rule, so the whole list is searched. Neither landing area,
    // D5:E6 or B2:C3, touches column A, which is why no rule may cover A1 or A2 afterwards.
    for (const model::Validation& rule : s.validations) {
      for (const core::RangeRef& r : rule.ranges) {
        EXPECT_FALSE(r.contains(at("A1")) || r.contains(at("A2"))) << c.at << ": the cut cells keep no rule";
      }
    }
  }
}

// A cut takes its hyperlinks and its share of every conditional format
// along, on its own sheet or to another; the landing area loses its own links.
TEST(PasteSpecial, CutTakesItsLinksAndRuleRangesAlong) {
  struct Case {
    const char* sheet;  // destination sheet, "" for the same one
    const char* at;
  };
  // Three kinds of move: clear of the source, overlapping it (B2:C3 shares B2 with A1:B2), and
  // onto another sheet.
  for (const Case& c : {Case{"", "D5"}, Case{"", "B2"}, Case{"Data", "D5"}}) {
    Book b;
    fill_two_by_two(b);
    b.add_sheet("Data");
    model::Sheet& s = b.sheet_mut();
    s.hyperlinks[at("A1")] = model::Hyperlink{"https://example.com/a", std::nullopt, true};
    // C3 and E6 test the clearing of the landing area from both sides. Moving to B2 fills B2:C3
    // and must drop the link at C3 but leave E6; moving to D5 fills D5:E6 and must do the reverse.
    s.hyperlinks[at("C3")] = model::Hyperlink{"https://example.com/c", std::nullopt, true};
    s.hyperlinks[at("E6")] = model::Hyperlink{"https://example.com/old", std::nullopt, true};
    // The two rules differ in how the cut meets them: A1:A4 is split between moved and remaining
    // rows, while B1:B2 lies wholly inside the block. Their formulas TRUE and FALSE serve as
    // labels to find them again after the move.
    s.cond_formats.push_back({{rr("A1:A4")}, {model::CfRule::Expression{"TRUE", {}}}, 1, false});
    s.cond_formats.push_back({{rr("B1:B2")}, {model::CfRule::Expression{"FALSE", {}}}, 2, false});
    model::make_sheet_mut(b.edit().sheets[1]).hyperlinks[at("E6")] =
        model::Hyperlink{"https://example.com/old", std::nullopt, true};

    b.ok("edit.cut", {{"range", "A1:B2"}});
    json params = {{"at", c.at}};
    if (*c.sheet) params["sheet"] = c.sheet;
    b.ok("edit.pasteSpecial", params);
    const bool same = !*c.sheet;
    const core::CellRef to = at(c.at);
    const model::Sheet& src = *b.wb().sheets[0];
    // For a move within the sheet, src and dst are the same object, so the expectations below have
    // to allow for cells that are source and destination at once.
    const model::Sheet& dst = *b.wb().sheets[same ? 0 : 1];
    const core::RangeRef landing{to, {to.row + 1, to.col + 1}};
    EXPECT_EQ(dst.hyperlinks.at(to).target, "https://example.com/a") << c.at;
    EXPECT_EQ(src.hyperlinks.count(at("A1")), same && to == at("A1") ? 1u : 0u) << c.at;
    EXPECT_EQ(src.hyperlinks.count(at("C3")), same && landing.contains(at("C3")) ? 0u : 1u) << c.at;
    EXPECT_EQ(dst.hyperlinks.count(at("E6")), landing.contains(at("E6")) ? 0u : 1u) << c.at;

    // Rule ranges: the block's share moved, the rest stayed.
    auto covered = [](const model::Sheet& sheet, const char* formula, const char* cell) {
      for (const model::CondFormat& cf : sheet.cond_formats) {
        if (std::get<model::CfRule::Expression>(cf.rule.form).formula != formula) continue;
        for (const core::RangeRef& r : cf.ranges)
          if (r.contains(at(cell))) return true;
      }
      return false;
    };
    EXPECT_TRUE(covered(src, "TRUE", "A3") && covered(src, "TRUE", "A4")) << c.at;
    EXPECT_TRUE(covered(dst, "TRUE", c.at)) << c.at;
    const core::CellRef b_moved{to.row, to.col + 1};
    EXPECT_TRUE(covered(dst, "FALSE", core::cell_ref_text(b_moved).c_str())) << c.at;
    // After a move to Data the source sheet must give up the moved share. The TRUE rule still has
    // A3:A4, but the FALSE rule has no cells left, so one rule remains and no entry with empty
    // ranges stays behind.
    if (!same) {
      EXPECT_FALSE(covered(src, "TRUE", "A1")) << c.at;
      EXPECT_FALSE(covered(src, "FALSE", "B1")) << c.at;
      EXPECT_EQ(src.cond_formats.size(), 1u) << c.at << ": the rule that moved whole leaves the source";
    }
  }
}

// What a sheet's rules read at a cell: each covering rule's formula as its
// first cell's text moved to that cell, joined by "|".
static std::string rule_formulas_at(const model::Sheet& sheet, const char* cell) {
  std::string out;
  for (const model::CondFormat& cf : sheet.cond_formats) {
    for (const core::RangeRef& r : cf.ranges) {
      if (!r.contains(at(cell))) continue;
      if (!out.empty()) out += '|';
      // The formula is written for the first cell of the rule's first range, even when the asked
      // cell lies in a later range. For a rule on A1:A4 reading `A1>$E$1`, asking at A3 moves the
      // text two rows down and gives `A3>$E$1`.
      out += datatools::offset_formula_text(std::get<model::CfRule::Expression>(cf.rule.form).formula,
                                            cf.ranges.front().start, at(cell));
      // One hit per rule is enough; without leaving the loop, a cell covered by two ranges of the
      // same rule would be listed twice.
      break;
    }
  }
  return out;
}

// Cut cells keep what their rules read: a reference into the block follows
// it, any other keeps naming its cell, and the cells left behind read as
// before, wherever the rule's first cell now is.
TEST(PasteSpecial, CutRuleFormulasReadTheSameCellsWhereTheyLand) {
  struct Case {
    const char* sheet;  // destination sheet, "" for the same one
    const char* at;
    const char* formula;                                     // of the rule on A1:A4
    std::vector<std::pair<const char*, const char*>> reads;  // cell on the destination, formula
    std::vector<std::pair<const char*, const char*>> left;   // cell on the source, formula
  };
  // Inside the block A1 follows to D5, while $E$1 and C1 lie outside and keep naming their own
  // cells: D6, which came from A2, still reads C2. In `SUM($A$1:A1)>B1` the references at A1 all
  // move, but at A3 the range $A$1:A3 is only partly cut and stays as it was. Landing on A3
  // replaces the cells that were left, so no remainder is checked there. On Data, moved references
  // are qualified with Data and the others with Sheet1.
  const Case cases[] = {
      {"", "D5", "A1>$E$1", {{"D5", "D5>$E$1"}, {"D6", "D6>$E$1"}}, {{"A3", "A3>$E$1"}, {"A4", "A4>$E$1"}}},
      {"", "D5", "C1>0", {{"D5", "C1>0"}, {"D6", "C2>0"}}, {{"A3", "C3>0"}, {"A4", "C4>0"}}},
      {"", "D5", "SUM($A$1:A1)>B1", {{"D5", "SUM($D$5:D5)>E5"}}, {{"A3", "SUM($A$1:A3)>B3"}}},
      {"", "B2", "A1+B1>0", {{"B2", "B2+C2>0"}, {"B3", "B3+C3>0"}}, {{"A3", "A3+B3>0"}}},
      {"", "A3", "A1=1", {{"A3", "A3=1"}, {"A4", "A4=1"}}, {}},
      {"Data",
       "D5",
       "A1>$E$1",
       {{"D5", "Data!D5>Sheet1!$E$1"}, {"D6", "Data!D6>Sheet1!$E$1"}},
       {{"A3", "A3>$E$1"}}},
      {"Data", "D5", "C1>0", {{"D5", "Sheet1!C1>0"}, {"D6", "Sheet1!C2>0"}}, {{"A4", "C4>0"}}},
  };
  for (const Case& c : cases) {
    Book b;
    fill_two_by_two(b);
    b.add_sheet("Data");
    b.sheet_mut().cond_formats.push_back(
        {{rr("A1:A4")}, {model::CfRule::Expression{c.formula, {}}}, 1, false});
    b.ok("edit.cut", {{"range", "A1:B2"}});
    json params = {{"at", c.at}};
    if (*c.sheet) params["sheet"] = c.sheet;
    b.ok("edit.pasteSpecial", params);
    const model::Sheet& src = *b.wb().sheets[0];
    const model::Sheet& dst = *b.wb().sheets[*c.sheet ? 1 : 0];
    for (const auto& [cell, formula] : c.reads)
      EXPECT_EQ(rule_formulas_at(dst, cell), formula) << c.formula << " to " << c.sheet << "!" << c.at;
    for (const auto& [cell, formula] : c.left)
      EXPECT_EQ(rule_formulas_at(src, cell), formula) << c.formula << " left at " << cell;
  }
}

// A moved part that reads as its rule would read it there stays in that rule,
// so rankings and scales keep spanning all of it.
TEST(PasteSpecial, CutRuleWithoutRelativeReferencesStaysOneRule) {
  Book b;
  fill_two_by_two(b);
  // $E$1 is absolute and outside the block, so the condition reads the same in A1, A3 and D5. The
  // moved rows need no rewritten copy of the formula: A1:A2 becomes D5:D6 and joins the remaining
  // A3:A4 in the same entry.
  b.sheet_mut().cond_formats.push_back({{rr("A1:A4")}, {model::CfRule::Expression{"$E$1>0", {}}}, 1, false});
  b.ok("edit.cut", {{"range", "A1:B2"}});
  b.ok("edit.pasteSpecial", {{"at", "D5"}});
  const model::Sheet& s = *b.wb().sheets[0];
  ASSERT_EQ(s.cond_formats.size(), 1u);
  EXPECT_EQ(s.cond_formats[0].ranges, (std::vector<core::RangeRef>{rr("A3:A4"), rr("D5:D6")}));
}

// Both directions gain a sheet name. The moved formula read A1, which stays behind, so on Data it
// must say Sheet1!A1 or it would read Data's own A1. C2 stays on Sheet1 and must follow its moved
// input to Data!D5.
TEST(PasteSpecial, CutMovedToAnotherSheetNamesItsSource) {
  Book b;
  b.set("B2", fx("A1", core::Value()));
  b.set("C2", fx("B2*2"));
  b.add_sheet("Data");
  b.ok("edit.cut", {{"range", "B2"}});
  b.ok("edit.pasteSpecial", {{"sheet", "Data"}, {"at", "D5"}});
  EXPECT_EQ(b.show("D5", 1), "=Sheet1!A1");
  EXPECT_EQ(b.show("B2"), "");
  EXPECT_EQ(b.show("C2"), "=Data!D5*2");
}

// The clipboard must find its sheet again after the positions shift. Sheet1 was at index 0 when
// copied; once First is inserted that index holds an empty sheet, and a paste relying on the old
// number would bring nothing.
TEST(PasteSpecial, ReadsTheCopiedSheetAfterSheetsAreInsertedBeforeIt) {
  Book b;
  fill_two_by_two(b);
  b.add_sheet("Data");
  // Data holds a 90 in A1, so reading the copied range from the destination sheet by mistake would
  // show 90 instead of 1.
  b.set("A1", num(90), 1);
  b.ok("edit.copy", {{"range", "A1:B2"}});
  b.ok("home.insertSheet", {{"name", "First"}, {"before", 0}});  // Sheet1 is now sheet 1
  b.ok("edit.pasteSpecial", {{"sheet", "Data"}, {"at", "C1"}});
  EXPECT_EQ(b.grid("C1:D2", 2), "1|2/3|4");
  // The same copy is used again, which works because pasting a copy, unlike moving a cut, keeps
  // the record. The link must name Sheet1, not the sheet now standing at its old position.
  b.ok("edit.pasteSpecial", {{"sheet", "Data"}, {"at", "E1"}, {"link", true}});
  EXPECT_EQ(b.grid("E1:E1", 2), "=Sheet1!A1");

  b.ok("sheet.rename", {{"sheet", "Sheet1"}, {"name", "Renamed"}});
  // Repeats the check for a cut, where a wrong sheet would do more harm, since the move also
  // clears its source. The order is now Second, First, Renamed, Data, which makes Renamed index 2
  // in the checks below.
  b.ok("edit.cut", {{"sheet", "Renamed"}, {"range", "A1:B2"}});
  b.ok("home.insertSheet", {{"name", "Second"}, {"before", 0}});  // Renamed is now sheet 2
  b.ok("edit.pasteSpecial", {{"sheet", "Renamed"}, {"at", "D4"}});
  EXPECT_EQ(b.grid("A1:B2", 2), "|/|");
  EXPECT_EQ(b.grid("D4:E5", 2), "1|2/3|4");
}

TEST(PasteSpecial, CutActsAsCopyWithOtherPartsOrInAnotherDocument) {
  Book b;
  fill_two_by_two(b);
  b.ok("edit.cut", {{"range", "A1:B2"}});
  // Only a whole paste moves cut cells. Asking for values writes them to D1:E2, leaves A1:B2
  // filled and keeps the clipboard for the next paste.
  b.ok("edit.pasteSpecial", {{"what", "values"}, {"at", "D1"}});
  EXPECT_EQ(b.grid("A1:B2"), "1|2/3|4");
  EXPECT_EQ(b.grid("D1:E2"), "1|2/3|4");
  ASSERT_TRUE(b.engine.clipboard);

  // Keeping the workbook pointer lets the test compare identity afterwards: the same pointer means
  // that no new workbook state was put in its place, which is stricter than comparing a few cells.
  const engine::WorkbookPtr first = b.doc(0).workbook;
  engine::create_blank_document(b.engine);  // now active
  // This is a whole paste of a cut, yet it goes to another document, so it copies: the numbers
  // appear at B2:C3 there and the source keeps its own.
  b.ok("edit.pasteSpecial", {{"at", "B2"}});
  EXPECT_EQ(b.grid("B2:C3", 0, 1), "1|2/3|4");
  EXPECT_EQ(b.doc(0).workbook, first) << "the source document is not changed";
  EXPECT_TRUE(b.engine.clipboard);
}

TEST(PasteSpecial, RefusesBadParameters) {
  struct Case {
    json params;
    const char* error;
  };
  // Names for `what` are matched with case, so Formulas is refused although formulas is valid.
  // Sheet number 7 fails because the workbook is too short.
  const Case cases[] = {
      {{{"what", "Formulas"}}, "invalid parameters for `edit.pasteSpecial`: unknown `what`: Formulas"},
      {{{"what", "everything"}}, "invalid parameters for `edit.pasteSpecial`: unknown `what`: everything"},
      {{{"at", "ZZZZ1"}}, "invalid parameters for `cell`: invalid cell reference `ZZZZ1` for `at`"},
      {{{"sheet", 7}}, "invalid parameters for `sheet`: no such sheet"},
  };
  for (const Case& c : cases) {
    Book b;
    b.ok("edit.copy", {{"range", "A1"}});
    EXPECT_EQ(b.fail("edit.pasteSpecial", c.params), c.error) << c.params.dump();
  }

  Book multi;
  multi.ok("edit.copy", {{"range", "A1,B1"}});
  EXPECT_EQ(multi.fail("edit.pasteSpecial", {{"link", true}}),
            "This action won't work on multiple selections.");
  // The clipboard still holds two areas here, but the complaint is about the type of `link`.
  // Parameters are therefore checked before the clipboard's shape.
  EXPECT_EQ(multi.fail("edit.pasteSpecial", {{"link", "yes"}, {"at", "D1"}}),
            "invalid parameters for `edit.pasteSpecial`: `link` must be true or false");

  Book gone;
  gone.add_sheet("Two");
  gone.ok("edit.copy", {{"sheet", "Two"}, {"range", "A1"}});
  // The record has its own pointer to the workbook it was copied from. Swapping in a newly made
  // model breaks the tie to the sheet Two, and the paste must say so rather than read some other
  // sheet by position.
  gone.engine.clipboard->workbook = std::make_shared<model::Workbook>(model::new_workbook_model());
  EXPECT_EQ(gone.fail("edit.pasteSpecial", json::object()), "The copied sheet no longer exists.");

  Book huge;
  // A1:XFC1000 is 16,383 columns by 1,000 rows, over sixteen million cells. Copying that much is
  // accepted; the size limit applies when it is pasted.
  huge.ok("edit.copy", {{"range", "A1:XFC1000"}});
  EXPECT_EQ(huge.fail("edit.pasteSpecial", json::object()),
            "invalid parameters for `edit.pasteSpecial`: the copied area is too large to paste");
}

TEST(PasteSpecial, WhatChoosesThePartsOfTheCells) {
  struct Case {
    const char* what;
    const char* d1;  // D1 after pasting A1 (formula =B1*2 showing 6, bold, a note)
    bool bold;
    bool note;
    const char* format;  // D1's number format afterwards
  };
  // Going from A1 to D1 moves B1 three columns to E1, hence =E1*2. Rows showing "old" are those
  // where the chosen part leaves the destination's content alone, and General is the number format
  // D1 had before. `comments` and `notes` act alike, and `allExceptBorders` brings formula and
  // formats but not the note.
  const Case cases[] = {
      {"all", "=E1*2", true, true, "0.00"},
      {"formulas", "=E1*2", false, false, "General"},
      {"values", "6", false, false, "General"},
      {"formats", "old", true, false, "0.00"},
      {"comments", "old", false, true, "General"},
      {"notes", "old", false, true, "General"},
      {"validation", "old", false, false, "General"},
      {"allExceptBorders", "=E1*2", true, false, "0.00"},
      {"columnWidths", "old", false, false, "General"},
      {"formulasAndNumberFormats", "=E1*2", false, false, "0.00"},
      {"valuesAndNumberFormats", "6", false, false, "0.00"},
  };
  for (const Case& c : cases) {
    Book b;
    model::Style bold = model::style_default();
    bold.font.bold = true;
    bold.num_fmt = core::SharedText("0.00");
    const uint32_t s = testcells::intern(b.edit(), bold);
    // The formula carries a stored result of 6 although B1 is empty, so the values cases prove
    // that the paste takes the stored result.
    b.set("A1", fx("B1*2", core::Value::number(6), s));
    b.sheet_mut().comments[at("A1")] = model::Comment{"Ann", "hello", {}, false, false, false, {}};
    b.set("D1", txt("old"));
    b.ok("edit.copy", {{"range", "A1"}});
    b.ok("edit.pasteSpecial", {{"what", c.what}, {"at", "D1"}});
    EXPECT_EQ(b.show("D1"), c.d1) << c.what;
    const model::Style& st =
        model::style_at(*b.wb().styles, model::cell_style_index(*b.wb().sheets[0], 0, 3));
    EXPECT_EQ(st.font.bold, c.bold) << c.what;
    EXPECT_EQ(st.num_fmt.view(), c.format) << c.what;
    EXPECT_EQ(b.wb().sheets[0]->comments.count(at("D1")), c.note ? 1u : 0u) << c.what;
  }
}

// The destination is the left operand and the pasted value the right: 10 with a pasted 4 divides
// to 2.5, and 10 with a pasted 5 subtracts to 5.
TEST(PasteSpecial, OperationsCombineNumbers) {
  struct Case {
    model::Cell source;
    model::Cell dest;
    const char* operation;
    const char* result;
  };
  // A blank counts as 0, so dividing by it gives #DIV/0! and blank plus blank writes 0. Text that
  // reads as a number takes part (" 12 " plus 5 is 17); other destination text stays, while source
  // text replaces. True is not counted as 1: adding 5 gives 5, not 6. The unknown name modulo is
  // not refused but pastes plainly. Two 1e308 overflow a double and give #NUM!. A destination
  // formula is wrapped in parentheses before `*2` to keep its precedence, and a pasted formula
  // replaces the number.
  const Case cases[] = {
      {num(5), num(10), "add", "15"},
      {num(5), num(10), "subtract", "5"},
      {num(5), num(10), "multiply", "50"},
      {num(4), num(10), "divide", "2.5"},
      {model::Cell{}, num(10), "divide", "#DIV/0!"},
      {model::Cell{}, model::Cell{}, "add", "0"},
      {num(5), txt("abc"), "add", "abc"},
      {num(5), txt(" 12 "), "add", "17"},
      {num(5), txt("1,200.5"), "add", "1205.5"},
      {txt("x"), num(10), "add", "x"},
      {num(5), model::Cell{core::Value::error(core::CellError::NA), nullptr, 0}, "add", "#N/A"},
      {num(5), model::Cell{core::Value::boolean(true), nullptr, 0}, "add", "5"},
      {num(5), num(10), "modulo", "5"},
      {num(5), num(10), "none", "5"},
      {num(5), num(-5), "add", "0"},
      {num(1e308), num(1e308), "add", "#NUM!"},
      {num(2), fx("SUM(A1:A3)", core::Value::number(6)), "multiply", "=(SUM(A1:A3))*2"},
      {fx("B1+1", core::Value::number(8)), num(10), "add", "=C3+1"},
  };
  for (const Case& c : cases) {
    Book b;
    b.set("A1", c.source);
    b.set("B3", c.dest);
    b.ok("edit.copy", {{"range", "A1"}});
    b.ok("edit.pasteSpecial", {{"what", "all"}, {"operation", c.operation}, {"at", "B3"}});
    EXPECT_EQ(b.show("B3"), c.result) << c.operation << " onto " << b.show("A1");
  }
  // -0 is stored as 0.
  EXPECT_FALSE(std::signbit(
      paste::combine_pasted_value(core::Value::number(-0.0), core::Value(), paste::PasteOperation::Add, false)
          .as_number()));
}

// On its own sheet a link is a bare reference; from another sheet it needs the name, quoted
// because My Sheet contains a space. B1 is empty and still gets its link, so a value entered there
// later would show.
TEST(PasteSpecial, LinksNameTheSourceSheetWhenNeeded) {
  Book b;
  b.set("A1", num(1));
  b.edit().sheets[0].mut().name = "My Sheet";
  b.add_sheet("Other");
  b.ok("edit.copy", {{"range", "A1:B1"}});
  b.ok("edit.pasteSpecial", {{"link", true}, {"at", "C3"}});
  EXPECT_EQ(b.grid("C3:D3"), "=A1|=B1");
  b.ok("edit.pasteSpecial", {{"link", true}, {"sheet", "Other"}, {"at", "A1"}});
  EXPECT_EQ(b.grid("A1:B1", 1), "='My Sheet'!A1|='My Sheet'!B1");
  EXPECT_EQ(testcells::get(b.wb(), 1, "A1").value(), core::Value::number(1)) << "links are calculated";
}

// Written into another workbook a link would name that workbook's own
// cells: it is refused, and nothing lands there.
TEST(PasteSpecial, LinksIntoAnotherWorkbookAreRefused) {
  Book b;
  b.set("A1", num(7));
  b.ok("edit.copy", {{"range", "A1"}});
  engine::create_blank_document(b.engine);  // now active
  // The target's A1 holds 1 and the source's holds 7, so a link written as =A1 would quietly show
  // 1. Refusing it avoids that mix-up.
  b.set("A1", num(1), 0, 1);
  const engine::WorkbookPtr target = b.doc(1).workbook;
  EXPECT_EQ(
      b.fail("edit.pasteSpecial", {{"link", true}, {"at", "C3"}}),
      "Paste Link links to cells of the same workbook: copy the cells in this workbook, or paste them as "
      "values.");
  EXPECT_EQ(b.doc(1).workbook, target);
  // The refusal leaves the clipboard usable, and pasting values, as the message suggests, brings
  // the 7.
  b.ok("edit.pasteSpecial", {{"what", "values"}, {"at", "C3"}});
  EXPECT_EQ(b.grid("C3", 0, 1), "7");
}

// The four source cells are a stored number, a note alone, a spilled value and nothing at all.
// With 9 in all four destination cells, a 9 that survives marks a skipped cell.
TEST(PasteSpecial, SkipBlanksLeavesTheDestinationWhereTheSourceIsEmpty) {
  Book b;
  b.set("A1", num(1));
  b.sheet_mut().comments[at("A2")] = model::Comment{"Ann", "only a note", {}, false, false, false, {}};
  b.sheet_mut().spilled_values.mut()[at("A3")] = core::Value::number(7);
  b.set("C1", num(9));
  b.set("C2", num(9));
  b.set("C3", num(9));
  b.set("C4", num(9));
  b.ok("edit.copy", {{"range", "A1:A4"}});
  b.ok("edit.pasteSpecial", {{"skipBlanks", true}, {"at", "C1"}});
  // A spilled value is not blank: its empty stored content clears C3. A
  // note alone is blank.
  EXPECT_EQ(b.grid("C1:C4"), "1/9//9");
  // Skipping leaves out the whole cell: the note on A2 does not travel to C2 either.
  EXPECT_EQ(b.wb().sheets[0]->comments.count(at("C2")), 0u);

  // A flag given as text is refused and pastes nothing.
  EXPECT_EQ(b.fail("edit.pasteSpecial", {{"skipBlanks", "true"}, {"at", "C1"}}),
            "invalid parameters for `edit.pasteSpecial`: `skipBlanks` must be true or false");
  EXPECT_EQ(b.grid("C1:C4"), "1/9//9");
}

// A2 has no stored content, only a spilled value, and pasting values writes the text it shows. C1
// starts with a formula of its own, which the constant 5 must replace entirely.
TEST(PasteSpecial, ValuesTakeTheShownValueAndDropTheFormula) {
  Book b;
  b.set("A1", fx("2+3", core::Value::number(5)));
  b.sheet_mut().spilled_values.mut()[at("A2")] = core::Value::text("spill");
  b.set("C1", fx("1+1", core::Value::number(2)));
  b.ok("edit.copy", {{"range", "A1:A2"}});
  b.ok("edit.pasteSpecial", {{"what", "values"}, {"at", "C1"}});
  EXPECT_EQ(b.grid("C1:C2"), "5/spill");
}

// D1:E6 takes three copies of the 2 by 2 block, but the merge is made only for the first, at
// D1:E1; D3:E3 and D5:E5 stay unmerged. The old merge E1:E3 overlaps the new one at E1 and has to
// go, as two merges can't share a cell.
TEST(PasteSpecial, MergesGoWithTheFirstBlockOnlyAndNeverTransposed) {
  Book b;
  b.set("A1", num(1));
  b.sheet_mut().merges.push_back(rr("A1:B1"));
  b.sheet_mut().merges.push_back(rr("E1:E3"));  // meets the pasted merge: removed
  b.ok("edit.copy", {{"range", "A1:B2"}});
  b.select("D1:E6");
  b.ok("edit.pasteSpecial", json::object());
  EXPECT_EQ(b.wb().sheets[0]->merges, (std::vector<core::RangeRef>{rr("A1:B1"), rr("D1:E1")}));
  EXPECT_EQ(b.grid("D1:D6"), "1//1//1/") << "the block is written three times";

  // A transposed paste adds no merge at H1, neither turned nor straight, so the count stays at
  // two.
  b.ok("edit.pasteSpecial", {{"transpose", true}, {"at", "H1"}});
  EXPECT_EQ(b.wb().sheets[0]->merges.size(), 2u);
}

TEST(PasteSpecial, ColumnWidthsCopyOnlyTheColumnSettings) {
  Book b;
  b.set("A1", num(1));
  // Columns are numbered from 0 here: 0 is A, 3 is D and 4 is E. The block A1:B1 goes to D1:E1, so
  // A's width belongs in D and B's missing settings meet E.
  b.sheet_mut().cols.mut().entry(0).size = 120.0f;
  b.ok("edit.copy", {{"range", "A1:B1"}});
  b.set("D1", num(4));
  b.sheet_mut().cols.mut().entry(4).size = 33.0f;
  b.ok("edit.pasteSpecial", {{"what", "columnWidths"}, {"at", "D1"}});
  const model::Sheet& s = *b.wb().sheets[0];
  ASSERT_TRUE(s.cols->find(3));
  EXPECT_EQ(s.cols->find(3)->size, 120.0f);
  EXPECT_EQ(s.cols->find(4)->size, 33.0f) << "B has no settings: E keeps its own";
  EXPECT_EQ(b.show("D1"), "4");
}

// A pasted validation is cut up into one rule per cell, and the rule already there makes room for
// it: E1:E4 loses E2 and E3 and keeps E1 and E4. With the untouched source rule that makes four.
TEST(PasteSpecial, ValidationBecomesOneCellRulesWithMovedFormulas) {
  Book b;
  model::Validation v;
  v.ranges = {rr("A1:A2")};
  v.kind = model::ValidationKind::Whole;
  v.f1 = "B1";
  v.f2 = "$C$1";
  b.sheet_mut().validations.push_back(v);
  model::Validation old;
  old.ranges = {rr("E1:E4")};
  old.f1 = "1";
  b.sheet_mut().validations.push_back(old);
  b.ok("edit.copy", {{"range", "A1:A2"}});
  b.ok("edit.pasteSpecial", {{"what", "validation"}, {"at", "E2"}});
  const std::vector<model::Validation>& vs = b.wb().sheets[0]->validations;
  ASSERT_EQ(vs.size(), 4u);
  EXPECT_EQ(vs[1].ranges, (std::vector<core::RangeRef>{rr("E1"), rr("E4")}));
  EXPECT_EQ(vs[2].ranges, std::vector<core::RangeRef>{rr("E2")});
  // From A1 to E2 is one row down and four columns right, which turns B1 into F2, while the
  // absolute $C$1 stays. E3 is two rows below A1, so its formula reads F3.
  EXPECT_EQ(vs[2].f1, "F2");
  EXPECT_EQ(vs[2].f2, "$C$1");
  EXPECT_EQ(vs[3].ranges, std::vector<core::RangeRef>{rr("E3")});
  EXPECT_EQ(vs[3].f1, "F3") << "moved from the rule's own top-left cell, not from A2";
}

// Formulas pasted into another workbook bring the names they use, so that
// they compute there what they computed at home: a name over copied cells
// points at the pasted ones, a name the target already has stays its own,
// and names used by a copied name come along too.
TEST(PasteSpecial, NamesUsedByFormulasComeAlongIntoAnotherDocument) {
  Book b;
  b.ok("cell.set", {{"cell", "A1"}, {"input", "1000"}});
  b.ok("cell.set", {{"cell", "A2"}, {"input", "0.05"}});
  b.ok("cell.set", {{"cell", "B1"}, {"input", "=Loan*Rate"}});
  b.ok("cell.set", {{"cell", "B2"}, {"input", "=Twice+Other"}});
  b.ok("cell.set", {{"cell", "B3"}, {"input", "=SUM(A1:A2)"}});
  b.ok("formulas.defineName", {{"name", "Loan"}, {"refersTo", "=Sheet1!$A$1"}});
  // Rate is scoped to Sheet1 while the other names belong to the workbook. In the target it must
  // arrive scoped as well, to the sheet pasted on, shown below as Rate@0.
  b.ok("formulas.defineName", {{"name", "Rate"}, {"refersTo", "=Sheet1!$A$2"}, {"scope", "Sheet1"}});
  b.ok("formulas.defineName", {{"name", "Twice"}, {"refersTo", "=Loan*2"}});
  b.ok("formulas.defineName", {{"name", "Other"}, {"refersTo", "=7"}});
  b.ok("formulas.defineName", {{"name", "Unused"}, {"refersTo", "=3"}});
  EXPECT_EQ(b.show_value("B1"), "50");
  b.ok("edit.copy", {{"range", "A1:B3"}});

  engine::create_blank_document(b.engine);  // now active
  b.ok("formulas.defineName", {{"name", "Other"}, {"refersTo", "=100"}});
  // A1:B3 lands on C5:D7, so Loan points at $C$5, Rate at $C$6, and =Loan*Rate in D5 gives 1000 *
  // 0.05 = 50. D6 computes Twice + Other as 2000 + 100, with the target's 100 used instead of the
  // source's 7.
  b.ok("edit.pasteSpecial", {{"at", "C5"}});
  EXPECT_EQ(b.show("D5", 0, 1), "=Loan*Rate");
  EXPECT_EQ(b.show_value("D5", 0, 1), "50");
  EXPECT_EQ(b.show_value("D6", 0, 1), "2100") << "Twice and Loan come along; Other stays the target's";
  std::map<std::string, std::string> names;
  for (const model::DefinedName& n : *b.wb(1).names)
    names[n.name + (n.scope ? "@" + std::to_string(*n.scope) : "")] = n.formula;
  // Comparing the full map also proves what is absent: Unused, which no copied formula mentions,
  // and any second Other.
  EXPECT_EQ(names,
            (std::map<std::string, std::string>{
                {"Loan", "Sheet1!$C$5"}, {"Rate@0", "Sheet1!$C$6"}, {"Twice", "Loan*2"}, {"Other", "100"}}));
  // Pasting values brings nothing.
  engine::create_blank_document(b.engine);
  b.ok("edit.pasteSpecial", {{"what", "values"}, {"at", "A1"}});
  EXPECT_TRUE(b.wb(2).names->empty());
}

// A name that comes along with formulas pasted into another workbook reads
// what it read at home. Only a reference into the copied block can point at
// the destination's cells (the pasted ones); any other reference to the
// source's cells becomes what those cells held, since the destination's
// cells of the same address hold something else. Both workbooks have
// Sheet1 and Sheet2 with different numbers in the same cells.
TEST(PasteSpecial, PastedNamesReadTheSourcesCellsNotTheDestinations) {
  // The source holds 50, 0.5 and 4 where the destination holds 5, 0.35 and 9, so a read from the
  // wrong workbook changes the result: Used*2 over A1 is 100 at home but 10 from the destination's
  // A1. A range not wholly in the block is frozen as an array, SUM({50;0.5}) = 50.5, doubled to
  // 101. Relative references and whole columns are not frozen and become #REF!.
  struct Case {
    const char* what;
    const char* name;
    const char* refers_to;
    const char* scope;      // empty: the workbook
    const char* copied;     // the block copied; its last cell holds =Used*2
    const char* dest_name;  // a name the destination already has, empty: none
    const char* formula;    // the name's formula in the destination
    const char* value;      // the pasted =Used*2 at C5 (or below it)
  } cases[] = {
      {"the copied cells", "Used", "=Sheet1!$A$1", "", "A1:B1", "", "Sheet1!$C$5", "100"},
      {"the copied sheet outside the block", "Used", "=Sheet1!$A$1", "", "B1", "", "50", "100"},
      {"another sheet of the source", "Used", "=Sheet2!$B$1", "", "B1", "", "4", "8"},
      {"a range outside the block", "Used", "=SUM(Sheet1!$A$1:$A$2)", "", "B1", "", "SUM({50;0.5})", "101"},
      {"a range partly in the block", "Used", "=SUM(Sheet1!$A$1:$A$2)", "", "A1:B1", "", "SUM({50;0.5})",
       "101"},
      {"a constant", "Used", "=0.25", "", "B1", "", "0.25", "0.5"},
      {"a name the destination has", "Used", "=Sheet1!$A$1", "", "B1", "=1000", "1000", "2000"},
      {"a name of the source sheet", "Used", "=Sheet1!$A$2", "Sheet1", "B1", "", "0.5", "1"},
      {"a relative reference", "Used", "=Sheet1!A2", "", "B1", "", "#REF!", "#REF!"},
      {"whole columns", "Used", "=SUM(Sheet1!$A:$A)", "", "B1", "", "SUM(#REF!)", "#REF!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Book b;
    b.add_sheet("Sheet2");
    b.ok("cell.set", {{"cell", "A1"}, {"input", "50"}});
    b.ok("cell.set", {{"cell", "A2"}, {"input", "0.5"}});
    b.ok("cell.set", {{"cell", "Sheet2!B1"}, {"input", "4"}});
    json define = {{"name", c.name}, {"refersTo", c.refers_to}};
    if (*c.scope) define["scope"] = c.scope;
    b.ok("formulas.defineName", define);
    b.ok("cell.set", {{"cell", "B1"}, {"input", std::string("=") + c.name + "*2"}});
    b.ok("edit.copy", {{"range", c.copied}});

    engine::create_blank_document(b.engine);  // now active
    b.add_sheet("Sheet2", 1);
    b.ok("cell.set", {{"cell", "A1"}, {"input", "5"}});
    b.ok("cell.set", {{"cell", "A2"}, {"input", "0.35"}});
    b.ok("cell.set", {{"cell", "Sheet2!B1"}, {"input", "9"}});
    if (*c.dest_name) b.ok("formulas.defineName", {{"name", c.name}, {"refersTo", c.dest_name}});
    b.ok("edit.pasteSpecial", {{"at", "C5"}});
    // The copied block starts at C5. With B1 alone the formula is its first cell; with A1:B1 it is
    // the second and lands in D5.
    const std::string formula_cell = std::string(c.copied) == "B1" ? "C5" : "D5";
    EXPECT_EQ(b.show(formula_cell, 0, 1), std::string("=") + c.name + "*2");
    EXPECT_EQ(b.show_value(formula_cell, 0, 1), c.value);
    // One name must exist in each case. Where the destination already had Used, this shows that
    // the source's definition was not added beside it.
    ASSERT_EQ(b.wb(1).names->size(), 1u);
    const model::DefinedName& name = b.wb(1).names->front();
    EXPECT_EQ(name.formula, c.formula);
    EXPECT_EQ(name.scope, *c.scope ? std::optional<size_t>(0) : std::nullopt);
  }
}

// Style indexes belong to one workbook's table, so the pasted cells can't keep the source's
// number: the style itself has to be added to the target's table. The checks therefore look the
// styles up by content in the target.
TEST(PasteSpecial, StylesFromAnotherDocumentAreAddedToTheTarget) {
  Book b;
  model::Style fancy = model::style_default();
  fancy.fill.pattern = model::PatternType::Solid;
  fancy.fill.fg = model::Color::from_rgb(0x00FF00);
  fancy.borders.top.style = model::BorderStyle::Thick;
  const uint32_t s = testcells::intern(b.edit(), fancy);
  b.set("A1", num(1, s));
  b.ok("edit.copy", {{"range", "A1"}});

  engine::create_blank_document(b.engine);
  model::Style thin = model::style_default();
  thin.borders.left.style = model::BorderStyle::Thin;
  // A1 gets a thin left border of its own before the paste without borders. The fill should then
  // arrive while this border stays and the source's thick top border does not appear.
  b.set("A1", num(0, testcells::intern(b.edit(1), thin)), 0, 1);
  b.ok("edit.pasteSpecial", {{"at", "B1"}});
  b.ok("edit.pasteSpecial", {{"what", "allExceptBorders"}, {"at", "A1"}});
  auto style_of = [&](uint32_t col) -> const model::Style& {
    return model::style_at(*b.wb(1).styles, model::cell_style_index(*b.wb(1).sheets[0], 0, col));
  };
  EXPECT_EQ(style_of(1).fill, fancy.fill);
  EXPECT_EQ(style_of(1).borders, fancy.borders);
  EXPECT_EQ(style_of(0).fill, fancy.fill);
  EXPECT_EQ(style_of(0).borders, thin.borders) << "the destination keeps its borders";
}

// XFD is the last column, so only the block's first column fits. The 2 and 4 are dropped without
// an error, and the reported area is the clipped XFD1:XFD2, not the full block size.
TEST(PasteSpecial, PastingPastTheLastColumnWritesWhatFits) {
  Book b;
  fill_two_by_two(b);
  b.ok("edit.copy", {{"range", "A1:B2"}});
  json r = b.ok("edit.pasteSpecial", {{"at", "XFD1"}});
  EXPECT_EQ(r["pasted"], "XFD1:XFD2");
  EXPECT_EQ(b.grid("XFD1:XFD2"), "1/3");
}

TEST(PasteSpecial, UndoAndRedoRestoreEachPaste) {
  struct Case {
    const char* copy;
    json params;
  };
  // Each entry changes the sheet in its own way: a plain paste, a sum onto the 100 in D1, a
  // transposed block that overlaps its source, links, and a move that also rewrites F1. Undo has
  // to take back more than the pasted cells in that last case.
  const Case cases[] = {
      {"edit.copy", {{"at", "D1"}}},
      {"edit.copy", {{"at", "D1"}, {"what", "values"}, {"operation", "add"}}},
      {"edit.copy", {{"at", "B1"}, {"transpose", true}, {"skipBlanks", true}}},
      {"edit.copy", {{"at", "D1"}, {"link", true}}},
      {"edit.cut", {{"at", "B2"}}},
  };
  for (const Case& c : cases) {
    Book b;
    fill_two_by_two(b);
    b.set("D1", num(100));
    b.set("F1", fx("A1+B2", core::Value::number(5)));
    const std::string before = b.grid("A1:F3");
    b.ok(c.copy, {{"range", "A1:B2"}});
    b.ok("edit.pasteSpecial", c.params);
    const std::string after = b.grid("A1:F3");
    // Guards the checks after it: if the paste had changed nothing, undo and redo would pass
    // without proving anything.
    EXPECT_NE(after, before) << c.params.dump();
    b.ok("edit.undo", json::object());
    EXPECT_EQ(b.grid("A1:F3"), before) << c.params.dump();
    b.ok("edit.redo", json::object());
    EXPECT_EQ(b.grid("A1:F3"), after) << c.params.dump();
  }
}

// A paste never leaves a value hidden under a merged area: a merge pasted
// over cells empties the cells it covers, skipped blanks or not; a paste
// that carries merges replaces the merged areas it covers; one that would
// write into part of a merged area, or a value under one, is refused and
// changes nothing. One value pasted on a merged cell goes to its first cell.
TEST(PasteSpecial, NothingStaysHiddenUnderAMergedArea) {
  // A plain paste may replace a merge it covers whole, so D5:E5 disappears under 1 and 2. Values
  // carry no merges, so the 2 would be hidden under E5 and the paste is refused, as is any paste
  // starting at E5, which touches half of the merge. A single value on the selected D5:E5 is not
  // tiled into both cells; it goes to D5 and the merge stays.
  struct Case {
    const char* what;
    json params;
    const char* copy;    // from A1:B1 (merged, 100 in A1) or A10:B10 (1 and 2)
    const char* select;  // where it is pasted
    const char* look;    // the cells read afterwards
    const char* shown;   // what they hold; null: refused
    std::vector<std::string> merges;
  } cases[] = {
      {"merge over cells, skipping blanks",
       {{"skipBlanks", true}},
       "A1:B1",
       "D1",
       "D1:E1",
       "100|",
       {"A1:B1", "D1:E1", "D5:E5"}},
      {"merge over cells", json::object(), "A1:B1", "D1", "D1:E1", "100|", {"A1:B1", "D1:E1", "D5:E5"}},
      {"cells over a whole merge", json::object(), "A10:B10", "D5", "D5:E5", "1|2", {"A1:B1"}},
      {"one value on a merged cell", {{"what", "values"}}, "A10", "D5:E5", "D5:E5", "1|", {"A1:B1", "D5:E5"}},
      {"values under a merge", {{"what", "values"}}, "A10:B10", "D5", "D5:E5", nullptr, {"A1:B1", "D5:E5"}},
      {"values over part of a merge",
       {{"what", "values"}},
       "A10:B10",
       "E5",
       "E5:F5",
       nullptr,
       {"A1:B1", "D5:E5"}},
      {"cells over part of a merge", json::object(), "A10:B10", "E5", "E5:F5", nullptr, {"A1:B1", "D5:E5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Book b;
    b.set("A1", num(100));
    b.sheet_mut().merges.push_back(rr("A1:B1"));
    b.set("A10", num(1));
    b.set("B10", num(2));
    b.set("D1", num(100));
    // E1 is the cell that would be hidden once D1:E1 is merged. Its 200 must be gone afterwards,
    // even when blanks are skipped and the source's B1 is empty.
    b.set("E1", num(200));
    b.set("D5", num(5));
    b.sheet_mut().merges.push_back(rr("D5:E5"));
    b.ok("edit.copy", {{"range", c.copy}});
    b.select(c.select);
    // The pointer taken here shows that a refused paste leaves the very same workbook in place,
    // with no partial write.
    const auto before = b.engine.documents[0].workbook;
    if (c.shown) {
      b.ok("edit.pasteSpecial", c.params);
      EXPECT_EQ(b.grid(c.look), c.shown);
    } else {
      EXPECT_EQ(b.fail("edit.pasteSpecial", c.params),
                "This operation isn't allowed: it would split merged cells on your worksheet.");
      EXPECT_EQ(b.engine.documents[0].workbook, before);
    }
    std::vector<std::string> merges;
    for (const core::RangeRef& m : b.wb().sheets[0]->merges) merges.push_back(core::range_ref_text(m));
    // The order in which merges are stored is not part of this check, so they are sorted as text
    // to match the table.
    std::sort(merges.begin(), merges.end());
    EXPECT_EQ(merges, c.merges);
  }
  // A sum over the pasted merge counts only what it shows.
  Book b;
  b.set("A1", num(100));
  b.sheet_mut().merges.push_back(rr("A1:B1"));
  b.set("D1", num(100));
  b.set("E1", num(200));
  b.ok("edit.copy", {{"range", "A1:B1"}});
  b.ok("edit.pasteSpecial", {{"skipBlanks", true}, {"at", "D1"}});
  // If the old 200 were still in E1, this sum would be 300 while the sheet shows just 100.
  b.ok("cell.set", {{"cell", "G1"}, {"input", "=SUM(D1:E1)"}});
  const model::CellView sum = testcells::get(b.wb(), 0, "G1");
  ASSERT_TRUE(sum);
  EXPECT_EQ(sum.value(), core::Value::number(100));
}

// edit.copy, edit.cut and edit.clearClipboard through command execution.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clipboard_fixture.h"
#include "engine/cmd/clipboard/copy_range.h"
#include "model/comments.h"

using namespace clipfix;

// The reply gives the clipped range, while the record also keeps the range as it was asked for.
TEST(ClipboardCopy, ClipsWholeRowsAndColumnsToTheUsedRange) {
  struct Case {
    std::vector<const char*> filled;  // cells holding a number
    const char* range;
    const char* expected;
  };
  // Only whole rows and columns are clipped: B2:C3 keeps its size although Z99 is filled. With H20
  // filled the used range reaches column H and row 20, so 5:7 becomes A5:H7. With H2 it ends at
  // row 2, above the start, and the start row alone is kept: A5:H5.
  const Case cases[] = {
      {{"A10"}, "A:A", "A1:A10"},
      {{}, "A:A", "A1"},
      {{"B2", "Z99"}, "B2:C3", "B2:C3"},
      {{"D40", "C2"}, "C:F", "C1:D40"},
      {{"H20"}, "5:7", "A5:H7"},
      {{"H2"}, "5:7", "A5:H5"},
      {{"C3", "E9"}, "A1:XFD1048576", "A1:E9"},
      {{"A2"}, "C:F", "C1:C2"},  // data left of the start keeps the start column
  };
  for (const Case& c : cases) {
    Book b;
    for (const char* a1 : c.filled) b.set(a1, num(1));
    json r = b.ok("edit.copy", {{"range", c.range}});
    EXPECT_EQ(r["range"], c.expected) << c.range;
    ASSERT_TRUE(b.engine.clipboard);
    // For A:A the reply says A1:A10, but source_range is still the whole column.
    EXPECT_EQ(b.engine.clipboard->source_range, rr(c.range)) << c.range;
    // The areas list is filled for a joined copy of several areas; a single range leaves it empty.
    EXPECT_TRUE(b.engine.clipboard->areas.empty());
  }
}

// The user's own copy or cut asks the interface to take its text for the
// system clipboard; the same command as a script's step asks nothing.
TEST(ClipboardCopy, OwnCopyOrCutQueuesItsUiEffect) {
  struct Case {
    const char* id;
    engine::UiEffect::Kind kind;
  };
  const Case cases[] = {{"edit.copy", engine::UiEffect::Kind::Copied}, {"edit.cut", engine::UiEffect::Kind::Cut}};
  for (const Case& c : cases) {
    Book b;
    b.set("A1", num(1));
    // Emptied so that the one effect counted below can come only from this command.
    b.engine.ui_effects.clear();
    b.ok(c.id, {{"range", "A1"}});
    ASSERT_EQ(b.engine.ui_effects.size(), 1u) << c.id;
    EXPECT_EQ(b.engine.ui_effects[0].kind, c.kind) << c.id;

    // The direct run left its effect in the queue, which would hide whether the script added one.
    b.engine.ui_effects.clear();
    b.ok("automate.newScript", {{"name", "s"}, {"commands", {{{"command", c.id}, {"params", {{"range", "A1"}}}}}}});
    EXPECT_EQ(b.ok("automate.runScript", {{"name", "s"}}), json({{"ran", 1}})) << c.id;
    EXPECT_TRUE(b.engine.clipboard) << c.id;
    EXPECT_TRUE(b.engine.ui_effects.empty()) << c.id;
  }
}

TEST(ClipboardCopy, ReturnsTabSeparatedTextAndRecordsTheSnapshot) {
  Book b;
  b.set("A1", num(1.5));
  b.set("B1", txt("a\tb"));
  b.set("A2", txt("say \"hi\""));
  json r = b.ok("edit.copy", {{"range", "A1:B2"}});
  // B1 holds a tab, so it is put in quotes; A2 holds quotes, so they are doubled inside an outer
  // pair. The empty B2 still gets its separating tab, and each row ends with a newline, the last
  // one included.
  EXPECT_EQ(r["text"], "1.5\t\"a\tb\"\n\"say \"\"hi\"\"\"\t\n");
  EXPECT_FALSE(r.contains("html"));
  // This refers to the engine's current record, so the checks through it come before the next copy
  // on the same book.
  const engine::CopiedRange& rec = *b.engine.clipboard;
  EXPECT_EQ(rec.text, r["text"]);
  EXPECT_EQ(rec.workbook, b.doc().workbook);  // shared, not copied
  EXPECT_EQ(rec.document_id, b.doc().id);
  EXPECT_FALSE(rec.cut);

  // An empty sheet's whole column: one empty line.
  Book empty;
  EXPECT_EQ(empty.ok("edit.copy", {{"range", "A:A"}})["text"], "\n");
  // Without a range the selection is copied.
  b.select("B1:B2");
  EXPECT_EQ(b.ok("edit.copy", json::object())["range"], "B1:B2");
}

// Areas join when they share their columns (stacked) or their rows (side by side) and do not
// overlap.
TEST(ClipboardCopy, JoinsAreasThatLineUp) {
  struct Case {
    const char* range;
    const char* block;  // "" when the areas cannot be joined
    const char* text;
  };
  // Listing A5:B6 first gives the same block, because areas are joined in sheet order. In
  // A1:A3,C1:C3 the gap column B is left out and the empty column C becomes the second one, so
  // each line ends in a tab. A1:B2,C5:D6 share neither rows nor columns, and A1:B4,A3:B6 overlap
  // in rows 3 and 4.
  const Case cases[] = {
      {"A1:B2,A5:B6", "A1:B4", "1\t2\n3\t4\n5\t6\n7\t8\n"},
      {"A5:B6,A1:B2", "A1:B4", "1\t2\n3\t4\n5\t6\n7\t8\n"},
      {"A1:A3,C1:C3", "A1:B3", "1\t\n3\t\n\t\n"},
      {"A1:A2,A3:A4", "A1:A4", "1\n3\n\n\n"},
      {"A1:B2,C5:D6", "", ""},
      {"A1:B4,A3:B6", "", ""},
  };
  for (const Case& c : cases) {
    Book b;
    b.set("A1", num(1));
    b.set("B1", num(2));
    b.set("A2", num(3));
    b.set("B2", num(4));
    b.set("A5", num(5));
    b.set("B5", num(6));
    b.set("A6", num(7));
    b.set("B6", num(8));
    // Puts a known record in place, so that a refused copy can be seen to leave it alone.
    b.ok("edit.copy", {{"range", "Z1"}});
    auto r = b.run("edit.copy", {{"range", c.range}});
    if (!*c.block) {
      ASSERT_FALSE(r.ok()) << c.range;
      EXPECT_EQ(engine::engine_error_display(r.error()), "This action won't work on multiple selections.");
      EXPECT_EQ(b.engine.clipboard->range, rr("Z1")) << "a failed copy keeps the record";
      continue;
    }
    ASSERT_TRUE(r.ok()) << c.range;
    EXPECT_EQ(r.value()["range"], c.block) << c.range;
    EXPECT_EQ(r.value()["text"], c.text) << c.range;
    const engine::CopiedRange& rec = *b.engine.clipboard;
    EXPECT_EQ(rec.areas.size(), 2u);
    EXPECT_NE(rec.workbook, b.doc().workbook) << "a joined copy lives in a private workbook";
    // Rows 3 and 4 are still empty here, though the joined block has closed that gap.
    EXPECT_EQ(b.grid("A1:B6"), "1|2/3|4/|/|/5|6/7|8") << "the document is not changed";
  }
}

TEST(ClipboardCopy, JoinedBlockCarriesValuesStylesCommentsMergesAndRowSettings) {
  Book b;
  // The stored result 14 is what the joined copy must hold, as its B9 would be a different cell
  // from the source's.
  b.set("A1", fx("B9*2", core::Value::number(14), 3));
  b.set("A4", num(9));
  model::Sheet& s = b.sheet_mut();
  // A4 is the second row of the joined block, so its comment has to arrive at A2.
  s.comments[at("A4")] = model::Comment{"Ann", "note", {}, false, false, false, {}};
  s.merges.push_back(rr("A4:B4"));
  s.merges.push_back(rr("A2:B3"));  // intersects the block: dropped from the copy
  // Row indexes start at zero: entry 3 is row 4, which lands on index 1 of the joined block. Row 2
  // already has a size of its own at that index, so reading 40 later proves the moved setting
  // replaced the 30.
  s.rows.mut().entry(3).size = 40.0f;
  s.rows.mut().entry(1).size = 30.0f;

  b.ok("edit.copy", {{"range", "A1:B1,A4:B4"}});
  const engine::CopiedRange& rec = *b.engine.clipboard;
  EXPECT_EQ(rec.range, rr("A1:B2"));
  const model::Sheet& joined = *rec.workbook->sheets[0];
  model::CellView a1 = model::find_cell(joined.cells, 0, 0);
  ASSERT_TRUE(a1);
  EXPECT_FALSE(a1.has_formula()) << "a joined copy holds the last value";
  EXPECT_EQ(a1.value(), core::Value::number(14));
  EXPECT_EQ(a1.style(), 3u);
  // Row 1, column 0 is A2, where the value of A4 ends up.
  EXPECT_EQ(model::find_cell(joined.cells, 1, 0).value(), core::Value::number(9));
  ASSERT_EQ(joined.comments.count(at("A2")), 1u);
  EXPECT_EQ(joined.comments.at(at("A2")).text, "note");
  // The source's own A4:B4 stays where it is in the private copy.
  EXPECT_EQ(joined.merges, (std::vector<core::RangeRef>{rr("A4:B4"), rr("A2:B2")}));
  ASSERT_TRUE(joined.rows->find(1));
  EXPECT_EQ(joined.rows->find(1)->size, 40.0f);

  // Pasted elsewhere it gives the value, not the formula.
  b.ok("edit.pasteSpecial", {{"at", "E1"}});
  EXPECT_EQ(b.grid("E1:E2"), "14/9");
}

TEST(ClipboardCopy, CutMarksWithoutChangingAndRefusesSeveralAreas) {
  Book b;
  b.set("A1", num(1));
  // Keeping this pointer holds the old workbook alive, so equal pointers later mean that no edited
  // copy was published.
  const engine::WorkbookPtr before = b.doc().workbook;
  const uint64_t version = b.doc().version;
  json r = b.ok("edit.cut", {{"range", "A1:B2"}});
  EXPECT_EQ(r["range"], "A1:B2");
  EXPECT_TRUE(b.engine.clipboard->cut);
  EXPECT_EQ(b.doc().workbook, before);
  EXPECT_EQ(b.doc().version, version);
  // The fixture sets cells without running a command, so an undo entry could come only from the
  // cut.
  EXPECT_TRUE(b.doc().undo.empty());

  // A1 and B1 line up and could be joined by a copy; a cut refuses several areas even then, and
  // the earlier cut stays recorded.
  EXPECT_EQ(b.fail("edit.cut", {{"range", "A1,B1"}}), "This action won't work on multiple selections.");
  EXPECT_EQ(b.engine.clipboard->range, rr("A1:B2"));
}

TEST(ClipboardCopy, ErrorsAndTheClearCommand) {
  Book b;
  EXPECT_EQ(b.fail("edit.copy", {{"range", "nonsense"}}), "invalid parameters for `range`: not a range: `nonsense`");
  EXPECT_EQ(b.fail("edit.copy", {{"sheet", "Nope"}, {"range", "A1"}}),
            "invalid parameters for `sheet`: no sheet named `Nope`");
  // Neither failed copy may leave a record behind.
  EXPECT_FALSE(b.engine.clipboard);

  b.ok("edit.copy", {{"range", "A1"}});
  // Armed by hand to show that the clear command drops the format painter together with the
  // clipboard.
  b.engine.format_painter = engine::FormatPainter{};
  EXPECT_TRUE(b.ok("edit.clearClipboard", json::object()).is_null());
  EXPECT_FALSE(b.engine.clipboard);
  EXPECT_FALSE(b.engine.format_painter);
  EXPECT_EQ(b.fail("edit.pasteSpecial", json::object()),
            "command `edit.pasteSpecial` is not available right now: the clipboard is empty");

  engine::Engine none = engine::engine_new();
  EXPECT_EQ(engine::engine_error_display(engine::engine_execute(none, "edit.copy", json::object()).error()),
            "command `edit.copy` is not available right now: no workbook open");
}

TEST(ClipboardCopy, HtmlOnlyWhenAskedWithTrueAndSmallEnough) {
  Book b;
  b.set("A1", txt("a<b & \"c\"\r\nd"));
  b.set("B1", num(2));
  model::Style bold = model::style_default();
  bold.font.bold = true;
  bold.font.color = model::Color::from_rgb(0xFF0000);
  // The style is interned first because the cells refer to it by the index returned here.
  const uint32_t s = testcells::intern(b.edit(), bold);
  b.set("A2", txt("x", s));
  b.set("B2", num(5, s));

  json r = b.ok("edit.copy", {{"range", "A1:B2"}, {"html", true}});
  ASSERT_TRUE(r.contains("html"));
  const std::string html = r["html"];
  // The opening that each cell shares; the font settings and the alignment follow it.
  const std::string cell = R"(<td style="border:1px solid #d4d4d4;padding:2px 4px;white-space:pre-wrap;)";
  // The line break \r\n in A1 becomes a single <br>. Without an alignment in the style, text goes
  // left and numbers go right.
  EXPECT_EQ(html, R"(<table style="border-collapse:collapse;font-family:Calibri,Carlito,Arial,sans-serif;font-size:11pt"><tr>)" +
                      cell + R"(text-align:left;">a&lt;b &amp; &quot;c&quot;<br>d</td>)" + cell +
                      R"(text-align:right;">2</td></tr><tr>)" + cell +
                      R"(font-weight:bold;color:#FF0000;text-align:left;">x</td>)" + cell +
                      R"(font-weight:bold;color:#FF0000;text-align:right;">5</td></tr></table>)");

  EXPECT_EQ(b.fail("edit.copy", {{"range", "A1:B2"}, {"html", "true"}}),
            "invalid parameters for `edit.copy`: `html` must be true or false");
  // 10,000 cells carry HTML, 10,001 do not.
  EXPECT_TRUE(b.ok("edit.copy", {{"range", "A1:J1000"}, {"html", true}}).contains("html"));
  // One column of 10,001 rows is a single cell over the limit; the copy still succeeds, just
  // without HTML.
  EXPECT_FALSE(b.ok("edit.copy", {{"range", "A1:A10001"}, {"html", true}}).contains("html"));
}

TEST(ClipboardCopy, HtmlSpansMergedAreasOverVisibleRows) {
  Book b;
  model::Sheet& s = b.sheet_mut();
  s.merges.push_back(rr("A1:D4"));
  // Entry 3 is row 4, so of the copied rows only row 3 is visible.
  s.rows.mut().entry(3).hidden = true;
  b.set("A1", txt("m"));
  json r = b.ok("edit.copy", {{"range", "C3:D4"}, {"html", true}});
  const std::string html = r["html"];
  // The span counts just the part of the merge that is copied and visible: one row by columns C
  // and D. The cell is empty because the text sits in A1, outside the copied range.
  EXPECT_NE(html.find(R"(text-align:left;" rowspan="1" colspan="2"></td></tr></table>)"), std::string::npos) << html;
  EXPECT_EQ(html.find("<td", html.find("<td") + 1), std::string::npos) << "one cell for the merged area";
}

TEST(ClipboardCopy, SecondCopyReplacesTheFirstAndTheSnapshotStaysFixed) {
  Book b;
  b.set("A1", num(1));
  b.ok("edit.copy", {{"range", "A1"}});
  // The fixture publishes an edited copy of the workbook, so the record still holds the one from
  // before the edit and pastes 1.
  b.set("A1", num(2));  // an edit after the copy
  b.ok("edit.pasteSpecial", {{"at", "C1"}});
  EXPECT_EQ(b.show("C1"), "1");
  b.ok("edit.copy", {{"range", "A1"}});
  b.ok("edit.pasteSpecial", {{"at", "C2"}});
  EXPECT_EQ(b.show("C2"), "2");
}

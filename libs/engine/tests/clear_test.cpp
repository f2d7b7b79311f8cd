#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/cmd/cells/clear.h"
#include "model/comments.h"

using namespace testcells;

namespace {

void clear(Edit& e, std::string_view kind, std::vector<core::RangeRef> ranges, bool checkbox_flag = false) {
  ASSERT_TRUE(engine::clear_cells(e.ctx, engine::ClearRequest{ranges, 0, kind, checkbox_flag}).ok());
}

model::Comment note(std::string text) {
  model::Comment c;
  c.author = "me";
  c.text = std::move(text);
  return c;
}

model::Hyperlink link(std::string target) {
  model::Hyperlink h;
  h.target = std::move(target);
  return h;
}

model::CellPicturePtr picture() { return std::make_shared<const model::CellPicture>(); }

// A1 a number with a format and a picture, B1 a formula, C1 a plain number,
// a comment and a hyperlink on A1 and on A9, a merge B2:C2 and one B3:D3.
struct ClearFixture {
  model::Workbook wb = model::new_workbook_model();
  uint32_t styled;
  ClearFixture() {
    styled = format_style(wb, "0.00");
    put(wb, 0, "A1", number(1, styled));
    model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
    s.cell_pictures.mut()[at("A1")] = picture();
    put(wb, 0, "B1", formula_cell("=1+1", styled));
    put(wb, 0, "C1", number(3));
    put(wb, 0, "C3", number(4));
    s.comments[at("A1")] = note("note");
    s.comments[at("A9")] = note("far");
    s.hyperlinks[at("A1")] = link("http://x");
    s.hyperlinks[at("A9")] = link("http://y");
    s.merges = {rr("B2:C2"), rr("B3:D3")};
  }
};

}  // namespace

TEST(Clear, ByKind) {
  struct Case {
    const char* kind;
    bool a1_kept;   // the cell at A1 is still stored
    bool a1_value;  // ... with its value
    bool a1_style;  // ... with its style
    bool picture;   // A1's picture stays
    bool b1_formula;
    bool comment, link;  // on A1
    size_t merges;
  };
  const Case cases[] = {
      {"contents", true, false, true, false, false, true, true, 2},
      {"formats", true, true, false, true, true, true, true, 1},
      {"comments", true, true, true, true, true, false, true, 2},
      {"hyperlinks", true, true, true, true, true, true, false, 2},
      {"all", false, false, false, false, false, false, false, 1},
      {"sideways", true, true, true, true, true, true, true, 2},
  };
  for (const Case& c : cases) {
    ClearFixture f;
    Edit e(f.wb);
    clear(e, c.kind, {rr("A1:C3")});
    const model::Sheet& s = *e.wb().sheets[0];
    model::CellView a1 = get(e.wb(), 0, "A1");
    EXPECT_EQ(bool(a1), c.a1_kept) << c.kind;
    if (a1) {
      EXPECT_EQ(a1.value().is_number(), c.a1_value) << c.kind;
      EXPECT_EQ(a1.style() == f.styled, c.a1_style) << c.kind;
    }
    EXPECT_EQ(s.cell_pictures->count(at("A1")) == 1, c.picture) << c.kind;
    EXPECT_EQ(get(e.wb(), 0, "B1") && get(e.wb(), 0, "B1").has_formula(), c.b1_formula) << c.kind;
    EXPECT_EQ(s.comments.count(at("A1")) == 1, c.comment) << c.kind;
    EXPECT_EQ(s.hyperlinks.count(at("A1")) == 1, c.link) << c.kind;
    // Outside the range nothing goes, whatever the kind.
    EXPECT_EQ(s.comments.count(at("A9")), 1u) << c.kind;
    EXPECT_EQ(s.hyperlinks.count(at("A9")), 1u) << c.kind;
    // Only a merge wholly inside the cleared part goes.
    EXPECT_EQ(s.merges.size(), c.merges) << c.kind;
    // Every stored cell of the cleared part is recorded, whatever the kind.
    EXPECT_EQ(e.ctx.changed.size(), 4u) << c.kind;
  }
}

TEST(Clear, ContentsRemovesUnstyledCells) {
  ClearFixture f;
  Edit e(f.wb);
  clear(e, "contents", {rr("C1")});
  EXPECT_FALSE(get(e.wb(), 0, "C1"));
  EXPECT_EQ(e.ctx.changed, (std::vector<model::CellKey>{{0, 0, 2}}));
}

TEST(Clear, WholeColumnReachesPastTheLastStoredCell) {
  // The note and link on A9 lie below every stored cell: clearing the
  // column still removes them.
  ClearFixture f;
  Edit e(f.wb);
  clear(e, "all", {rr("A:A")});
  const model::Sheet& s = *e.wb().sheets[0];
  EXPECT_FALSE(get(e.wb(), 0, "A1"));
  EXPECT_EQ(s.comments.count(at("A9")), 0u);
  EXPECT_EQ(s.hyperlinks.count(at("A9")), 0u);
  EXPECT_EQ(e.ctx.changed.size(), 1u);  // only stored cells are recorded
}

TEST(Clear, NotesLinksAndMergesGoWithoutStoredCells) {
  struct Case {
    const char* kind;
    size_t comments, links, merges;
  };
  const Case cases[] = {
      {"all", 0, 0, 0},     {"comments", 0, 1, 1}, {"hyperlinks", 1, 0, 1},
      {"formats", 1, 1, 0}, {"contents", 1, 1, 1},
  };
  for (const Case& c : cases) {
    model::Workbook wb = model::new_workbook_model();
    model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
    s.comments[at("B2")] = note("note");
    s.hyperlinks[at("B2")] = link("http://x");
    s.merges = {rr("C5:D6")};
    Edit e(wb);
    clear(e, c.kind, {rr("A1:Z99")});
    const model::Sheet& after = *e.wb().sheets[0];
    EXPECT_EQ(after.comments.size(), c.comments) << c.kind;
    EXPECT_EQ(after.hyperlinks.size(), c.links) << c.kind;
    EXPECT_EQ(after.merges.size(), c.merges) << c.kind;
    EXPECT_TRUE(e.ctx.changed.empty()) << c.kind;
  }
  // With nothing there at all, the sheet is not even copied.
  model::Workbook empty = model::new_workbook_model();
  Edit e(empty);
  clear(e, "all", {rr("A1:Z99")});
  EXPECT_TRUE(e.wb().sheets[0].shares_with(empty.sheets[0]));
  // A missing sheet is skipped silently.
  EXPECT_TRUE(engine::clear_cells(e.ctx, engine::ClearRequest{{}, 5, "all", false}).ok());
}

TEST(Clear, Checkboxes) {
  model::Workbook wb = model::new_workbook_model();
  model::Style box_style = model::style_default();
  box_style.num_fmt = core::SharedText("checkbox");
  box_style.font.bold = true;
  const uint32_t box = intern(wb, box_style);
  put(wb, 0, "A1", model::Cell{core::Value::boolean(true), nullptr, box});
  put(wb, 0, "A2", model::Cell{core::Value::boolean(false), nullptr, box});
  Edit first(wb);
  clear(first, "contents", {rr("A1:A2")}, true);
  for (const char* a1 : {"A1", "A2"}) {
    EXPECT_EQ(get(first.wb(), 0, a1).value(), core::Value::boolean(false)) << a1;
    EXPECT_EQ(get(first.wb(), 0, a1).style(), box) << a1;
  }
  // Now only FALSE boxes: the flag is off and they become General cells.
  Edit second(first.wb());
  clear(second, "contents", {rr("A1:A2")}, false);
  for (const char* a1 : {"A1", "A2"}) {
    ASSERT_TRUE(get(second.wb(), 0, a1)) << a1;
    EXPECT_TRUE(get(second.wb(), 0, a1).value().is_empty()) << a1;
    EXPECT_EQ(second.style_of(a1).num_fmt, "General") << a1;
    EXPECT_TRUE(second.style_of(a1).font.bold) << a1;  // the rest of the style stays
  }
}

TEST(Clear, FreedMergesRequeueBlockedSpills) {
  model::Workbook wb = model::new_workbook_model();
  model::Cell blocked = formula_cell("=SEQUENCE(3)");
  blocked.value = core::Value::error(core::CellError::Spill);
  put(wb, 0, "A1", blocked);
  put(wb, 0, "E9", blocked);  // beyond the corner of the cleared part
  put(wb, 0, "B2", number(1));
  model::make_sheet_mut(wb.sheets[0]).merges = {rr("B2:C3")};
  Edit e(wb);
  clear(e, "formats", {rr("B2:C3")});
  EXPECT_TRUE(e.wb().sheets[0]->merges.empty());
  EXPECT_EQ(e.ctx.changed, (std::vector<model::CellKey>{{0, 1, 1}, {0, 0, 0}}));
}

TEST(Clear, RetainRangesOutside) {
  std::vector<core::RangeRef> ranges{rr("A1:B2"), rr("C3:F4"), rr("D4"), rr("A1:Z1")};
  EXPECT_TRUE(engine::retain_ranges_outside(ranges, rr("A1:E5")));
  EXPECT_EQ(ranges, (std::vector<core::RangeRef>{rr("C3:F4"), rr("A1:Z1")}));
  EXPECT_FALSE(engine::retain_ranges_outside(ranges, rr("A1:E5")));
}

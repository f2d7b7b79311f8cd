// Rows inserted at many points in one pass leave the workbook exactly as the
// same insertions made one at a time, the bottom-most first: cells, formulas
// on every sheet, array areas, names, rules, tables, merges, notes, links,
// drawing anchors, row settings, freeze panes and print settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cell_fixture.h"
#include "core/line_insertions.h"
#include "docjson/workbook_text.h"
#include "engine/cmd/sheet/line_edits.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/drawing.h"
#include "model/pivot.h"
#include "model/rules.h"
#include "model/sheet_geometry.h"
#include "model/table.h"

using namespace testcells;

namespace {

// Adding below(7) to this reaches exactly the last seven rows of the sheet, so seven or more rows
// inserted above push all of that content off.
constexpr uint32_t kNearEnd = core::kLastRow - 6;  // content the insertions push off the sheet

// One seeded stream drives the whole workbook and the points after it, so adding, removing or
// reordering a draw changes everything generated later for that seed. The standard fixes the
// output of mt19937 but not that of uniform_int_distribution, so a seed number may give another
// workbook with another standard library.
class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  // The distribution's upper bound is inclusive, hence n - 1. n must be at least 1, since 0 would
  // wrap to the largest uint32_t.
  uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }
  bool chance(uint32_t percent) { return below(100) < percent; }
  // A row of the busy top of the sheet, now and then one near its end.
  uint32_t row() { return chance(8) ? kNearEnd + below(7) : below(120); }
  // Rows are counted from zero in the model and from one in text, so row 0 becomes "1".
  std::string a1_row() { return std::to_string(row() + 1); }
  // Draws two rows and puts the smaller first, so the text reads top to bottom. Rows 9 and 4 with
  // columns A and C give "A5:C10"; two equal draws give a span one row high.
  std::string span(std::string_view col_a, std::string_view col_b) {
    uint32_t r1 = row(), r2 = row();
    if (r1 > r2) std::swap(r1, r2);
    return std::string(col_a) + std::to_string(r1 + 1) + ":" + std::string(col_b) + std::to_string(r2 + 1);
  }
  core::RangeRef range(std::string_view col_a, std::string_view col_b) { return rr(span(col_a, col_b)); }

  // Each case is a reference shape that moves in its own way when rows are inserted: relative,
  // absolute, block, whole rows, whole columns, and blocks tied to the first or last row.
  std::string formula() {
    switch (below(9)) {
      case 0:
        return "=A" + a1_row() + "+1";
      case 1:
        return "=$B$" + a1_row() + "*2";
      case 2:
        return "=SUM(" + span("A", "C") + ")";
      // A whole-row reference such as "=SUM(3:8)", which has no column letters to carry the row
      // numbers.
      case 3: {
        uint32_t r1 = row(), r2 = row();
        if (r1 > r2) std::swap(r1, r2);
        return "=SUM(" + std::to_string(r1 + 1) + ":" + std::to_string(r2 + 1) + ")";
      }
      // A:B has no row number to shift, and the other reference names Sheet2, the sheet that gets
      // no rows.
      case 4:
        return "=SUM(A:B)+Sheet2!A" + a1_row();
      // The block already ends on the sheet's last row, so its start can move down while its end
      // has nowhere to go.
      case 5:
        return "=SUM(B" + a1_row() + ":B1048576)";
      case 6:
        return "=COUNT($A$1:A" + a1_row() + ")";
      // ROWS depends only on the height of the span, so a point that falls inside the span changes
      // the result as well as the text.
      case 7:
        return "=ROWS(" + span("D", "D") + ")";
      default:
        // C++ leaves open which of the two a1_row() calls runs first, so compilers may swap the
        // two rows. Both ways of inserting start from the same finished workbook, so the
        // comparison doesn't depend on it.
        return "=IF(A" + a1_row() + ">0,C" + a1_row() + ",0)";
    }
  }

 private:
  std::mt19937 rng_;
};

model::TableColumn column_named(std::string name) {
  model::TableColumn c;
  c.name = std::move(name);
  return c;
}

// Sheet1 changes; Sheet2 refers to it.
model::Workbook random_book(Generator& g) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot(model::sheet_new("Sheet2")));
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  // The style is interned once, and its id is then shared by cells and row settings.
  const uint32_t bold = intern(wb, [] {
    model::Style st = model::style_default();
    st.font.bold = true;
    return st;
  }());

  // Draws may hit the same cell again, in which case the later one replaces the earlier, so the
  // sheet ends up with at most 400 of these cells, in columns A to F.
  for (int i = 0; i < 400; ++i) {
    const uint32_t r = g.row(), c = g.below(6);
    if (g.chance(35))
      model::sheet_set_cell(s, r, c, formula_cell(g.formula(), g.chance(20) ? bold : 0));
    else
      model::sheet_set_cell(s, r, c, number(double(g.below(1000)), g.chance(20) ? bold : 0));
  }
  {  // A two-by-two array formula.
    const uint32_t r = g.below(100);
    model::Formula f = model::formula_from_text("=A" + std::to_string(r + 1) + ":B" + std::to_string(r + 2));
    f.set_array(core::RangeRef{{r, 8}, {r + 1, 9}});
    model::sheet_set_cell(s, r, 8, model::Cell{core::Value(), model::make_formula(f), 0});
  }
  model::Sheet& other = model::make_sheet_mut(wb.sheets[1]);
  // These formulas sit on a sheet that gets no rows, so they come out right only if the insertion
  // also rewrites references held on other sheets.
  for (uint32_t r = 0; r < 40; ++r) {
    model::sheet_set_cell(other, r, 0, formula_cell("=Sheet1!A" + g.a1_row() + "*2"));
    model::sheet_set_cell(other, r, 1, formula_cell("=SUM(Sheet1!" + g.span("A", "B") + ")"));
  }

  std::vector<model::DefinedName>& names = wb.names.mut();
  // The dollar sign goes with the column alone, as in "Sheet1!$A5:$C10", so the rows of these
  // names are relative.
  for (int i = 0; i < 6; ++i)
    names.push_back({"N" + std::to_string(i), std::nullopt, "Sheet1!" + g.span("$A", "$C"), "", false});
  // Unlike the names above, this one is scoped to a sheet, by its index 0, and its row is
  // absolute.
  names.push_back({"Local", size_t(0), "Sheet1!$D$" + g.a1_row(), "", false});

  for (int i = 0; i < 5; ++i) {
    // The rule's formula is written for the top row of this first range, with a second range in
    // column E. The range, the relative A reference and the absolute C reference can each move by
    // a different amount.
    const core::RangeRef r = g.range("A", "B");
    s.cond_formats.push_back(model::CondFormat{
        {r, g.range("E", "E")},
        {model::CfRule::Expression{"A" + std::to_string(r.start.row + 1) + ">$C$" + g.a1_row(),
                                   model::style_default()}},
        uint32_t(i),
        false});
  }
  for (int i = 0; i < 3; ++i) {
    model::Validation v;
    v.ranges = {g.range("C", "C")};
    v.kind = model::ValidationKind::List;
    // The start row is not sorted against the fixed end of 130 to 132, so a draw near the sheet's
    // end gives a reference whose first row lies below its last.
    v.f1 = "$D$" + g.a1_row() + ":$D$" + std::to_string(130 + i);
    s.validations.push_back(std::move(v));
  }
  for (uint32_t i = 0; i < 3; ++i) {  // tables side by side, never overlapping
    model::Table t;
    t.id = i + 1;
    t.name = "T" + std::to_string(i);
    // Tables start at columns 10, 14 and 18 and are three wide, which leaves a free column between
    // neighbours. The height is 2 to 21 rows, so there is a header and at least one row under it.
    const uint32_t top = g.below(100), col = 10 + 4 * i;
    t.range = core::RangeRef{{top, col}, {top + 1 + g.below(20), col + 2}};
    t.header_row = true;
    t.columns = {column_named("a"), column_named("b"), column_named("c")};
    s.tables.push_back(std::move(t));
  }
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t top = g.row();
    // A merge is two rows high, so a top on the last row would reach past the sheet and is passed
    // over.
    if (top < core::kLastRow)
      s.merges.push_back(core::RangeRef{{top, 24 + 2 * (i % 4)}, {top + 1, 25 + 2 * (i % 4)}});
  }
  // Notes and links are keyed by cell, so a repeated row replaces the earlier entry and fewer than
  // ten may remain. A link also has a row in its target text, besides the one in its key.
  for (int i = 0; i < 10; ++i) {
    s.comments[core::CellRef{g.row(), 2}] =
        model::Comment{"ann", "note " + std::to_string(i), {}, false, false, false, {}};
    s.hyperlinks[core::CellRef{g.row(), 3}] = model::Hyperlink{"Sheet1!A" + g.a1_row(), std::nullopt, false};
  }
  for (uint32_t i = 0; i < 6; ++i) {
    model::Image image;
    image.id = i + 1;
    // Heights run from 10 to 209, so many pictures cover several rows and a point can fall inside
    // one. The anchor mode is drawn from three values, as it may decide whether a picture moves or
    // stretches.
    image.anchor =
        model::Anchor{{g.below(110), 1 + i},    float(g.below(10)),           float(g.below(15)), 80,
                      float(10 + g.below(200)), model::AnchorMode(g.below(3))};
    s.images.push_back(std::move(image));
  }
  for (int i = 0; i < 30; ++i) {
    model::LineInfo info;
    // In the other 40 percent of cases the size keeps its default, so rows both with and without a
    // height of their own are covered.
    if (g.chance(60)) info.size = float(12 + g.below(30));
    info.hidden = g.chance(15);
    info.outline = uint8_t(g.below(3));
    info.style = g.chance(30) ? std::optional<uint32_t>(bold) : std::nullopt;
    info.custom = g.chance(50);
    s.rows.mut().set(g.row(), info);
  }
  model::Sparkline sparkline;
  sparkline.cell = {g.row(), 40};
  sparkline.source = "Sheet1!" + g.span("A", "A");
  s.sparklines.push_back(sparkline);
  model::PivotTable pivot;
  pivot.name = "P";
  pivot.source = "Sheet1!" + g.span("A", "C");
  pivot.anchor = {g.row(), 44};
  // The pivot's last range is a single row starting at its anchor, so the two have to move
  // together.
  pivot.last_range = core::RangeRef{pivot.anchor, {pivot.anchor.row, 46}};
  s.pivots.push_back(pivot);
  s.autofilter = model::AutoFilter{g.range("AA", "AC"), {}};
  // The row part may be 0, which leaves a freeze setting with a column but no frozen row.
  s.freeze = std::pair<uint32_t, uint32_t>{g.below(30), 1};
  s.print.print_area = g.range("A", "H");
  // The three draws fall in separate bands, so the breaks are in rising order. The last lies three
  // rows above the sheet's end, and four rows inserted above it push it off.
  s.print.row_breaks = {g.below(60), 60 + g.below(60), kNearEnd + 3};
  // The start is 0 to 4 and the end 5 to 9, so the title rows are never reversed, and a point can
  // land between them.
  s.print.title_rows = std::pair<uint32_t, uint32_t>{g.below(5), 5 + g.below(5)};

  // The chart lives on Sheet2 but reads Sheet1, so its series references must follow rows inserted
  // on a sheet other than its own.
  model::Chart chart;
  model::Series series;
  series.values = "Sheet1!" + g.span("$C", "$C");
  series.categories = "Sheet1!" + g.span("$A", "$A");
  chart.series.push_back(series);
  other.charts.push_back(chart);
  // The expression mixes a Sheet1 reference with the rule's own A1 on Sheet2; only the first
  // refers to the sheet that changes.
  other.cond_formats.push_back(
      model::CondFormat{{rr("A1:A3")},
                        {model::CfRule::Expression{"Sheet1!A" + g.a1_row() + ">A1", model::style_default()}},
                        0,
                        false});
  return wb;
}

// Returns 1 to 30 points, unsorted and possibly repeated, which leaves the sorting and merging to
// core::LineInsertions. Each adds 1 to 3 rows, so a pass inserts at most 90.
std::vector<core::LineInsertion> random_points(Generator& g) {
  std::vector<core::LineInsertion> points;
  const uint32_t n = 1 + g.below(30);
  for (uint32_t i = 0; i < n; ++i) {
    // Row 0 and the sheet's last rows get a share of their own, as they would seldom or never come
    // up otherwise. The plain range of 125 goes a little past the 120 busy rows, so some points
    // fall below them.
    const uint32_t at = g.chance(5) ? 0 : g.chance(5) ? kNearEnd + g.below(7) : g.below(125);
    points.push_back({at, 1 + g.below(3)});
  }
  return points;
}

// A failed write becomes a fixed text, so the comparison reports a difference when only one of the
// two workbooks can't be written.
std::string document_of(const model::Workbook& wb) {
  core::Result<std::string> text = docjson::workbook_document(wb);
  return text ? std::move(text).value() : "(unwritable)";
}

// The first line where two texts differ, with the lines before it; empty
// when they are equal.
std::string first_difference(const std::string& a, const std::string& b) {
  if (a == b) return {};
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  // Both texts agree before i, so stepping back through a alone finds the start for both. The walk
  // stops at the sixth line break before the difference, or at the start of the text.
  size_t from = i;
  for (int lines = 0; from > 0 && lines < 6; --from)
    if (a[from - 1] == '\n') ++lines;
  // When the difference is at the very end of the shorter text, find returns npos and the excerpt
  // runs to that text's end. from never exceeds i, so substr stays within both texts.
  auto upto_line_end = [&](const std::string& t) {
    const size_t end = t.find('\n', i);
    return t.substr(from, (end == std::string::npos ? t.size() : end) - from);
  };
  return "batch:\n" + upto_line_end(a) + "\none at a time:\n" + upto_line_end(b);
}

// The maps are compared with EXPECT_TRUE, which prints no contents; this lists the cells they
// hold, in key order, for the failure message.
template <typename Value>
std::string keys_text(const std::map<core::CellRef, Value>& map) {
  std::string out;
  for (const auto& [cell, value] : map) out += core::cell_ref_text(cell) + " ";
  return out;
}

// Compares the sheet's parts one by one so that a failure names the part. Cells and charts are not
// among them; the caller compares the documents' text as well.
void expect_same_sheet(const model::Sheet& batch, const model::Sheet& single, const std::string& where) {
  EXPECT_EQ(batch.merges, single.merges) << where;
  EXPECT_EQ(batch.cond_formats, single.cond_formats) << where;
  EXPECT_EQ(batch.validations, single.validations) << where;
  EXPECT_EQ(batch.tables, single.tables) << where;
  EXPECT_EQ(batch.autofilter, single.autofilter) << where;
  EXPECT_TRUE(batch.comments == single.comments)
      << where << ": " << keys_text(batch.comments.get()) << "/ " << keys_text(single.comments.get());
  EXPECT_TRUE(batch.hyperlinks == single.hyperlinks)
      << where << ": " << keys_text(batch.hyperlinks.get()) << "/ " << keys_text(single.hyperlinks.get());
  EXPECT_EQ(batch.sparklines, single.sparklines) << where;
  EXPECT_TRUE(*batch.rows == *single.rows) << where;
  EXPECT_EQ(batch.freeze, single.freeze) << where;
  EXPECT_EQ(batch.print, single.print) << where;
  EXPECT_EQ(batch.kept_line_changes, single.kept_line_changes) << where;
  // A differing count ends this helper, since the loop indexes both lists with one index. It does
  // not end the calling test, which checks HasFailure itself.
  ASSERT_EQ(batch.images.size(), single.images.size()) << where;
  for (size_t i = 0; i < batch.images.size(); ++i) {
    const model::Anchor& a = batch.images[i].anchor;
    const model::Anchor& b = single.images[i].anchor;
    EXPECT_EQ(a.cell, b.cell) << where << " image " << i;
    EXPECT_EQ(a.dy, b.dy) << where << " image " << i;
    EXPECT_EQ(a.height, b.height) << where << " image " << i;
  }
}

TEST(RowInsertions, ManyPointsEqualOneAtATimeFromTheBottom) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    Generator g(seed);
    // Both edits start from this one workbook, so a difference between them can come only from the
    // way the rows were inserted.
    const model::Workbook wb = random_book(g);
    const std::vector<core::LineInsertion> points = random_points(g);
    const core::LineInsertions rows(points);
    const std::string where = "seed " + std::to_string(seed);

    Edit batch(wb);
    ASSERT_TRUE(engine::insert_rows_at_body(batch.ctx, 0, rows).ok()) << where;

    Edit single(wb);
    // Points are given in the row numbers of the unchanged sheet, and working upwards keeps them
    // valid. With points at 2 and 7, inserting at 7 first leaves row 2 in place, whereas starting
    // at 2 would already have moved row 7. The condition tests i before lowering it, so the
    // unsigned index doesn't wrap.
    for (size_t i = rows.size(); i-- > 0;) {
      const core::LineInsertion p = rows.point(i);
      ASSERT_TRUE(engine::insert_lines_body(single.ctx, 0, false, p.at, p.count).ok()) << where;
    }
    // Sheet2 gets no rows but is compared too, because its references into Sheet1 have to change
    // alike.
    for (size_t sheet = 0; sheet < 2; ++sheet)
      expect_same_sheet(*batch.wb().sheets[sheet], *single.wb().sheets[sheet], where);
    EXPECT_EQ(*batch.wb().names, *single.wb().names) << where;
    EXPECT_EQ(first_difference(document_of(batch.wb()), document_of(single.wb())), "") << where;
    EXPECT_TRUE(batch.ctx.structure_changed);
    if (HasFailure()) break;  // one seed's report is enough
  }
}

// Insertions at one point add up, in whatever order they come.
TEST(RowInsertions, PointsOfOneLineAddUp) {
  // The zero count at 2 drops out, the rest are sorted, and the two entries at 7 join into one of
  // 1 + 2 = 3 rows, for a total of 3 + 2 = 5.
  const core::LineInsertions rows(std::vector<core::LineInsertion>{{7, 1}, {2, 0}, {3, 2}, {7, 2}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.point(0).at, 3u);
  EXPECT_EQ(rows.point(0).count, 2u);
  EXPECT_EQ(rows.point(1).at, 7u);
  EXPECT_EQ(rows.point(1).count, 3u);
  EXPECT_EQ(rows.total(), 5u);
  struct Case {
    uint64_t index, shift;
  };
  // A line on a point moves with it: index 3 shifts by 2 and index 7 by 2 + 3 = 5, while 2 and 6
  // are just above the next point and don't get its rows.
  for (const Case& c : {Case{0, 0}, Case{2, 0}, Case{3, 2}, Case{6, 2}, Case{7, 5}, Case{1u << 20, 5}})
    EXPECT_EQ(rows.shift_of(c.index), c.shift) << c.index;
  EXPECT_TRUE(core::LineInsertions(std::vector<core::LineInsertion>{{4, 0}}).empty());
}

// The cells, a formula and a name at a glance, for the reader of a failure above.
TEST(RowInsertions, CellsFormulasAndNamesMoveDownByTheRowsAboveThem) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", number(1));
  put(wb, 0, "A2", number(2));
  put(wb, 0, "A5", number(5));
  put(wb, 0, "B1", formula_cell("=SUM(A1:A5)+A5"));
  put(wb, 0, "A1048575", number(9));  // pushed off the sheet
  put(wb, 0, "C1", formula_cell("=A1048575"));
  wb.names.mut().push_back({"Data", std::nullopt, "Sheet1!$A$2:$A$5", "", false});
  Edit e(wb);
  // The points come out of order on purpose. A2, index 1, moves by 2 to A4, and A5, index 4, by 2
  // + 1 to A8.
  const core::LineInsertions rows(std::vector<core::LineInsertion>{{4, 1}, {1, 2}});
  ASSERT_TRUE(engine::insert_rows_at_body(e.ctx, 0, rows).ok());
  const model::Workbook& after = e.wb();
  EXPECT_EQ(get(after, 0, "A1").value().as_number(), 1);
  EXPECT_EQ(get(after, 0, "A4").value().as_number(), 2);
  EXPECT_EQ(get(after, 0, "A8").value().as_number(), 5);
  EXPECT_EQ(formula_text(after, 0, "B1"), "SUM(A1:A8)+A8");
  // Row 1048575 would move by three, past the last row 1048576, so its cell is dropped and the
  // reference to it becomes an error.
  EXPECT_EQ(formula_text(after, 0, "C1"), "#REF!");
  EXPECT_EQ((*after.names)[0].formula, "Sheet1!$A$4:$A$8");
  // Six cells were put in and the one near the end is gone, leaving A1, A4, A8, B1 and C1.
  EXPECT_EQ(after.sheets[0]->cells.len(), 5u);
}

}  // namespace

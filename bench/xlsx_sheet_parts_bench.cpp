// The part writers hung off a worksheet: comments, threaded comments and
// their notes drawing for 10,000 notes (a tenth of them threaded with two
// replies), a drawing of 2,000 shapes with text and 500 ink strokes of 200
// points, and 1,000 tables of 10 columns with filters and totals.

#include <benchmark/benchmark.h>

#include <string>

#include "model/comments.h"
#include "model/sheet.h"
#include "model/workbook.h"
#include "xlsx/comments_writer.h"
#include "xlsx/drawing_parts.h"
#include "xlsx/save_package.h"
#include "xlsx/table_writer.h"

namespace {

// Builds three workbooks of one sheet each and times the matching part writer on them. A workbook
// is made by the first call of its function, ahead of the timing loop, and then shared as const,
// so the loops measure writing alone. one_sheet drops whatever sheets a new workbook brings, which
// puts the given sheet at index 0, the index the benchmarks pass. A pass starts with its own
// package and relationship list, so its parts don't pile up on those of the pass before.
model::Workbook one_sheet(model::Sheet sheet) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  wb.sheets.emplace_back(std::move(sheet));
  return wb;
}

const model::Workbook& commented() {
  static const model::Workbook wb = [] {
    model::Sheet sheet = model::sheet_new("Notes");
    for (uint32_t i = 0; i < 10'000; ++i) {
      model::Comment c;
      c.author = "Author " + std::to_string(i % 50);
      // The < and & cannot stand in XML text unescaped, so these notes are not a plain copy for a
      // writer.
      c.text = "Note text number " + std::to_string(i) + " with <markup> & more";
      if (i % 10 == 0) {
        c.threaded = true;
        c.replies = {{"Reply author", "first reply"}, {"Author 1", "second reply"}};
        c.dates = {"2024-03-01T10:20:30Z", "2024-03-02T10:20:30Z", "2024-03-03T10:20:30Z"};
      }
      // Ten comments to a row keep the keys distinct: i = 1234 goes to {123, 4}. The threaded
      // ones, with i divisible by 10, all land in column 0.
      sheet.comments[core::CellRef{i / 10, i % 10}] = std::move(c);
    }
    return one_sheet(std::move(sheet));
  }();
  return wb;
}

const model::Workbook& drawn() {
  static const model::Workbook wb = [] {
    model::Sheet sheet = model::sheet_new("Shapes");
    for (uint32_t i = 0; i < 2'000; ++i) {
      model::Shape s;
      s.kind = model::ShapeKind(i % 7);
      s.anchor.cell = core::CellRef{i * 3, i % 20};
      s.anchor.width = 120;
      s.anchor.height = 40;
      s.fill = model::Color::from_theme(uint8_t(4 + i % 6), -250);
      s.text = "Shape " + std::to_string(i) + "\nsecond line";
      s.format.font_size = 11;
      sheet.shapes.push_back(std::move(s));
    }
    for (uint32_t i = 0; i < 500; ++i) {
      model::Shape ink;
      ink.kind = model::ShapeKind::Ink;
      // Column 30 lies clear of the anchor cells of the shapes above, which use columns 0 to 19.
      ink.anchor.cell = core::CellRef{i, 30};
      ink.anchor.width = 200;
      ink.anchor.height = 100;
      ink.line = model::Color::from_rgb(0x2040FF);
      for (int p = 0; p < 200; ++p) {
        // An ink stroke keeps its points in text, as x,y pairs split by semicolons: it starts
        // 0,0.5;1,7.5 and has 15,5.5 where p * 7 = 105 wraps at 100.
        ink.text += (p ? ";" : "") + std::to_string(p) + "," + std::to_string((p * 7) % 100) + ".5";
      }
      sheet.shapes.push_back(std::move(ink));
    }
    return one_sheet(std::move(sheet));
  }();
  return wb;
}

const model::Workbook& tabled() {
  static const model::Workbook wb = [] {
    model::Sheet sheet = model::sheet_new("Tables");
    for (uint32_t i = 0; i < 1'000; ++i) {
      model::Table t;
      // 334 of the 1,000 tables share the name Sales and the rest have a space in theirs, so the
      // writer is given both repeated names and names of two words.
      t.name = i % 3 == 0 ? "Sales" : "Data " + std::to_string(i);
      // Sixteen rows, then a gap of four: table 2 takes rows 40 to 55, so no tables overlap.
      t.range = core::RangeRef{{i * 20, 0}, {i * 20 + 15, 9}};
      t.header_row = true;
      t.totals_row = true;
      t.filter_button = true;
      for (int c = 0; c < 10; ++c) {
        model::TableColumn col;
        // Column 3 has an empty title, and columns 8 and 9 repeat the titles of 0 and 1.
        col.name = c == 3 ? "" : "Column title " + std::to_string(c % 8);
        col.totals = model::TotalsFunction(c % 9);
        t.columns.push_back(std::move(col));
      }
      t.filter = {{1, model::FilterCriterion{model::FilterCriterion::Values{{"a", "b"}, false}}}};
      sheet.tables.push_back(std::move(t));
    }
    return one_sheet(std::move(sheet));
  }();
  return wb;
}

void BM_WriteCommentParts(benchmark::State& state) {
  const model::Workbook& wb = commented();
  for (auto _ : state) {
    xlsx::PackageWriter package;
    package::RelationshipList rels;
    benchmark::DoNotOptimize(xlsx::write_comment_parts(wb, 0, package, rels));
  }
  state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_WriteCommentParts)->Unit(benchmark::kMillisecond);

void BM_WriteDrawingParts(benchmark::State& state) {
  const model::Workbook& wb = drawn();
  for (auto _ : state) {
    xlsx::PackageWriter package;
    package::RelationshipList rels;
    benchmark::DoNotOptimize(xlsx::write_drawing_parts(wb, 0, package, rels));
  }
  // 2,000 shapes plus 500 ink strokes; change it together with the loops in drawn().
  state.SetItemsProcessed(state.iterations() * 2'500);
}
BENCHMARK(BM_WriteDrawingParts)->Unit(benchmark::kMillisecond);

void BM_WriteTableParts(benchmark::State& state) {
  const model::Workbook& wb = tabled();
  for (auto _ : state) {
    xlsx::PackageWriter package;
    package::RelationshipList rels;
    benchmark::DoNotOptimize(xlsx::write_table_parts(wb, 0, package, rels));
  }
  state.SetItemsProcessed(state.iterations() * 1'000);
}
BENCHMARK(BM_WriteTableParts)->Unit(benchmark::kMillisecond);

}  // namespace

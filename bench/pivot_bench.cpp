// PivotTable reports: reading the source, computing the report, writing it
// into the sheet, the running-total and rank views, and a calculated field.
//
// Input: a sheet "Data" of N rows x 6 columns: Customer (1,000 texts), Kind
// (10 texts), Month (12 texts), Amount and Cost (numbers), Note (text). The
// report has rows Customer and Kind, columns Month, and Sum and Average of
// Amount, written to a second sheet. Sizes 100,000 and 1,000,000 rows.
//
// Running total and rank: one row field of 200,000 distinct items.
// Calculated field: =Amount-Cost over a report of 10,000 x 10 cells
// (110,000 value cells with the totals).
// Collapsing a field: the labels of 10,000, 40,000 and 150,000 items merged
// into the field's collapsed list, then taken out again, beside the merge
// that searched the list for every label (kept here as the baseline).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ascii_case.h"
#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "pivot/collapsed_labels.h"
#include "pivot/compute.h"
#include "pivot/pivot_items.h"
#include "pivot/refresh.h"
#include "pivot/source_read.h"

namespace {

model::PivotField axis(const char* name) {
  model::PivotField f;
  f.source_col = name;
  return f;
}

model::PivotValue value(const char* field, model::AggFunc func, const char* name,
                        model::ShowAs show = model::ShowAs::Normal) {
  model::PivotValue v;
  v.source_col = field;
  v.func = func;
  v.name = name;
  v.show_as = show;
  return v;
}

// Data rows built from per-column generators of row index r.
template <typename Fill>
model::Workbook data_workbook(uint32_t rows, const std::vector<const char*>& headers, Fill fill) {
  model::Workbook wb = model::new_workbook_model();
  model::make_sheet_mut(wb.sheets[0]).name = "Data";
  // Sheet 1 is the report's place: BM_PivotRefresh adds its pivot there and refreshes by that
  // index, so the order of the two sheets matters.
  wb.sheets.emplace_back(model::sheet_new("Report"));
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t c = 0; c < headers.size(); ++c)
    model::set_cell_value(sheet, 0, c, core::Value::text(headers[c]));
  // Row 0 holds the headers, so fill sees rows 1 to `rows`. In A1 terms the data ends at row rows
  // + 1, which is why the source ranges below add one.
  for (uint32_t r = 1; r <= rows; ++r) fill(sheet, r);
  return wb;
}

// Keeps one workbook per size for the whole run, since filling a million rows would dwarf what is
// measured. The reference points into the vector and holds until a call with a new size grows it,
// so each benchmark asks for its workbook again instead of keeping one.
const model::Workbook& sales_workbook(uint32_t rows) {
  static std::vector<std::pair<uint32_t, model::Workbook>> made;
  for (auto& [n, wb] : made)
    if (n == rows) return wb;
  // The texts are made once up front, so filling the rows formats no strings.
  std::vector<core::Value> customers, kinds, months;
  for (int i = 0; i < 1000; ++i) customers.push_back(core::Value::text("Customer " + std::to_string(i)));
  for (int i = 0; i < 10; ++i) kinds.push_back(core::Value::text("Kind " + std::to_string(i)));
  for (int i = 0; i < 12; ++i) months.push_back(core::Value::text("Month " + std::to_string(i + 1)));
  const core::Value note = core::Value::text("note");
  made.emplace_back(rows,
                    data_workbook(rows, {"Customer", "Kind", "Month", "Amount", "Cost", "Note"},
                                  [&](model::Sheet& s, uint32_t r) {
                                    // A fixed multiplier scatters the rows the same way in every
                                    // run; the 64-bit product keeps the high bits that the shifts
                                    // below use. Row 1 gives h = 2654435761: Customer 761, Kind 2,
                                    // Month 12 (index 11), Amount 30, Cost 19. As 761 shares no
                                    // factor with 1,000, any 1,000 consecutive rows name each
                                    // customer exactly once.
                                    const uint64_t h = uint64_t(r) * 2654435761u;
                                    model::set_cell_value(s, r, 0, customers[h % 1000]);
                                    model::set_cell_value(s, r, 1, kinds[(h >> 10) % 10]);
                                    model::set_cell_value(s, r, 2, months[(h >> 20) % 12]);
                                    model::set_cell_value(s, r, 3, core::Value::number(double(h % 997)));
                                    model::set_cell_value(s, r, 4, core::Value::number(double(h % 101)));
                                    model::set_cell_value(s, r, 5, note);
                                  }));
  return made.back().second;
}

model::PivotTable sales_pivot(uint32_t rows) {
  model::PivotTable p = model::pivot_table_default();
  // The range takes in the header row, whose texts the fields below are matched to: 100,000 rows
  // give "Data!A1:F100001".
  p.source = "Data!A1:F" + std::to_string(rows + 1);
  p.anchor = {2, 0};
  p.rows = {axis("Customer"), axis("Kind")};
  p.columns = {axis("Month")};
  p.values = {value("Amount", model::AggFunc::Sum, "Sum of Amount"),
              value("Amount", model::AggFunc::Average, "Average of Amount")};
  return p;
}

void BM_PivotSourceRead(benchmark::State& state) {
  const uint32_t rows = uint32_t(state.range(0));
  const model::Workbook& wb = sales_workbook(rows);
  const std::string text = "Data!A1:F" + std::to_string(rows + 1);
  for (auto _ : state) {
    core::Result<pivot::PivotSource> source = pivot::pivot_build_source(wb, text, 0);
    benchmark::DoNotOptimize(source);
  }
  // The rate counts data rows, without the header, so the two sizes can be compared directly.
  state.SetItemsProcessed(int64_t(state.iterations()) * rows);
}
BENCHMARK(BM_PivotSourceRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PivotCompute(benchmark::State& state) {
  const uint32_t rows = uint32_t(state.range(0));
  const model::Workbook& wb = sales_workbook(rows);
  const model::PivotTable p = sales_pivot(rows);
  // Read once before the loop, so that only computing the report is timed; BM_PivotSourceRead
  // times the reading and BM_PivotRefresh the whole path.
  const pivot::PivotSource source = *pivot::pivot_build_source(wb, p.source, 0);
  for (auto _ : state) {
    core::Result<pivot::PivotReport> report = pivot::pivot_compute_report_from(wb, p, source);
    if (!report) state.SkipWithError(report.error().c_str());
    benchmark::DoNotOptimize(report);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * rows);
}
BENCHMARK(BM_PivotCompute)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Read, compute, lay out and write, as pivot.refresh does.
void BM_PivotRefresh(benchmark::State& state) {
  const uint32_t rows = uint32_t(state.range(0));
  // The pivot is added to a copy, because sales_workbook returns the kept workbook that the other
  // benchmarks read too.
  model::Workbook base = sales_workbook(rows);
  model::make_sheet_mut(base.sheets[1]).pivots.push_back(sales_pivot(rows));
  for (auto _ : state) {
    // Starting each iteration from `base` means that the report is written to a sheet without an
    // earlier report. Otherwise the second and later iterations would measure replacing one.
    model::Workbook work = base;  // shares the sheets, as an edit's working copy does
    // Refreshes pivot 0 of sheet 1, the one pushed above.
    core::Result<core::RangeRef> rect = pivot::pivot_refresh(work, 1, 0, true);
    if (!rect) state.SkipWithError(rect.error().c_str());
    benchmark::DoNotOptimize(rect);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * rows);
}
BENCHMARK(BM_PivotRefresh)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PivotRunningTotalAndRank(benchmark::State& state) {
  constexpr uint32_t kItems = 200000;
  // Static, so that the workbook is built once even when the library calls this function several
  // times to settle the iteration count.
  static const model::Workbook wb =
      data_workbook(kItems, {"Item", "Amount"}, [](model::Sheet& s, uint32_t r) {
        // One row per item, so the report has 200,000 rows and each item's sum is a single amount.
        model::set_cell_value(s, r, 0, core::Value::text("Item " + std::to_string(r)));
        // The amounts take at most 1,000 values over 200,000 items, so the ranking meets many
        // ties.
        model::set_cell_value(s, r, 1, core::Value::number(double((uint64_t(r) * 2654435761u) % 1000)));
      });
  model::PivotTable p = model::pivot_table_default();
  p.source = "Data!A1:B" + std::to_string(kItems + 1);
  p.rows = {axis("Item")};
  p.values = {value("Amount", model::AggFunc::Sum, "Running", model::ShowAs::RunningTotal),
              value("Amount", model::AggFunc::Sum, "Rank", model::ShowAs::Rank)};
  for (auto _ : state) {
    // Unlike pivot_compute_report_from, this call is handed no source, so the reading it needs is
    // part of the time.
    core::Result<pivot::PivotReport> report = pivot::pivot_compute_report(wb, p, 0);
    if (!report) state.SkipWithError(report.error().c_str());
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_PivotRunningTotalAndRank)->Unit(benchmark::kMillisecond);

void BM_PivotFieldItems(benchmark::State& state) {
  // The size must agree with the range in the next line: 1,000,000 data rows and the header end at
  // row 1,000,001.
  const model::Workbook& wb = sales_workbook(1000000);
  const pivot::PivotSource source = *pivot::pivot_build_source(wb, "Data!A1:F1000001", 0);
  for (auto _ : state) {
    // Field 0 is Customer: a million rows hold 1,000 distinct texts, each 1,000 times, so nearly
    // all the rows are repeats.
    std::vector<std::string> items = pivot::pivot_field_items(wb, source, 0, model::DateGroup::None, 100000);
    benchmark::DoNotOptimize(items);
  }
}
BENCHMARK(BM_PivotFieldItems)->Unit(benchmark::kMillisecond);

void BM_PivotCalculatedField(benchmark::State& state) {
  constexpr uint32_t kRows = 200000;
  static const model::Workbook wb =
      data_workbook(kRows, {"Item", "Group", "Amount", "Cost"}, [](model::Sheet& s, uint32_t r) {
        // Row 1 gives Item 5761, Group 3, Amount 761 and Cost 54, a margin of 707. As 5761 shares
        // no factor with 10,000, the 200,000 rows name each of the 10,000 items exactly 20 times.
        const uint64_t h = uint64_t(r) * 2654435761u;
        model::set_cell_value(s, r, 0, core::Value::text("Item " + std::to_string(h % 10000)));
        model::set_cell_value(s, r, 1, core::Value::text("Group " + std::to_string((h >> 16) % 10)));
        model::set_cell_value(s, r, 2, core::Value::number(double(h % 1000)));
        model::set_cell_value(s, r, 3, core::Value::number(double(h % 77)));
      });
  model::PivotTable p = model::pivot_table_default();
  p.source = "Data!A1:D" + std::to_string(kRows + 1);
  p.rows = {axis("Item")};
  p.columns = {axis("Group")};
  // "Margin" is no column of the sheet: the value field below finds it by this name, and the
  // formula names the source columns by their headers.
  p.calculated_fields = {{"Margin", "=Amount-Cost"}};
  p.values = {value("Margin", model::AggFunc::Sum, "Sum of Margin")};
  const pivot::PivotSource source = *pivot::pivot_build_source(wb, p.source, 0);
  for (auto _ : state) {
    core::Result<pivot::PivotReport> report = pivot::pivot_compute_report_from(wb, p, source);
    if (!report) state.SkipWithError(report.error().c_str());
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_PivotCalculatedField)->Unit(benchmark::kMillisecond);

// The labels are all distinct, also when case is ignored, so neither merge below drops one as a
// duplicate and both handle the full count.
std::vector<std::string> item_labels(size_t count) {
  std::vector<std::string> labels;
  labels.reserve(count);
  for (size_t i = 0; i < count; ++i) labels.push_back("Customer " + std::to_string(i));
  return labels;
}

void BM_PivotCollapseField(benchmark::State& state) {
  const std::vector<std::string> labels = item_labels(size_t(state.range(0)));
  for (auto _ : state) {
    // The list starts empty in each iteration, so all the labels are new when added and all are
    // present when taken out.
    std::vector<std::string> collapsed;
    pivot::add_collapsed_labels(collapsed, labels);
    pivot::remove_collapsed_labels(collapsed, labels);
    benchmark::DoNotOptimize(collapsed);
  }
  // Counted in labels, so the three sizes show how the cost grows: a merge in linear time keeps
  // about the same rate, while the search below loses speed as the list gets longer.
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PivotCollapseField)->Arg(10000)->Arg(40000)->Arg(150000)->Unit(benchmark::kMillisecond);

// The merge as it was: every label searched for along the list.
bool listed_by_search(const std::vector<std::string>& list, std::string_view label) {
  // Ignores ASCII case, so "customer 5" counts as listed when "Customer 5" is. A label that is not
  // there costs a comparison with every entry.
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& entry) { return core::eq_ignore_ascii_case(entry, label); });
}

void BM_PivotCollapseFieldBySearch(benchmark::State& state) {
  const std::vector<std::string> labels = item_labels(size_t(state.range(0)));
  for (auto _ : state) {
    std::vector<std::string> collapsed;
    // Label i is compared with the i entries already in the list, then found among `labels` after
    // i + 1 comparisons when it is removed. Both passes together make count * count comparisons:
    // 100 million for 10,000 labels and 22.5 billion for 150,000, hence the single iteration
    // below.
    for (const std::string& label : labels)
      if (!listed_by_search(collapsed, label)) collapsed.push_back(label);
    // Searches `labels` and not `collapsed`, whose entries are being moved while erase_if runs.
    std::erase_if(collapsed, [&](const std::string& c) { return listed_by_search(labels, c); });
    benchmark::DoNotOptimize(collapsed);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PivotCollapseFieldBySearch)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(150000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

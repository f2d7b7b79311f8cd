// Reports over a generated 100,000-row source checked against pandas: every
// aggregation function, the percent, running-total and rank views, the date
// groups and the item order. Skipped when python3 with pandas is missing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/ascii.h"
#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "model/tests/cell_builders.h"
#include "pivot/compute.h"
#include "pivot/field_names.h"

namespace {

constexpr int kRows = 100'000;

// The same rows twice: in the workbook for the code under test and in the CSV file for pandas.
struct Generated {
  model::Workbook workbook;
  std::filesystem::path csv;
};

// Debian's interpreter, where the python3-pandas package puts pandas.
std::string python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

bool pandas_available() {
  return std::system((python() + " -c 'import pandas' >/dev/null 2>&1").c_str()) == 0;
}

// Labels with case variants: the same item written two ways.
std::string variant(const char* stem, uint64_t k, uint64_t r) {
  // With k = 3, r = 14 gives item3 and r = 22 gives ITEM3; r = 77 is divisible by both and also
  // ends as ITEM3, since upper-casing comes last. The oracle groups by exact text, so these
  // spellings are separate items and exercise the order of labels that differ only in case.
  std::string label = stem + std::to_string(k);
  if (r % 7 == 0) label = core::ascii_to_lower(label);
  if (r % 11 == 0) label = core::ascii_to_upper(label);
  return label;
}

Generated generate(const std::filesystem::path& dir) {
  Generated out;
  out.workbook = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(out.workbook.sheets[0]);
  const uint32_t date_style = testcells::format_style(out.workbook, "yyyy-mm-dd");
  out.csv = dir / "source.csv";
  std::ofstream csv(out.csv);
  const char* headers[] = {"Big", "Mid", "Small", "Date", "X", "Y"};
  for (uint32_t c = 0; c < 6; ++c) model::set_cell_value(sheet, 0, c, core::Value::text(headers[c]));
  csv << "Big,Mid,Small,Date,X,Y\n";
  // A fixed seed gives the same data in each run, because the C++ standard fixes this generator's
  // output.
  std::mt19937_64 rng(20240613);
  for (uint32_t r = 1; r <= kRows; ++r) {
    // Six numbers are drawn for each row, used or not, so a blank X doesn't shift the values that
    // follow. The shifted copies below pick the spelling of a label from other bits than the whole
    // number that picks its item.
    const uint64_t a = rng(), b = rng(), c = rng(), d = rng(), e = rng(), f = rng();
    const std::string big = variant("Item", a % 50, a >> 20);
    const std::string mid = variant("Mid", b % 20, b >> 20);
    const std::string small = variant("S", c % 5, c >> 20);
    const double date = 36526 + double(d % 9497);  // 2000-01-01 to 2025-12-31
    model::set_cell_value(sheet, r, 0, core::Value::text(big));
    model::set_cell_value(sheet, r, 1, core::Value::text(mid));
    model::set_cell_value(sheet, r, 2, core::Value::text(small));
    // The style is needed besides the serial: pivot_build_source takes a column as dates only when
    // the cell below the header has a date format.
    model::sheet_set_cell(sheet, r, 3, model::Cell{core::Value::number(date), nullptr, date_style});
    std::string x_text;
    // About a tenth of the X cells stay blank and a fiftieth hold text. A number that leaves 1
    // when divided by 50 is no multiple of 10, so the two cases don't overlap. Count includes the
    // text but not the blanks; CountNumbers includes neither.
    if (e % 10 == 0) {
      // blank
    } else if (e % 50 == 1) {
      model::set_cell_value(sheet, r, 4, core::Value::text("n/a"));
      x_text = "n/a";
    } else {
      // The cast to a signed type comes before the subtraction, which would otherwise wrap for
      // remainders below 1000. Whole numbers from -1000 to 1000 add up exactly in a double,
      // whatever the order.
      const double x = double(int64_t((e >> 8) % 2001) - 1000);
      model::set_cell_value(sheet, r, 4, core::Value::number(x));
      x_text = std::to_string(int64_t(x));
    }
    // Y stays between 0.999 and 1.001 so that a product over 100,000 rows stays in range: even
    // 1.001 to that power is only about 1e43.
    const double y = 1.0 + (double((f >> 11) % 2001) - 1000.0) * 1e-6;
    model::set_cell_value(sheet, r, 5, core::Value::number(y));
    char y_text[40];
    // Seventeen significant digits identify a double exactly, so the text loses nothing.
    std::snprintf(y_text, sizeof y_text, "%.17g", y);
    csv << big << ',' << mid << ',' << small << ',' << date << ',' << x_text << ',' << y_text << '\n';
  }
  return out;
}

// Writes one JSON object keyed big|mid|small|metric, where an empty part means the total over that
// field: Item3||S1|sum is the Item3 row under S1, and |||sum is the grand total. X is read as text
// with keep_default_na off, so n/a stays a filled cell and a blank stays empty. Running totals
// count a missing combination as 0. A rank is one more than the number of larger siblings, so
// among 5, 5, 9 both fives rank 2.
constexpr const char* kOracle = R"PY(
import json, sys
import numpy as np
import pandas as pd

df = pd.read_csv(sys.argv[1], dtype=str, keep_default_na=False)
# Items are told apart by their exact text; the report lists them without
# regard to case, equal ones in order of first appearance.
for c in ("Big", "Mid", "Small"):
    df[c + "_k"] = df[c]
df["xn"] = pd.to_numeric(df["X"], errors="coerce")
df["yn"] = pd.to_numeric(df["Y"], errors="coerce")
df["filled"] = df["X"] != ""

def cell_values(row):
    n = row.n
    div0 = "#DIV/0!"
    return {
        "sum": float(row.sum), "count": int(row.filled), "countNumbers": int(n),
        "average": float(row.mean) if n else div0,
        "max": float(row.max) if n else 0.0, "min": float(row.min) if n else 0.0,
        "product": float(row.prod) if row.yn_n else 0.0,
        "stdDev": float(row.std1) if n >= 2 else div0, "stdDevP": float(row.std0) if n >= 1 else div0,
        "var": float(row.var1) if n >= 2 else div0, "varP": float(row.var0) if n >= 1 else div0,
    }

df["_all"] = 0
out = {}
sums = {}
row_keys = [[], ["Big_k"], ["Big_k", "Mid_k"]]
col_keys = [[], ["Small_k"]]
for rk in row_keys:
    for ck in col_keys:
        keys = rk + ck
        g = df.groupby(keys if keys else ["_all"], sort=False)
        gx = g["xn"]
        stats = pd.DataFrame({
            "sum": gx.sum(), "n": gx.count(), "mean": gx.mean(), "max": gx.max(), "min": gx.min(),
            "std1": gx.std(ddof=1), "std0": gx.std(ddof=0), "var1": gx.var(ddof=1), "var0": gx.var(ddof=0),
            "filled": g["filled"].sum(), "prod": g["yn"].prod(), "yn_n": g["yn"].count(),
        })
        for row in stats.itertuples():
            key = row.Index if isinstance(row.Index, tuple) else (row.Index,)
            if not keys:
                key = ()
            rpart = list(key[:len(rk)]) + [""] * (2 - len(rk))
            cpart = key[len(rk)] if ck else ""
            base = "|".join(rpart + [cpart])
            for name, value in cell_values(row).items():
                out[base + "|" + name] = value
            sums[(rpart[0], rpart[1], cpart)] = float(row.sum)

def in_report_order(values):
    first = {}
    for i, v in enumerate(values):
        first.setdefault(v, i)
    return sorted(first, key=lambda v: (v.lower(), first[v]))

bigs = in_report_order(list(df["Big_k"]))
position = {b: i for i, b in enumerate(bigs)}
mids_of = {}
for b, m in zip(df["Big_k"], df["Mid_k"]):
    mids_of.setdefault(b, []).append(m)
mids_of = {b: in_report_order(ms) for b, ms in mids_of.items()}

# Running totals: prefix sums over the first row field in report order.
running = {}
for (b, m, s) in sums:
    if b == "" or (m, s) in running:
        continue
    acc, run = 0.0, []
    for b2 in bigs:
        acc += sums.get((b2, m, s), 0.0)
        run.append(acc)
    running[(m, s)] = run
# Ranks: the sibling values of each parent, sorted once.
siblings = {}
for (b, m, s), v in sums.items():
    if b == "":
        continue
    siblings.setdefault(("", s) if m == "" else (b, s), []).append(v)
for k in siblings:
    siblings[k].sort()

import bisect
grand = sums[("", "", "")]
for (b, m, s), v in sums.items():
    base = f"{b}|{m}|{s}"
    col_total = sums[("", "", s)]
    row_total = sums[(b, m, "")]
    out[base + "|pctGrand"] = v / grand if grand else "#DIV/0!"
    out[base + "|pctCol"] = v / col_total if col_total else "#DIV/0!"
    out[base + "|pctRow"] = v / row_total if row_total else "#DIV/0!"
    if b == "":
        out[base + "|running"] = v
        continue
    out[base + "|running"] = running[(m, s)][position[b]]
    sib = siblings[("", s) if m == "" else (b, s)]
    out[base + "|rank"] = 1 + len(sib) - bisect.bisect_right(sib, v)

dates = pd.to_datetime(pd.to_numeric(df["Date"]), unit="D", origin="1899-12-30")
groups = {
    "years": dates.dt.year.astype(str),
    "quarters": "Qtr" + dates.dt.quarter.astype(str),
    "months": dates.dt.strftime("%b"),
    "days": dates.dt.day.astype(str) + "-" + dates.dt.strftime("%b"),
}
for name, labels in groups.items():
    for label, count in labels.value_counts().items():
        out["date|" + name + "|" + label] = int(count)
out["order|big"] = bigs
json.dump(out, open(sys.argv[2], "w"))
)PY";

model::PivotField axis_field(const char* name, model::DateGroup group = model::DateGroup::None) {
  model::PivotField f;
  f.source_col = name;
  f.date_group = group;
  return f;
}

model::PivotValue value_field(const char* field, model::AggFunc func, const char* name,
                              model::ShowAs show = model::ShowAs::Normal) {
  model::PivotValue v;
  v.source_col = field;
  v.func = func;
  v.name = name;
  v.show_as = show;
  return v;
}

std::string label_of(const core::Value& v) { return pivot::pivot_value_label(v); }

// A string in the oracle is an error such as #DIV/0! and is compared with the value's label.
// Numbers may differ by one part in 1e9, but never by less than 1e-9 is demanded: 2,000,000 allows
// 0.002, and 0.01 allows 1e-9.
void expect_matches(const core::Value& got, const nlohmann::json& want, const std::string& what) {
  if (want.is_string()) {
    EXPECT_EQ(pivot::pivot_value_label(got), want.get<std::string>()) << what;
    return;
  }
  ASSERT_TRUE(got.is_number()) << what << " got " << pivot::pivot_value_label(got);
  const double w = want.get<double>();
  EXPECT_LE(std::fabs(got.as_number() - w), 1e-9 * std::max(1.0, std::fabs(w))) << what;
}

// Data and expected results are made once and shared by the tests, which only read them. expected_
// stays null when the script fails, which SetUp reports as a failure, while missing pandas is a
// skip.
class PandasOracle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!pandas_available()) return;
    dir_ = std::filesystem::temp_directory_path() / ("pivot_oracle_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    generated_ = new Generated(generate(dir_));
    const std::filesystem::path script = dir_ / "oracle.py";
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before it runs.
    std::ofstream(script) << kOracle;
    const std::filesystem::path result = dir_ / "expected.json";
    const std::string command =
        python() + " " + script.string() + " " + generated_->csv.string() + " " + result.string();
    if (std::system(command.c_str()) != 0) return;
    expected_ = new nlohmann::json(nlohmann::json::parse(std::ifstream(result)));
  }
  static void TearDownTestSuite() {
    delete generated_;
    delete expected_;
    generated_ = nullptr;
    expected_ = nullptr;
    // Setting KEEP_ORACLE leaves the script, the CSV file and the results in place for studying a
    // mismatch. dir_ is empty when pandas was missing, and then nothing is removed.
    if (!dir_.empty() && !std::getenv("KEEP_ORACLE")) std::filesystem::remove_all(dir_);
  }
  void SetUp() override {
    if (!pandas_available()) GTEST_SKIP() << "python3 with pandas is not installed";
    ASSERT_NE(expected_, nullptr) << "the pandas script failed";
  }
  static inline std::filesystem::path dir_;
  static inline Generated* generated_ = nullptr;
  static inline nlohmann::json* expected_ = nullptr;
};

TEST_F(PandasOracle, EveryValueCellOfTwoRowFieldsAndOneColumnField) {
  using F = model::AggFunc;
  using S = model::ShowAs;
  model::PivotTable p = model::pivot_table_default();
  p.source = "A1:F100001";
  p.rows = {axis_field("Big"), axis_field("Mid")};
  p.columns = {axis_field("Small")};
  // The captions are also the last part of the oracle's keys, so a caption renamed here no longer
  // finds its expected values.
  p.values = {value_field("X", F::Sum, "sum"),
              value_field("X", F::Count, "count"),
              value_field("X", F::Average, "average"),
              value_field("X", F::Max, "max"),
              value_field("X", F::Min, "min"),
              value_field("Y", F::Product, "product"),
              value_field("X", F::CountNumbers, "countNumbers"),
              value_field("X", F::StdDev, "stdDev"),
              value_field("X", F::StdDevP, "stdDevP"),
              value_field("X", F::Var, "var"),
              value_field("X", F::VarP, "varP"),
              value_field("X", F::Sum, "pctGrand", S::PercentOfGrandTotal),
              value_field("X", F::Sum, "pctCol", S::PercentOfColumnTotal),
              value_field("X", F::Sum, "pctRow", S::PercentOfRowTotal),
              value_field("X", F::Sum, "running", S::RunningTotal),
              value_field("X", F::Sum, "rank", S::Rank)};
  core::Result<pivot::PivotReport> report = pivot::pivot_compute_report(generated_->workbook, p, 0);
  ASSERT_TRUE(report.ok()) << report.error();
  const pivot::PivotReport& r = *report;
  // Header rows 0 to 2: Small labels in row 1, value captions in row 2; the
  // grand total columns read "Total {caption}" in row 1.
  struct Column {
    std::string small;
    std::string value;
  };
  std::vector<Column> columns(r.width);
  // A Small label stands only above the first of its value columns, so it is carried over to the
  // columns after it.
  std::string small;
  for (uint32_t c = 1; c < r.width; ++c) {
    const std::string top = pivot::pivot_value_label(r.rows[1][c].value);
    const std::string caption = pivot::pivot_value_label(r.rows[2][c].value);
    // Total sum in row 1 with nothing below it marks a grand total column. Its empty label matches
    // the empty part of the oracle's key, and dropping the six characters of the prefix leaves
    // sum.
    if (!r.rows[1][c].value.is_empty() && top.starts_with("Total ") && r.rows[2][c].value.is_empty()) {
      columns[c] = {"", top.substr(6)};
      continue;
    }
    if (!r.rows[1][c].value.is_empty()) small = label_of(r.rows[1][c].value);
    columns[c] = {small, caption};
  }
  size_t checked = 0;
  // The last label at indent 0; the indented Mid rows that follow belong to it.
  std::string big;
  std::vector<std::string> big_order;
  for (size_t row = 3; row < r.rows.size(); ++row) {
    const pivot::ReportCell& label = r.rows[row][0];
    std::string b, m;
    if (r.row_kinds[row] == pivot::RowKind::GrandTotal) {
      b = m = "";
    } else if (label.indent == 0) {
      big = label_of(label.value);
      big_order.push_back(big);
      b = big;
    } else {
      b = big;
      m = label_of(label.value);
    }
    for (uint32_t c = 1; c < r.width; ++c) {
      const std::string key = b + "|" + m + "|" + columns[c].small + "|" + columns[c].value;
      auto it = expected_->find(key);
      const core::Value& got = r.rows[row][c].value;
      // Without a key no source row has this combination, so the cell must be vacant. The rank
      // column is exempt from that check.
      if (it == expected_->end()) {
        EXPECT_TRUE(got.is_empty() || columns[c].value == "rank")
            << key << " has " << pivot::pivot_value_label(got);
        continue;
      }
      if (columns[c].value == "rank" && b.empty()) {
        EXPECT_TRUE(got.is_empty()) << key;
        continue;
      }
      expect_matches(got, *it, key);
      ++checked;
    }
  }
  // Cells without a key are never compared, so this makes sure that a large number of them really
  // were.
  EXPECT_GT(checked, 50'000u);
  // Labels that differ only in case must also come in the order of their first appearance.
  EXPECT_EQ(nlohmann::json(big_order), (*expected_)["order|big"]);
}

TEST_F(PandasOracle, DateGroups) {
  const std::pair<const char*, model::DateGroup> groups[] = {{"years", model::DateGroup::Years},
                                                             {"quarters", model::DateGroup::Quarters},
                                                             {"months", model::DateGroup::Months},
                                                             {"days", model::DateGroup::Days}};
  for (const auto& [name, group] : groups) {
    model::PivotTable p = model::pivot_table_default();
    p.source = "A1:F100001";
    p.rows = {axis_field("Date", group)};
    // Y holds a number in each row, so its count is the number of source rows in the group, which
    // is what the oracle counts.
    p.values = {value_field("Y", model::AggFunc::Count, "n")};
    core::Result<pivot::PivotReport> report = pivot::pivot_compute_report(generated_->workbook, p, 0);
    ASSERT_TRUE(report.ok()) << report.error();
    size_t items = 0;
    // Row 0 is the header and the last row the grand total. Comparing row + 1 with the size avoids
    // a subtraction that would wrap on an empty report.
    for (size_t row = 1; row + 1 < report->rows.size(); ++row) {
      const std::string label = pivot::pivot_value_label(report->rows[row][0].value);
      const std::string key = std::string("date|") + name + "|" + label;
      ASSERT_TRUE(expected_->contains(key)) << key;
      EXPECT_EQ(report->rows[row][1].value, core::Value::number((*expected_)[key].get<double>())) << key;
      ++items;
    }
    // The loop above shows that each reported label is expected; equal counts show that no
    // expected label is missing from the report.
    size_t want = 0;
    for (auto& [k, v] : expected_->items()) want += k.starts_with(std::string("date|") + name + "|") ? 1 : 0;
    EXPECT_EQ(items, want) << name;
  }
}

}  // namespace

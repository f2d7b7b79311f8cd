// Writing the conditional-format rules and the extension list of one sheet:
// 10,000 rules of mixed kinds over 100 distinct formats, and 10,000 sparklines.

#include <benchmark/benchmark.h>

#include "model/chart.h"
#include "model/sheet.h"
#include "xlsx/cond_format_writer.h"
#include "xlsx/worksheet_ext_writer.h"

namespace {

constexpr uint32_t kRules = 10000;

// Each i adds one rule and one sparkline, and i % 4 picks the kind, giving 2,500 rules of each.
// For i = 6 that is a TimePeriod rule with fill 0x102036 on the range {6, 0} to {16, 3}.
model::Sheet sheet_with_rules() {
  model::Sheet sheet = model::sheet_new("Data 2024");
  for (uint32_t i = 0; i < kRules; ++i) {
    model::Style style;
    style.fill.pattern = model::PatternType::Solid;
    style.fill.fg = model::Color::from_rgb(0x102030 + (i % 100));
    const core::RangeRef range{{i, 0}, {i + 10, 3}};
    // Blanks is only a starting value; every branch of the switch replaces it.
    model::CfRule rule{model::CfRule::Blanks{}};
    switch (i % 4) {
      case 0:
        // The needle itself contains double quotes, for i = 4 the text needle "4", so the writer
        // also meets characters that are special in XML attributes and formula strings.
        rule.form = model::CfRule::ContainsText{"needle \"" + std::to_string(i) + "\"", style};
        break;
      case 1:
        rule.form = model::CfRule::CellIs{model::CompareOp::Between, "$A$1", "SUM(B1:B9)", style};
        break;
      case 2:
        rule.form = model::CfRule::TimePeriod{"lastWeek", style};
        break;
      default:
        rule.form = model::CfRule::DataBar{{model::CfValueKind::Min{}},
                                           {model::CfValueKind::Max{}},
                                           model::Color::from_rgb(0x638EC6),
                                           false,
                                           true,
                                           std::nullopt};
    }
    sheet.cond_formats.push_back(model::CondFormat{{range}, std::move(rule), i, false});
    // Cell positions count from 0 but the reference text counts from 1: i = 0 puts a sparkline at
    // {0, 8} that draws B1:F1.
    sheet.sparklines.push_back(model::Sparkline{{i, 8},
                                                "B" + std::to_string(i + 1) + ":F" + std::to_string(i + 1),
                                                model::SparklineKind::Line,
                                                model::Color::from_rgb(0x376092),
                                                false});
  }
  return sheet;
}

void BM_WriteConditionalFormats(benchmark::State& state) {
  const model::Sheet sheet = sheet_with_rules();
  // Computed once before the timed loop, and indexed in step with sheet.cond_formats.
  const std::vector<uint32_t> priorities = xlsx::cond_format_priorities(sheet.cond_formats);
  size_t bytes = 0;
  for (auto _ : state) {
    // The format list is shared by all rules of one pass and starts empty in the next. Kept across
    // iterations, it would let later passes start with the formats left by the first.
    std::vector<model::Style> dxfs;
    std::string out;
    for (size_t i = 0; i < sheet.cond_formats.size(); ++i)
      out += xlsx::write_conditional_formatting(sheet.cond_formats[i], priorities[i], dxfs);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["rules"] = kRules;
  state.counters["bytes"] = double(bytes);
  state.SetItemsProcessed(int64_t(state.iterations()) * kRules);
}
BENCHMARK(BM_WriteConditionalFormats)->Unit(benchmark::kMillisecond);

void BM_WriteExtensionList(benchmark::State& state) {
  const model::Sheet sheet = sheet_with_rules();
  const std::vector<uint32_t> priorities = xlsx::cond_format_priorities(sheet.cond_formats);
  size_t bytes = 0;
  for (auto _ : state) {
    // One call covers the whole sheet, unlike the rule-by-rule loop above, and takes the same
    // priorities.
    const std::string out = xlsx::write_worksheet_ext_list(sheet, priorities);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  // Data bars are the default branch, i % 4 == 3, hence 2,500. The quotient is exact only while
  // kRules is a multiple of 4 and the switch has four kinds.
  state.counters["data_bars"] = kRules / 4;
  state.counters["sparklines"] = kRules;
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WriteExtensionList)->Unit(benchmark::kMillisecond);

}  // namespace

/*
 * Turns the results of a check run into a text or JSON report and decides whether the run found
 * differences. The text goes from detail to summary: a block for each file, a table with a row for
 * each file, the ranked functions and signatures, then the totals. Both forms take their totals
 * from aggregate_check_totals, so their sums agree. One test of the round trip serves the blocks,
 * the totals and the exit status alike.
 */
#include "check/check_report.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "check/round_trip.h"
#include "cli_output.h"
#include "core/unicode_text.h"

namespace cli {

namespace {

// The width is measured with display_char_count rather than in bytes, so that names outside ASCII
// still line up. Text already wider than the column is kept whole and pushes the rest of its row
// to the right.
std::string pad_right(std::string_view text, size_t width) {
  std::string out(text);
  const size_t chars = display_char_count(text);
  if (chars < width) out.append(width - chars, ' ');
  return out;
}

std::string pad_left(std::string_view text, size_t width) {
  const size_t chars = display_char_count(text);
  std::string out(chars < width ? width - chars : 0, ' ');
  out += text;
  return out;
}

std::string count_cell(uint64_t n, size_t width) { return pad_left(fmt::format("{}", n), width); }

bool category_differs(const RoundTripCategory& category) { return category.count > 0; }

// A round trip that failed counts as differing even when no category holds a count.
bool round_trip_differs(const RoundTripResult& trip) {
  return trip.error || std::any_of(trip.categories.begin(), trip.categories.end(), category_differs);
}

std::string join_function_names(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += ' ';
    out += name;
  }
  return out;
}

void append_file_block(std::string& out, const FileCheck& file) {
  // Paths, formulas and difference messages come from outside, so their control characters are
  // escaped to keep each one on its own line.
  out += fmt::format("== {}\n", escape_control_characters(file.path));
  if (file.error) {
    out += fmt::format("  can't open: {}\n", *file.error);
    return;
  }
  const CalcCheck& calc = file.calc;
  // The counts add up: formulas = checked + no oracle + volatile, and checked = matched +
  // mismatched. With 100 formulas, 6 of them volatile and 4 without an oracle, 90 are checked.
  out += fmt::format("  formulas {}: {} checked, {} matched, {} mismatched, {} no oracle, {} volatile\n",
                     calc.formula_cells, calc.checked, calc.matched, calc.mismatched, calc.no_oracle,
                     calc.volatile_cells);
  // With this flag set nothing was compared: each formula cell that is not volatile was counted
  // under "no oracle", so the zero mismatches above say nothing about the calculation.
  if (calc.stale_cache) {
    out += "  (the producer asked for a full recalculation on load: its cached values aren't results)\n";
  }
  if (calc.bool_as_number > 0) {
    out +=
        fmt::format("  ({} matched TRUE/FALSE results were saved by the producer as 1/0, without t=\"b\")\n",
                    calc.bool_as_number);
  }
  // Root causes come first in this list, so when it was cut to the report limit the downstream
  // cells were the first to go.
  for (const Mismatch& m : calc.mismatches) {
    out += fmt::format("  {} {}  {}  expected {}  got {}  [{}]\n", m.primary ? "mismatch" : "  (downstream)",
                       m.cell, escape_control_characters(m.formula), render_check_value(m.expected),
                       render_check_value(m.actual), join_function_names(m.functions));
  }
  // The count covers every mismatch while the list stops at the report limit: 25 mismatches with a
  // limit of 20 give "5 more".
  if (calc.mismatched > calc.mismatches.size()) {
    out += fmt::format("  \u2026 {} more mismatches\n", calc.mismatched - calc.mismatches.size());
  }
  const RoundTripResult& trip = file.round_trip;
  if (trip.error) {
    out += fmt::format("  round trip: {}\n", *trip.error);
    return;
  }
  if (!round_trip_differs(trip)) {
    out += "  round trip: all equal\n";
    return;
  }
  for (const RoundTripCategory& category : trip.categories) {
    if (!category_differs(category)) continue;
    out += fmt::format("  round trip {}: {} difference(s)\n", category.name, category.count);
    for (const std::string& message : category.diffs)
      out += fmt::format("    {}\n", escape_control_characters(message));
    // With a report limit of 0 the list is empty and this line accounts for the whole count.
    if (category.count > category.diffs.size()) {
      out += fmt::format("    \u2026 {} more\n", category.count - category.diffs.size());
    }
  }
}

// The last column of the file table: "FAILED", "ok", or the names of the differing categories
// joined by commas without spaces, which keeps the status a single word if the names are.
std::string round_trip_status(const RoundTripResult& trip) {
  if (trip.error) return "FAILED";
  std::string names;
  for (const RoundTripCategory& category : trip.categories) {
    if (!category_differs(category)) continue;
    if (!names.empty()) names += ',';
    names += category.name;
  }
  return names.empty() ? "ok" : names;
}

void append_file_table(std::string& out, std::span<const FileCheck> files) {
  // Starts at the length of the heading "file", so the heading fits even when there are no files
  // or their paths are shorter.
  size_t width = 4;
  for (const FileCheck& file : files)
    width = std::max(width, display_char_count(escape_control_characters(file.path)));
  // One very long path must not widen every row, so the column stops at 50 and longer paths lose
  // their front, which leaves the file name in view.
  width = std::min<size_t>(width, 50);
  out += fmt::format("{}  {}  {}  {}  {}  {}  {}  round trip\n", pad_right("file", width),
                     pad_left("formulas", 8), pad_left("checked", 8), pad_left("matched", 8),
                     pad_left("mismatch", 8), pad_left("no-oracle", 9), pad_left("volatile", 8));
  for (const FileCheck& file : files) {
    // Escaped before it is shortened, because escaping can lengthen the text. The width above was
    // measured on the escaped form as well.
    out += pad_right(shorten_front(escape_control_characters(file.path), width), width);
    if (file.error) {
      out += fmt::format("  can't open: {}\n", escape_control_characters(shorten_front(*file.error, 100)));
      continue;
    }
    const CalcCheck& calc = file.calc;
    out += fmt::format("  {}  {}  {}  {}  {}  {}  {}\n", count_cell(calc.formula_cells, 8),
                       count_cell(calc.checked, 8), count_cell(calc.matched, 8),
                       count_cell(calc.mismatched, 8), count_cell(calc.no_oracle, 9),
                       count_cell(calc.volatile_cells, 8), round_trip_status(file.round_trip));
  }
}

void append_ranked_lists(std::string& out, const CheckTotals& totals, uint64_t max_report) {
  // A report limit of 0 hides the single mismatches but still leaves the top row of each ranking.
  const uint64_t rows = std::max<uint64_t>(max_report, 1);
  std::vector<std::pair<std::string, FunctionTally>> ranked = ranked_functions(totals.functions);
  // Functions whose cells all matched are dropped before the rows are counted, so they cannot use
  // up places in the list.
  std::erase_if(ranked, [](const auto& entry) { return entry.second.mismatched == 0; });
  if (!ranked.empty()) {
    out += "\ntop mismatching functions (primary = no mismatching precedent):\n";
    out += fmt::format("  {}  {}  {}  {}\n", pad_right("function", 20), pad_left("primary", 8),
                       pad_left("mismatched", 10), pad_left("checked", 8));
    for (size_t i = 0; i < ranked.size() && i < rows; ++i) {
      const auto& [name, tally] = ranked[i];
      out += fmt::format("  {}  {}  {}  {}\n", pad_right(name, 20), count_cell(tally.primary, 8),
                         count_cell(tally.mismatched, 10), count_cell(tally.checked, 8));
    }
  }
  std::vector<std::pair<std::string, uint64_t>> signatures(totals.signatures.begin(),
                                                           totals.signatures.end());
  // Largest count first. The sort is stable, so signatures with equal counts keep the order they
  // have in the totals and the report does not vary between runs over the same results.
  std::stable_sort(signatures.begin(), signatures.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  if (!signatures.empty()) {
    out += "\nmismatch signatures (expected \u2192 Varnell):\n";
    for (size_t i = 0; i < signatures.size() && i < rows; ++i) {
      out += fmt::format("  {}  {}\n", count_cell(signatures[i].second, 8), signatures[i].first);
    }
  }
}

void append_summary(std::string& out, const CheckTotals& totals) {
  out += fmt::format("\nfiles: {} ({} opened, {} failed to open)\n", totals.files, totals.opened,
                     totals.failed_to_open);
  out += fmt::format("formula cells: {} ({} checked: {} matched, {} mismatched; {} no oracle; {} volatile)\n",
                     totals.formula_cells, totals.checked, totals.matched, totals.mismatched,
                     totals.no_oracle, totals.volatile_cells);
  if (totals.bool_as_number > 0) {
    out += fmt::format("booleans saved as 1/0 by the producer: {} (counted as matched)\n",
                       totals.bool_as_number);
  }
  std::string failed =
      totals.round_trip_failed > 0 ? fmt::format(" ({} failed)", totals.round_trip_failed) : "";
  std::string categories;
  // The heading goes in front of the first category only and a comma in front of the others. Each
  // number is a count of files, not of single differences.
  for (const auto& [name, count] : totals.categories_differing) {
    categories += categories.empty() ? "; categories (files): " : ", ";
    categories += fmt::format("{} {}", name, count);
  }
  // The failed files are part of the differing ones, not an addition to them. Of 3 opened files,
  // one failed and one with a differing category print as "2 of 3 files differ (1 failed)".
  out += fmt::format("round trip: {} of {} files differ{}{}\n", totals.round_trip_differing, totals.opened,
                     failed, categories);
}

nlohmann::json totals_json(const CheckTotals& totals) {
  // Made an object from the start, because a default json value is null and would be written as
  // such when no category differs.
  nlohmann::json categories = nlohmann::json::object();
  for (const auto& [name, count] : totals.categories_differing) categories[name] = count;
  return {{"files", totals.files},
          {"opened", totals.opened},
          {"failedToOpen", totals.failed_to_open},
          {"formulaCells", totals.formula_cells},
          {"checked", totals.checked},
          {"matched", totals.matched},
          {"mismatched", totals.mismatched},
          {"noOracle", totals.no_oracle},
          {"volatile", totals.volatile_cells},
          {"boolAsNumber", totals.bool_as_number},
          {"roundTripFailed", totals.round_trip_failed},
          {"roundTripDiffering", totals.round_trip_differing},
          {"categoriesDiffering", std::move(categories)}};
}

}  // namespace

CheckTotals aggregate_check_totals(std::span<const FileCheck> files) {
  CheckTotals totals;
  totals.files = files.size();
  for (const FileCheck& file : files) {
    // A file that did not open has no counts to add, so files = opened + failed_to_open and all
    // other totals cover opened files only.
    if (file.error) {
      ++totals.failed_to_open;
      continue;
    }
    ++totals.opened;
    const CalcCheck& calc = file.calc;
    totals.formula_cells += calc.formula_cells;
    totals.checked += calc.checked;
    totals.matched += calc.matched;
    totals.mismatched += calc.mismatched;
    totals.no_oracle += calc.no_oracle;
    totals.volatile_cells += calc.volatile_cells;
    totals.bool_as_number += calc.bool_as_number;
    // Counted in both totals, which lets the summary give failures as a share of the differing
    // files.
    if (file.round_trip.error) {
      ++totals.round_trip_failed;
      ++totals.round_trip_differing;
    } else if (round_trip_differs(file.round_trip)) {
      ++totals.round_trip_differing;
    }
    for (const RoundTripCategory& category : file.round_trip.categories) {
      // Adds one for the file however large the category's own count is.
      if (category_differs(category)) ++totals.categories_differing[category.name];
    }
    // A cell counts once for each distinct function in its formula, so a formula using both SUM
    // and ROUND adds to two tallies. Summed over the functions, these counts can exceed the number
    // of cells checked.
    for (const auto& [name, tally] : calc.functions) {
      FunctionTally& sum = totals.functions[name];
      sum.checked += tally.checked;
      sum.mismatched += tally.mismatched;
      sum.primary += tally.primary;
    }
    for (const auto& [signature, count] : calc.signatures) totals.signatures[signature] += count;
  }
  return totals;
}

bool check_found_differences(std::span<const FileCheck> files) {
  // Downstream mismatches count here as much as root causes. Volatile cells and cells without an
  // oracle do not.
  return std::any_of(files.begin(), files.end(), [](const FileCheck& file) {
    return file.error || file.calc.mismatched > 0 || round_trip_differs(file.round_trip);
  });
}

// Keeps the end of the text and puts an ellipsis in place of the front, the ellipsis being one of
// the n characters. For "abcdefgh" and n = 5, 8 - 4 = 4 characters are skipped and "efgh" follows
// the ellipsis.
std::string shorten_front(std::string_view text, size_t n) {
  const size_t chars = display_char_count(text);
  if (chars <= n) return std::string(text);
  // Must come before the loop: with n = 0 the unsigned n - 1 wraps round, and the loop would step
  // once past the end of the text.
  if (n == 0) return {};
  size_t pos = 0;
  // Steps by whole UTF-8 characters, so the cut never falls inside one.
  for (size_t skipped = 0; skipped < chars - (n - 1); ++skipped) core::utf8_next(text, pos);
  return "\u2026" + std::string(text.substr(pos));
}

std::string check_text_report(std::span<const FileCheck> files, uint64_t max_report) {
  std::string out;
  for (const FileCheck& file : files) append_file_block(out, file);
  out += '\n';
  append_file_table(out, files);
  const CheckTotals totals = aggregate_check_totals(files);
  append_ranked_lists(out, totals, max_report);
  append_summary(out, totals);
  return out;
}

// Takes no report limit, since the mismatch and difference lists were already cut to it when the
// files were checked. The tolerance is written out so that a reader can tell how strict the
// comparison was.
nlohmann::json check_json_report(std::span<const FileCheck> files, double tolerance) {
  const CheckTotals totals = aggregate_check_totals(files);
  // An explicit array, so that a run that found no files writes [] and not null.
  nlohmann::json file_list = nlohmann::json::array();
  for (const FileCheck& file : files) file_list.push_back(file_check_json(file));
  nlohmann::json signatures = nlohmann::json::object();
  for (const auto& [signature, count] : totals.signatures) signatures[signature] = count;
  return {{"schema", kCheckSchema},
          {"tolerance", tolerance},
          {"files", std::move(file_list)},
          {"totals", totals_json(totals)},
          {"functions", function_tallies_json(totals.functions)},
          {"signatures", std::move(signatures)}};
}

}  // namespace cli

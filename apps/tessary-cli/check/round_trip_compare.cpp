// The workbook half of the round-trip comparison: sheet lists, the stored
// cells of each sheet pair, the sheet objects and the defined names.

#include <algorithm>

#include <fmt/format.h>

#include "check/debug_render.h"
#include "check/round_trip.h"
#include "core/cell_ref.h"
#include "engine/cmd/inspect/result_rows.h"
#include "formula/printer.h"
#include "model/cell_walk.h"
#include "model/comments.h"
#include "model/pivot.h"
#include "model/rules.h"

namespace cli {
namespace {

constexpr std::string_view kArrow = " \u2192 ";

// The comparing categories, in report order.
struct Categories {
  // The names match the first thirteen of kRoundTripCategoryNames. The fourteenth, "package", is
  // filled when the file is written and appended by read_round_trip.
  explicit Categories(uint64_t limit)
      : sheets("sheets", limit),
        values("values", limit),
        formulas("formulas", limit),
        num_fmts("numFmts", limit),
        merges("merges", limit),
        names("names", limit),
        tables("tables", limit),
        cond_formats("condFormats", limit),
        validations("validations", limit),
        charts("charts", limit),
        comments("comments", limit),
        hyperlinks("hyperlinks", limit),
        pivots("pivots", limit) {}

  // One set of collectors serves the whole workbook, so the message limit holds per category
  // across all its sheets, not per sheet.
  DiffCollector sheets, values, formulas, num_fmts, merges, names, tables, cond_formats, validations, charts,
      comments, hyperlinks, pivots;

  // Moves the results out of the collectors, so call it once, after the last comparison.
  std::vector<RoundTripCategory> take() {
    std::vector<RoundTripCategory> out;
    out.reserve(13);
    // This list alone fixes the order of the report; the order in which the comparisons run does
    // not matter.
    for (DiffCollector* c : {&sheets, &values, &formulas, &num_fmts, &merges, &names, &tables, &cond_formats,
                             &validations, &charts, &comments, &hyperlinks, &pivots})
      out.push_back(c->take());
    return out;
  }
};

std::vector<std::string> sheet_names(const model::Workbook& workbook) {
  std::vector<std::string> names;
  names.reserve(workbook.sheets.size());
  for (const model::SheetSlot& sheet : workbook.sheets) names.push_back(sheet->name);
  return names;
}

// Compares the names in order, so a renamed, moved, lost or added sheet gives one difference that
// shows both full lists. With a limit of 0, add still counts it and drops the message.
void compare_sheet_lists(DiffCollector& category, const model::Workbook& input,
                         const model::Workbook& read_back) {
  const std::vector<std::string> before = sheet_names(input);
  const std::vector<std::string> after = sheet_names(read_back);
  if (before == after) return;
  std::string message;
  debug_text_list(message, before);
  message += kArrow;
  debug_text_list(message, after);
  category.add(std::move(message));
}

// Compares each stored address once, in two walks: first those of the input, then those that only
// the read-back has. An address stored on one side only is not a difference by itself: the missing
// cell counts as blank, without a formula and with style 0, so an empty cell with that style's
// number format may come or go unreported.
void compare_cells(RoundTripCellContext& context, const model::Sheet& input, const model::Sheet& read_back) {
  const core::RangeRef everything = core::range_full_sheet();
  for (const model::CellEntry entry : model::cells_in_range(input.cells, everything)) {
    compare_round_trip_cell(context, entry.row, entry.col, entry.cell,
                            model::find_cell(read_back.cells, entry.row, entry.col));
  }
  for (const model::CellEntry entry : model::cells_in_range(read_back.cells, everything)) {
    // The first walk has already compared this address; a second comparison would count its
    // differences twice.
    if (model::find_cell(input.cells, entry.row, entry.col)) continue;
    compare_round_trip_cell(context, entry.row, entry.col, model::CellView(), entry.cell);
  }
}

// Compares how many objects there are, not what they hold. However large the change, it is one
// difference: 5 comments read back as 2 give "Sheet1: 5 → 2" and add 1 to the count.
void add_count_change(DiffCollector& category, std::string_view sheet, size_t before, size_t after) {
  if (before == after) return;
  if (!category.keeps_next()) {
    category.count_one();
    return;
  }
  category.add(fmt::format("{}: {}{}{}", sheet, before, kArrow, after));
}

// As a set, the texts compare without regard to the order in which the merges are stored.
std::set<std::string> merge_texts(const model::Sheet& sheet) {
  std::set<std::string> texts;
  for (const core::RangeRef& range : sheet.merges) texts.insert(core::range_ref_text(range));
  return texts;
}

// One text per table, made of its name, range and column names in order. A change to any of these
// makes a different text, so one renamed column is reported as a lost table and a gained one, and
// counts twice.
std::set<std::string> table_texts(const model::Sheet& sheet) {
  std::set<std::string> texts;
  for (const model::Table& table : sheet.tables) {
    std::string text = fmt::format("{} {} [", table.name, core::range_ref_text(table.range));
    for (size_t i = 0; i < table.columns.size(); ++i) {
      if (i != 0) text += ", ";
      text += table.columns[i].name;
    }
    text += ']';
    texts.insert(std::move(text));
  }
  return texts;
}

// Adds at most one difference per sheet: the change in number if the sizes differ, otherwise the
// first pair of rules, by priority, whose texts differ.
void compare_cond_formats(DiffCollector& category, std::string_view sheet, const model::Sheet& input,
                          const model::Sheet& read_back) {
  if (input.cond_formats.size() != read_back.cond_formats.size()) {
    add_count_change(category, sheet, input.cond_formats.size(), read_back.cond_formats.size());
    return;
  }
  // Equal records render equally, so only sheets that changed pay for the texts.
  if (input.cond_formats == read_back.cond_formats) return;
  const std::vector<std::string> before = render_cond_formats(input.cond_formats);
  const std::vector<std::string> after = render_cond_formats(read_back.cond_formats);
  // This form of std::mismatch takes no end for the second range, so `after` must be at least as
  // long as `before`. The size check above ensures that, as render_cond_formats gives one text per
  // format.
  const auto [at_before, at_after] = std::mismatch(before.begin(), before.end(), after.begin());
  // Records can differ while their texts agree. Formats stored with priorities 2, 1 on one side
  // and 1, 2 on the other are sorted to the same texts, which is no difference.
  if (at_before == before.end()) return;
  category.add(fmt::format("{}: {}{}{}", sheet, *at_before, kArrow, *at_after));
}

// A chart is described by its kind and number of series only, and the texts keep the sheet's
// order, so two different charts that swap places do count as a change.
std::vector<std::string> chart_texts(const model::Sheet& sheet) {
  std::vector<std::string> texts;
  texts.reserve(sheet.charts.size());
  for (const model::Chart& chart : sheet.charts)
    texts.push_back(fmt::format("{} ({} series)", engine::chart_kind_name(chart.kind), chart.series.size()));
  return texts;
}

void compare_charts(DiffCollector& category, std::string_view sheet, const model::Sheet& input,
                    const model::Sheet& read_back) {
  const std::vector<std::string> before = chart_texts(input);
  const std::vector<std::string> after = chart_texts(read_back);
  if (before == after) return;
  std::string message = fmt::format("{}: ", sheet);
  debug_text_list(message, before);
  message += kArrow;
  debug_text_list(message, after);
  category.add(std::move(message));
}

// Writes a name that belongs to one sheet as Jan!Rate=0.2 and a workbook-wide one as Rate=0.2, so
// the same name in two scopes stays two members. A changed formula shows as one lost and one
// gained name.
std::set<std::string> name_texts(const model::Workbook& workbook) {
  std::set<std::string> texts;
  for (const model::DefinedName& name : *workbook.names) {
    std::string scope;
    if (name.scope) {
      const model::Sheet* sheet = model::sheet_at(workbook, *name.scope);
      // A scope that leads to no sheet still gets a prefix, "?!", which keeps the name apart from
      // a workbook-wide one.
      scope = sheet ? formula::quote_sheet_name(sheet->name) : std::string("?");
      scope += '!';
    }
    texts.insert(fmt::format("{}{}={}", scope, name.name, name.formula));
  }
  return texts;
}

// Messages carry the input sheet's name, even where the read-back sheet at the same position is
// called something else.
void compare_sheet_pair(Categories& cats, const model::Workbook& input_book, const model::Workbook& read_book,
                        const model::Sheet& input, const model::Sheet& read_back) {
  // The values follow the member order of RoundTripCellContext. The last member, trees_alike,
  // keeps its default, so its remembered results start empty for each pair of sheets.
  RoundTripCellContext context{cats.values,   cats.formulas,
                               cats.num_fmts, formula::quote_sheet_name(input.name),
                               input_book,    read_book};
  const std::string& sheet = context.sheet;
  compare_cells(context, input, read_back);
  report_lost_gained(cats.merges, sheet, merge_texts(input), merge_texts(read_back));
  report_lost_gained(cats.tables, sheet, table_texts(input), table_texts(read_back));
  compare_cond_formats(cats.cond_formats, sheet, input, read_back);
  add_count_change(cats.validations, sheet, input.validations.size(), read_back.validations.size());
  compare_charts(cats.charts, sheet, input, read_back);
  add_count_change(cats.comments, sheet, input.comments.size(), read_back.comments.size());
  add_count_change(cats.hyperlinks, sheet, input.hyperlinks.size(), read_back.hyperlinks.size());
  add_count_change(cats.pivots, sheet, input.pivots.size(), read_back.pivots.size());
}

}  // namespace

// A member that changed counts twice. With input {A1:B2, C1:D1} and read-back {A1:B2, C1:E1}, the
// count is 2, and a limit of 1 keeps only the message for the lost C1:D1.
void report_lost_gained(DiffCollector& category, std::string_view label, const std::set<std::string>& input,
                        const std::set<std::string>& read_back) {
  for (const std::string& member : input) {
    if (read_back.count(member)) continue;
    if (category.keeps_next()) {
      category.add(fmt::format("{}: lost {}", label, member));
    } else {
      category.count_one();
    }
  }
  for (const std::string& member : read_back) {
    if (input.count(member)) continue;
    if (category.keeps_next()) {
      category.add(fmt::format("{}: gained {}", label, member));
    } else {
      category.count_one();
    }
  }
}

std::vector<std::string> render_cond_formats(const std::vector<model::CondFormat>& formats) {
  // Sorting pointers leaves the caller's list as it is and copies no format; they stay valid
  // because `formats` does not change here.
  std::vector<const model::CondFormat*> ordered;
  ordered.reserve(formats.size());
  for (const model::CondFormat& format : formats) ordered.push_back(&format);
  // Formats of equal priority must keep their stored order, or two equal lists could render
  // differently.
  std::stable_sort(
      ordered.begin(), ordered.end(),
      [](const model::CondFormat* a, const model::CondFormat* b) { return a->priority < b->priority; });
  std::vector<std::string> texts;
  texts.reserve(ordered.size());
  for (const model::CondFormat* format : ordered) {
    std::string text;
    debug_range_list(text, format->ranges);
    text += ' ';
    debug_render(text, format->rule);
    text += format->stop_if_true ? " stopIfTrue=true" : " stopIfTrue=false";
    texts.push_back(std::move(text));
  }
  return texts;
}

// Sheets are paired by position, not by name. If A, B, C is read back as A, C, then B is compared
// with C, and the input's C has no partner: its absence shows only in "sheets".
std::vector<RoundTripCategory> compare_round_trip_workbooks(const model::Workbook& input,
                                                            const model::Workbook& read_back,
                                                            uint64_t limit) {
  Categories cats(limit);
  compare_sheet_lists(cats.sheets, input, read_back);
  const size_t pairs = std::min(input.sheets.size(), read_back.sheets.size());
  for (size_t i = 0; i < pairs; ++i)
    compare_sheet_pair(cats, input, read_back, *input.sheets[i], *read_back.sheets[i]);
  // Names are held by the workbook, including those scoped to a sheet, so they are compared once,
  // outside the sheet loop.
  report_lost_gained(cats.names, "workbook", name_texts(input), name_texts(read_back));
  return cats.take();
}

}  // namespace cli

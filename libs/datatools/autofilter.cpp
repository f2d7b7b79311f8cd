#include "datatools/autofilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "core/ascii.h"
#include "core/number_locale.h"
#include "core/text_space.h"
#include "core/typed_input.h"
#include "core/unicode_text.h"
#include "core/wildcard_text.h"
#include "datatools/cell_texts.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/table.h"
#include "numfmt/cell_display.h"

namespace datatools {
namespace {

using model::FilterCriterion;

std::string lowered(std::string_view text) { return std::string(core::LowercaseText(text).view()); }

// The plain text of a value: an error's display text, else the value as text.
std::string plain_text(const core::Value& v) {
  if (v.is_error()) return std::string(core::error_display_text(v.as_error()));
  auto text = core::coerce_to_text(v);
  return text ? std::move(text).value() : std::string();
}

// A custom condition read once for testing many cells: "=", "<>", ">", "<",
// ">=", "<=", "contains", "notContains", "beginsWith", "endsWith"; any other
// operator passes.
struct Comparison {
  // Read once: the test of every cell would otherwise compare the operator's text.
  enum class Op {
    Equal,
    NotEqual,
    Greater,
    Less,
    GreaterEqual,
    LessEqual,
    Contains,
    NotContains,
    BeginsWith,
    EndsWith,
    Other
  };
  Op op;
  std::string value;
  std::string lowered_value;
  std::optional<double> number;
  bool wildcard = false;
  std::vector<core::WildcardItem> lowered_items;

  static Op op_of(std::string_view o) {
    if (o == "=") return Op::Equal;
    if (o == "<>") return Op::NotEqual;
    if (o == ">") return Op::Greater;
    if (o == "<") return Op::Less;
    if (o == ">=") return Op::GreaterEqual;
    if (o == "<=") return Op::LessEqual;
    if (o == "contains") return Op::Contains;
    if (o == "notContains") return Op::NotContains;
    if (o == "beginsWith") return Op::BeginsWith;
    if (o == "endsWith") return Op::EndsWith;
    return Op::Other;
  }

  Comparison(std::string_view o, std::string_view v) : op(op_of(o)), value(v), lowered_value(lowered(v)) {
    if (auto parsed = core::parse_number_input(core::trim_white_space(v), false, core::default_locale()))
      number = parsed->value;
    wildcard = value.find_first_of("*?") != std::string::npos;
    if (wildcard) lowered_items = core::parse_wildcard_items(lowered_value);
    const bool ordering = op <= Op::LessEqual;
    numbers_only = number && !wildcard && ordering;
  }

  // A number cell is decided by its number alone, without its shown text.
  bool numbers_only = false;

  bool matches(core::ValueKind kind, double cell_number, std::string_view text) const {
    auto order = [&] {
      if (kind == core::ValueKind::Number && number) return core::compare_numbers(cell_number, *number);
      return core::compare_text_ci(text, value);
    };
    switch (op) {
      case Op::Equal:
        return wildcard ? core::match_wildcard_items(lowered(text), lowered_items) : order() == 0;
      case Op::NotEqual:
        return wildcard ? !core::match_wildcard_items(lowered(text), lowered_items) : order() != 0;
      case Op::Greater:
        return order() > 0;
      case Op::Less:
        return order() < 0;
      case Op::GreaterEqual:
        return order() >= 0;
      case Op::LessEqual:
        return order() <= 0;
      case Op::Contains:
        return lowered(text).find(lowered_value) != std::string::npos;
      case Op::NotContains:
        return lowered(text).find(lowered_value) == std::string::npos;
      case Op::BeginsWith:
        return lowered(text).starts_with(lowered_value);
      case Op::EndsWith:
        return lowered(text).ends_with(lowered_value);
      case Op::Other:
        break;
    }
    return true;
  }
};

// One criterion prepared for the rows: its column, the entries or
// conditions it tests, and the statistics of a Top 10 or average filter.
struct Prepared {
  const FilterCriterion* criterion = nullptr;
  uint32_t col = 0;
  std::unordered_set<std::string> values;  // ASCII-lowered
  std::unordered_set<uint32_t> value_ids;  // the same, as numbers of CellTexts
  bool blanks = false;
  std::vector<Comparison> comparisons;
  bool and_ = true;
  bool has_threshold = false;
  double threshold = 0;
  double mean = 0;
  bool empty_passes = true;  // the verdict on a position without a stored cell
};

// The numbers of a column's data rows, in row order.
std::vector<double> column_numbers(const model::Sheet& sheet, uint32_t col, uint32_t first, uint32_t last) {
  std::vector<double> out;
  for (uint32_t row = first; row <= last; ++row) {
    const core::Value* v = model::value_ref_at(sheet, row, col);
    if (v && v->is_number()) out.push_back(v->as_number());
    if (row == last) break;
  }
  return out;
}

// Only stored cells hold numbers when no spill reaches the column.
std::vector<double> stored_column_numbers(const model::Sheet& sheet, uint32_t col, uint32_t first,
                                          uint32_t last) {
  std::vector<double> out;
  for (model::CellCursor c(sheet.cells, core::RangeRef{{first, col}, {last, col}}); !c.done(); c.advance())
    if (c.value().is_number()) out.push_back(c.value().as_number());
  return out;
}

void prepare_statistics(Prepared& p, const std::vector<double>& numbers) {
  double sum = 0;
  for (double x : numbers) sum += x;
  p.mean = numbers.empty() ? 0 : sum / double(numbers.size());
  const auto* top = std::get_if<FilterCriterion::Top10>(&p.criterion->form);
  if (!top) return;
  std::vector<double> sorted = numbers;
  if (top->bottom)
    std::sort(sorted.begin(), sorted.end());
  else
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
  const uint64_t n = sorted.size();
  uint64_t t = top->count;
  if (top->percent) {
    const double wanted = std::ceil(double(top->count) * double(n) / 100.0);
    t = wanted >= 18446744073709551615.0 ? UINT64_MAX : uint64_t(wanted);
  }
  const uint64_t index = t == 0 ? 0 : std::min(t, std::max<uint64_t>(n, 1)) - 1;
  if (index < n) {
    p.has_threshold = true;
    p.threshold = sorted[index];
  }
}

bool colour_matches(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row, uint32_t col,
                    const FilterCriterion& c) {
  const model::Style& style = model::style_at(*wb.styles, model::cell_style_index(sheet, row, col));
  if (const auto* fill = std::get_if<FilterCriterion::FillColor>(&c.form))
    return style.fill.fg == fill->color;
  if (const auto* font = std::get_if<FilterCriterion::FontColor>(&c.form))
    return style.font.color == font->color;
  return true;
}

// Colour and icon criteria depend on more than the cell's value: they are
// tested on every row, also where no cell is stored.
bool tested_on_every_row(const FilterCriterion& c) {
  return std::holds_alternative<FilterCriterion::FillColor>(c.form) ||
         std::holds_alternative<FilterCriterion::FontColor>(c.form) ||
         std::holds_alternative<FilterCriterion::Icon>(c.form);
}

class RowTester {
 public:
  RowTester(const model::Workbook& wb, const model::Sheet& sheet)
      : wb_(wb), sheet_(sheet), texts_(wb, sheet) {}

  void prepare_values(Prepared& p) {
    for (const std::string& v : p.values) p.value_ids.insert(texts_.ascii_folded_id_of(v));
  }

  // The criterion's verdict on a value at (row, p.col); `style` is the
  // stored cell's when known.
  bool passes(const Prepared& p, uint32_t row, const core::Value& value,
              uint32_t style = CellTexts::kStyleUnknown) {
    const FilterCriterion& c = *p.criterion;
    if (std::holds_alternative<FilterCriterion::Values>(c.form)) {
      if (value.is_empty()) return p.blanks;
      if (p.values.empty()) return false;
      const CellTexts::FoldedText shown = texts_.ascii_folded(row, p.col, value, style);
      if (p.value_ids.count(shown.id)) return true;
      // A text shown as itself has no other plain text to try.
      if (value.is_text() && shown.text == value.as_text()) return false;
      return p.values.count(core::ascii_to_lower(plain_text(value))) > 0;
    }
    if (std::holds_alternative<FilterCriterion::Custom>(c.form)) {
      const double number = value.is_number() ? value.as_number() : 0;
      const bool by_number =
          value.is_number() && std::all_of(p.comparisons.begin(), p.comparisons.end(),
                                           [](const Comparison& x) { return x.numbers_only; });
      const std::string_view text = by_number ? std::string_view() : texts_.text(row, p.col, value);
      const bool a = p.comparisons[0].matches(value.kind(), number, text);
      if (p.comparisons.size() < 2) return a;
      if (p.and_) return a && p.comparisons[1].matches(value.kind(), number, text);
      return a || p.comparisons[1].matches(value.kind(), number, text);
    }
    if (const auto* top = std::get_if<FilterCriterion::Top10>(&c.form)) {
      if (!value.is_number() || !p.has_threshold) return false;
      return top->bottom ? value.as_number() <= p.threshold : value.as_number() >= p.threshold;
    }
    if (const auto* avg = std::get_if<FilterCriterion::AboveAverage>(&c.form)) {
      if (!value.is_number()) return false;
      return avg->above ? value.as_number() > p.mean : value.as_number() < p.mean;
    }
    if (std::holds_alternative<FilterCriterion::Icon>(c.form)) {
      const model::LineInfo* info = sheet_.rows->find(row);
      return !info || !info->hidden;
    }
    return colour_matches(wb_, sheet_, row, p.col, c);
  }

 private:
  const model::Workbook& wb_;
  const model::Sheet& sheet_;
  CellTexts texts_;
};

bool spills_reach(const model::Sheet& sheet, const core::RangeRef& range) {
  for (const auto& [anchor, area] : *sheet.spill_anchors)
    if (core::range_intersection(area, range)) return true;
  return false;
}

}  // namespace

void give_table_autofilter(model::Sheet& sheet, size_t table) {
  if (table >= sheet.tables.size()) return;
  model::Table& t = sheet.tables[table];
  sheet.autofilter = model::AutoFilter{model::table_filter_range(t), std::move(t.filter)};
  t.filter.clear();
}

bool apply_autofilter(model::Workbook& wb, size_t sheet_index) {
  const model::Sheet* read = model::sheet_at(wb, sheet_index);
  if (!read || !read->autofilter) return false;
  const model::AutoFilter filter = *read->autofilter;
  const core::RangeRef range = filter.range;
  if (range.end.row == range.start.row) return false;  // a header row alone
  const uint32_t first = range.start.row + 1, last = range.end.row;
  const bool dense = spills_reach(*read, range);

  std::vector<Prepared> prepared;
  for (const auto& [offset, criterion] : filter.criteria) {
    if (offset > range.end.col - range.start.col) continue;  // outside the range: decides nothing
    Prepared p;
    p.criterion = &criterion;
    p.col = range.start.col + offset;
    if (const auto* values = std::get_if<FilterCriterion::Values>(&criterion.form)) {
      for (const std::string& v : values->values) p.values.insert(core::ascii_to_lower(v));
      p.blanks = values->blanks;
    } else if (const auto* custom = std::get_if<FilterCriterion::Custom>(&criterion.form)) {
      p.comparisons.emplace_back(custom->a.first, custom->a.second);
      if (custom->b) p.comparisons.emplace_back(custom->b->first, custom->b->second);
      p.and_ = custom->and_;
    } else if (std::holds_alternative<FilterCriterion::Top10>(criterion.form) ||
               std::holds_alternative<FilterCriterion::AboveAverage>(criterion.form)) {
      prepare_statistics(p, dense ? column_numbers(*read, p.col, first, last)
                                  : stored_column_numbers(*read, p.col, first, last));
    }
    prepared.push_back(std::move(p));
  }

  RowTester tester(wb, *read);
  for (Prepared& p : prepared) tester.prepare_values(p);
  // Without spills, a position without a stored cell is empty: each
  // value criterion's verdict on it is known once, and the rows' work
  // follows their stored cells instead of every criterion.
  std::vector<const Prepared*> every_row;
  // Indexed by the column's offset in the range.
  std::vector<std::vector<const Prepared*>> by_column;
  size_t failing_on_empty = 0;
  for (const Prepared& p : prepared) {
    if (dense || tested_on_every_row(*p.criterion)) {
      every_row.push_back(&p);
      continue;
    }
    if (by_column.empty()) by_column.resize(size_t(range.end.col - range.start.col) + 1);
    by_column[p.col - range.start.col].push_back(&p);
  }
  for (Prepared& p : prepared) {
    if (dense || tested_on_every_row(*p.criterion)) continue;
    p.empty_passes = tester.passes(p, first, core::Value());
    if (!p.empty_passes) ++failing_on_empty;
  }

  std::vector<uint8_t> hide(size_t(last - first) + 1, 0);
  // One walk over the stored cells of all rows: a cursor per row would look
  // its band up again for every row.
  std::optional<model::CellCursor> cells;
  if (!by_column.empty())
    cells.emplace(read->cells, core::RangeRef{{first, range.start.col}, {last, range.end.col}});
  for (uint32_t row = first;; ++row) {
    bool pass = true;
    for (const Prepared* p : every_row) {
      const core::Value* v = model::value_ref_at(*read, row, p->col);
      if (!tester.passes(*p, row, v ? *v : core::Value())) {
        pass = false;
        break;
      }
    }
    if (cells) {
      model::CellCursor& c = *cells;
      while (!c.done() && c.row() < row) c.advance();
      size_t covered_failing = 0;
      for (; pass && !c.done() && c.row() == row; c.advance()) {
        for (const Prepared* p : by_column[c.col() - range.start.col]) {
          if (!p->empty_passes) ++covered_failing;
          if (!tester.passes(*p, row, c.value(), c.cell().style())) {
            pass = false;
            break;
          }
        }
      }
      if (pass && covered_failing < failing_on_empty) pass = false;
    }
    hide[row - first] = pass ? 0 : 1;
    if (row == last) break;
  }

  // Write only what differs, so an unchanged filter copies nothing.
  bool changed = false;
  model::Sheet* sheet = nullptr;
  for (uint32_t row = first;; ++row) {
    const model::LineInfo* info = read->rows->find(row);
    const bool hidden_now = info && info->hidden;
    if (bool(hide[row - first]) != hidden_now) {
      if (!sheet) {
        sheet = &model::make_sheet_mut(wb.sheets[sheet_index]);
        read = sheet;
      }
      sheet->rows.mut().entry(row).hidden = bool(hide[row - first]);
      changed = true;
    }
    if (row == last) break;
  }
  return changed;
}

std::vector<FilterItem> autofilter_column_items(const model::Workbook& wb, size_t sheet_index, uint32_t col) {
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (!sheet || !sheet->autofilter) return {};
  const model::AutoFilter& filter = *sheet->autofilter;
  const uint32_t offset = col < filter.range.start.col ? 0 : col - filter.range.start.col;
  const FilterCriterion::Values* values = nullptr;
  for (const auto& [o, c] : filter.criteria) {
    if (o != offset) continue;
    values = std::get_if<FilterCriterion::Values>(&c.form);
    break;
  }
  std::unordered_set<std::string> wanted;
  if (values)
    for (const std::string& v : values->values) wanted.insert(core::ascii_to_lower(v));

  struct Keyed {
    int rank;
    int64_t number;
    std::string sort_text;
    FilterItem item;
  };
  std::vector<Keyed> items;
  auto key = [](const Keyed& k) { return std::tie(k.rank, k.number, k.sort_text, k.item.text); };
  CellTexts texts(wb, *sheet);
  // A value under a style already listed gives the same item again: the key
  // of its shown text identifies it without building the item, so a million
  // rows of a few thousand values cost a lookup each.
  std::vector<bool> listed;
  auto add_blanks = [&] {
    Keyed k{9, 0, {}, {}};
    k.item.text = "(Blanks)";
    k.item.checked = !values || values->blanks;
    items.push_back(std::move(k));
  };
  auto add = [&](uint32_t row, const core::Value& value, uint32_t style) {
    Keyed k{9, 0, {}, {}};
    const uint32_t shown = texts.text_key(row, col, value, style);
    if (shown) {
      if (shown >= listed.size()) listed.resize(std::max<size_t>(shown + 1, listed.size() * 2));
      if (listed[shown]) return;
      listed[shown] = true;
    }
    k.item.text = std::string(texts.text_of_key(shown));
    k.item.checked = !values || wanted.count(core::ascii_to_lower(k.item.text)) > 0;
    switch (value.kind()) {
      case core::ValueKind::Number: {
        const double scaled = value.as_number() * 1'000'000.0;
        k.rank = 0;
        k.number = std::isnan(scaled)                 ? 0
                   : scaled >= 9223372036854775807.0  ? INT64_MAX
                   : scaled <= -9223372036854775808.0 ? INT64_MIN
                                                      : int64_t(scaled);
        break;
      }
      case core::ValueKind::Text:
        k.rank = 1;
        k.sort_text = lowered(value.as_text());
        break;
      case core::ValueKind::Bool:
        k.rank = 2;
        k.number = value.as_bool() ? 1 : 0;
        break;
      case core::ValueKind::Error:
        k.rank = 3;
        k.sort_text = std::string(core::error_display_text(value.as_error()));
        break;
      default:
        k.rank = 3;
        k.sort_text = plain_text(value);
    }
    items.push_back(std::move(k));
  };
  const uint32_t first = filter.range.start.row + 1;
  const uint32_t last =
      uint32_t(std::min<uint64_t>(uint64_t(filter.range.start.row) + 1'000'000, filter.range.end.row));
  if (first <= last && filter.range.start.row != UINT32_MAX) {
    if (sheet->spilled_values->empty()) {
      // Only stored cells show anything: walk them, and rows the walk did not
      // show a value for are blanks.
      uint64_t shown = 0;
      model::CellCursor c(sheet->cells, {{first, col}, {last, col}});
      // A look-ahead readies the table slot of the cell some steps on, so
      // the walk does not wait for memory at every distinct text.
      model::CellCursor ahead = c;
      for (int i = 0; i < 48 && !ahead.done(); ++i) ahead.advance();
      for (; !c.done(); c.advance()) {
        if (!ahead.done()) {
          texts.prefetch(ahead.value(), ahead.style());
          ahead.advance();
        }
        if (c.value().is_empty()) continue;
        ++shown;
        add(c.row(), c.value(), c.style());
      }
      if (shown < uint64_t(last) - first + 1) add_blanks();
    } else {
      bool blanks = false;
      for (uint64_t r = first; r <= last; ++r) {
        const core::Value* value = model::value_ref_at(*sheet, uint32_t(r), col);
        if (value && !value->is_empty())
          add(uint32_t(r), *value, CellTexts::kStyleUnknown);
        else
          blanks = true;
      }
      if (blanks) add_blanks();
    }
  }
  // Values shown alike (the same text under two styles, numbers equal to the
  // millionth) give equal keys and equal items, as the checked state follows
  // the text: after sorting, one of each run stays.
  std::sort(items.begin(), items.end(), [&](const Keyed& a, const Keyed& b) { return key(a) < key(b); });
  items.erase(std::unique(items.begin(), items.end(),
                          [&](const Keyed& a, const Keyed& b) { return key(a) == key(b); }),
              items.end());
  std::vector<FilterItem> out;
  out.reserve(items.size());
  for (Keyed& k : items) out.push_back(std::move(k.item));
  return out;
}

bool is_custom_filter_operator(std::string_view op) { return Comparison::op_of(op) != Comparison::Op::Other; }

}  // namespace datatools

#include "xlsx/pivot/written_cache.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/text_space.h"
#include "core/unicode_text.h"
#include "model/band.h"
#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"
#include "package/xml/xml_write.h"
#include "pivot/field_names.h"
#include "pivot/pivot_source.h"
#include "xlsx/package_names.h"
#include "xlsx/pivot/cache_values.h"

namespace xlsx {
namespace {

constexpr size_t kMaxSheetAttrChars = 31;
constexpr size_t kLongTextChars = 255;

const core::Value kEmptyValue;

const core::Value& scalar(const core::Value* value) {
  while (value && value->is_array()) {
    const core::Array& array = value->as_array();
    value = array.data.empty() ? nullptr : &array.data.front();
  }
  return value ? *value : kEmptyValue;
}

// The value a cell shows, an array as its first element.
const core::Value& source_value(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  return scalar(model::value_ref_at(sheet, row, col));
}

// The values one row shows in the source's columns, found with one band
// lookup per row instead of one per cell; spilled values fill the gaps.
void read_source_row(const model::Sheet& sheet, uint32_t row, uint32_t first_col,
                     std::vector<const core::Value*>& values) {
  std::fill(values.begin(), values.end(), nullptr);
  if (const model::Band* band = sheet.cells.band(model::band_of_row(row))) {
    const size_t at = band->find_row(row);
    if (at < band->row_count()) {
      for (const model::CellSlot& slot : band->row_slots(at)) {
        const uint32_t col = slot.col();
        if (col < first_col) continue;
        if (col - first_col >= values.size()) break;
        // A formula whose result is empty shows empty even under a spill.
        if (!slot.value.is_empty() || slot.has_formula()) values[col - first_col] = &slot.value;
      }
    }
  }
  const bool spills = !sheet.spilled_values->empty();
  for (size_t c = 0; c < values.size(); ++c) {
    if (!values[c] && spills) values[c] = model::value_ref_at(sheet, row, first_col + uint32_t(c));
    values[c] = &scalar(values[c]);
  }
}

std::string lower(std::string_view text) { return std::string(core::LowercaseText(text).view()); }

bool longer_than(std::string_view text, size_t chars) {
  if (text.size() <= chars) return false;
  size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count > chars;
}

// Header texts made unique ignoring case: Amount, amount, Amount give
// Amount, amount2, Amount3.
class FieldNamer {
 public:
  std::string unique(const std::string& text) {
    const std::string key = lower(text);
    auto counter = counters_.find(key);
    int k = counter == counters_.end() ? 2 : counter->second;
    std::string candidate = text;
    while (taken_.count(lower(candidate))) candidate = fmt::format("{}{}", text, k++);
    counters_[key] = k;
    taken_.insert(lower(candidate));
    return candidate;
  }

 private:
  std::unordered_map<std::string, int> counters_;
  std::unordered_set<std::string> taken_;
};

bool any_field_named(const std::vector<WrittenCacheField>& fields, std::string_view name) {
  return std::any_of(fields.begin(), fields.end(),
                     [&](const WrittenCacheField& f) { return pivot::field_names_equal(f.name, name); });
}

std::string_view group_field_name(model::DateGroup group) {
  switch (group) {
    case model::DateGroup::Years:
      return "Years";
    case model::DateGroup::Quarters:
      return "Quarters";
    case model::DateGroup::Months:
      return "Months";
    case model::DateGroup::Days:
      return "Days";
    case model::DateGroup::None:
      break;
  }
  return "Group";
}

bool is_date(double serial, core::DateSystem system) {
  return core::serial_to_datetime(core::is_1904(system), serial).has_value();
}

// A column can be grouped by dates when it holds only numbers (and blanks)
// and its smallest and largest are dates.
bool groups_by_date(const WrittenCacheField& field, core::DateSystem system) {
  return field.number && !field.text && !field.boolean && !field.error && is_date(field.min, system) &&
         is_date(field.max, system);
}

// Adds the date group fields: the finest grouping asked of a column goes
// onto its own field, each coarser one onto a new field that becomes the
// parent of the previous one.
void add_date_groups(std::vector<WrittenCacheField>& fields, const model::PivotTable& pivot,
                     core::DateSystem system) {
  std::vector<std::pair<uint32_t, std::vector<model::DateGroup>>> asked;
  for (const auto* axis : {&pivot.rows, &pivot.columns}) {
    for (const model::PivotField& f : *axis) {
      if (f.date_group == model::DateGroup::None) continue;
      auto base = source_field_named(fields, f.source_col);
      if (!base || !groups_by_date(fields[*base], system)) continue;
      auto it = std::find_if(asked.begin(), asked.end(), [&](const auto& a) { return a.first == *base; });
      if (it == asked.end()) it = asked.insert(asked.end(), {*base, {}});
      if (std::find(it->second.begin(), it->second.end(), f.date_group) == it->second.end())
        it->second.push_back(f.date_group);
    }
  }
  for (auto& [base, groups] : asked) {
    std::sort(groups.begin(), groups.end(), std::greater<>());  // Days first, Years last
    const double start = std::floor(fields[base].min);
    const double end = std::floor(fields[base].max) + 1;
    const uint32_t base_field = base;  // clang 14 cannot capture a structured binding
    auto grouping = [&](model::DateGroup group) {
      return CacheDateGrouping{std::nullopt, base_field, start,
                               end,          group,      date_group_items(system, group, start, end)};
    };
    fields[base].grouping = grouping(groups.front());
    uint32_t previous = base;
    for (size_t g = 1; g < groups.size(); ++g) {
      const std::string_view name = group_field_name(groups[g]);
      std::string candidate(name);
      for (int k = 2; any_field_named(fields, candidate); ++k) candidate = fmt::format("{}{}", name, k);
      WrittenCacheField added;
      added.name = std::move(candidate);
      added.grouping = grouping(groups[g]);
      fields.push_back(std::move(added));
      fields[previous].grouping->parent = uint32_t(fields.size() - 1);
      previous = uint32_t(fields.size() - 1);
    }
  }
}

std::vector<std::optional<uint32_t>> map_axes(std::vector<WrittenCacheField>& fields,
                                              const model::PivotTable& pivot) {
  std::vector<std::optional<uint32_t>> mapping;
  for (const auto* axis : {&pivot.rows, &pivot.columns}) {
    for (const model::PivotField& f : *axis) {
      const auto found = source_field_named(fields, f.source_col);
      if (!found) {
        mapping.emplace_back();
        continue;
      }
      std::optional<uint32_t> grouped;
      if (f.date_group != model::DateGroup::None) {
        for (uint32_t i = 0; i < fields.size() && !grouped; ++i) {
          const auto& g = fields[i].grouping;
          if (g && g->base == *found && g->group == f.date_group) grouped = i;
        }
      }
      if (grouped) {
        mapping.push_back(grouped);
        continue;
      }
      if (!fields[*found].grouping) fields[*found].indexed = true;
      mapping.push_back(found);
    }
  }
  auto on_axis = [&](std::string_view name) {
    for (const auto* axis : {&pivot.rows, &pivot.columns})
      for (const model::PivotField& f : *axis)
        if (pivot::field_names_equal(f.source_col, name)) return true;
    return false;
  };
  for (const model::PivotFilter& filter : pivot.filters) {
    if (on_axis(filter.source_col)) continue;
    if (auto i = source_field_named(fields, filter.source_col)) fields[*i].indexed = true;
  }
  for (WrittenCacheField& field : fields) {
    if (field.grouping) {
      field.indexed = false;
    } else if (field.source_column && (field.text || field.boolean || field.error)) {
      field.indexed = true;
    }
  }
  return mapping;
}

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using ItemLookup = std::unordered_map<std::string, uint32_t, KeyHash, std::equal_to<>>;

void add_calculated_fields(std::vector<WrittenCacheField>& fields, const model::PivotTable& pivot) {
  for (const model::PivotCalcField& calc : pivot.calculated_fields) {
    std::string_view formula = core::trim_white_space(calc.formula);
    if (!formula.empty() && formula.front() == '=') formula = core::trim_white_space(formula.substr(1));
    if (core::trim_white_space(calc.name).empty() || formula.empty() || any_field_named(fields, calc.name))
      continue;
    WrittenCacheField field;
    field.name = calc.name;
    field.formula = std::string(formula);
    fields.push_back(std::move(field));
  }
}

}  // namespace

std::optional<uint32_t> source_field_named(const std::vector<WrittenCacheField>& fields,
                                           std::string_view name) {
  for (uint32_t i = 0; i < fields.size(); ++i)
    if (fields[i].source_column && pivot::field_names_equal(fields[i].name, name)) return i;
  return std::nullopt;
}

std::string worksheet_source_element(std::string_view sheet_name, const core::RangeRef& range) {
  std::string out = "<worksheetSource ref=\"";
  out += core::range_ref_text(range);
  out += "\" sheet=\"";
  append_xml_escaped_attr(out, core::utf8_prefix(sheet_name, kMaxSheetAttrChars));
  out += "\"/>";
  return out;
}

void note_cache_value(WrittenCacheField& field, const core::Value& value) {
  switch (value.kind()) {
    case core::ValueKind::Empty:
      field.blank = true;
      return;
    case core::ValueKind::Number: {
      const double x = value.as_number();
      if (!field.number || std::isnan(field.min)) {
        field.min = field.max = x;
      } else {
        field.min = std::min(field.min, x);
        field.max = std::max(field.max, x);
      }
      field.number = true;
      if (x - std::trunc(x) != 0 || !std::isfinite(x)) field.fraction = true;
      return;
    }
    case core::ValueKind::Text:
      field.text = true;
      if (longer_than(value.as_text(), kLongTextChars)) field.long_text = true;
      return;
    case core::ValueKind::Bool:
      field.boolean = true;
      return;
    case core::ValueKind::Error:
      field.error = true;
      return;
    case core::ValueKind::Array: {
      const core::Array& array = value.as_array();
      note_cache_value(field, array.data.empty() ? kEmptyValue : array.data.front());
      return;
    }
  }
}

std::vector<std::string> written_field_items(const WrittenCacheField& field) {
  if (field.grouping) return field.grouping->items;
  std::vector<std::string> labels;
  labels.reserve(field.shared_items.size());
  const numfmt::SharedFormat format = numfmt::cached_format(field.format_code);
  const bool date1904 = core::is_1904(field.date_system);
  for (const core::Value& value : field.shared_items)
    labels.push_back(value.is_number() ? numfmt::format_value(value, format, date1904).text
                                       : pivot::pivot_value_label(value));
  return labels;
}

std::optional<WrittenCache> build_pivot_cache(const model::Workbook& workbook, const model::PivotTable& pivot,
                                              size_t sheet_index) {
  if (sheet_index >= workbook.sheets.size()) return std::nullopt;
  const auto source = pivot::resolve_pivot_source(workbook, pivot.source, sheet_index);
  if (!source || source->sheet >= workbook.sheets.size()) return std::nullopt;
  const core::RangeRef range = source->range;
  const uint64_t width = uint64_t(range.end.col) - range.start.col + 1;
  const uint64_t height = uint64_t(range.end.row) - range.start.row + 1;
  if (width * height > kMaxPivotSourceCells) return std::nullopt;
  const model::Sheet& sheet = *workbook.sheets[source->sheet];
  const core::DateSystem system = workbook.date_system;

  WrittenCache cache;
  if (source->name) {
    cache.source_element = "<worksheetSource name=\"";
    append_xml_escaped_attr(cache.source_element, *source->name);
    cache.source_element += "\"/>";
  } else {
    cache.source_element = worksheet_source_element(sheet.name, range);
  }

  std::vector<WrittenCacheField>& fields = cache.fields;
  FieldNamer namer;
  for (uint32_t c = 0; c < width; ++c) {
    const core::Value& header = source_value(sheet, range.start.row, range.start.col + c);
    std::string text = header.is_empty()
                           ? std::string()
                           : std::string(core::trim_white_space(pivot::pivot_value_label(header)));
    if (text.empty()) text = fmt::format("Column{}", c + 1);
    WrittenCacheField field;
    field.name = namer.unique(text);
    field.source_column = c;
    field.date_system = system;
    if (height > 1)
      field.format_code =
          model::style_at(*workbook.styles,
                          model::cell_style_index(sheet, range.start.row + 1, range.start.col + c))
              .num_fmt.str();
    fields.push_back(std::move(field));
  }

  // Rows with at least one value, and what each column holds in them.
  std::vector<uint32_t> data_rows;
  std::vector<const core::Value*> row(width);
  for (uint64_t r = uint64_t(range.start.row) + 1; r <= range.end.row; ++r) {
    read_source_row(sheet, uint32_t(r), range.start.col, row);
    bool any = false;
    for (uint32_t c = 0; c < width && !any; ++c) any = !row[c]->is_empty();
    if (!any) continue;
    data_rows.push_back(uint32_t(r));
    for (uint32_t c = 0; c < width; ++c) note_cache_value(fields[c], *row[c]);
  }
  cache.record_count = data_rows.size();

  add_date_groups(fields, pivot, system);
  cache.axis_mapping = map_axes(fields, pivot);

  const bool with_records = cache.record_count * width <= kMaxPivotRecordValues;
  std::vector<ItemLookup> lookups(width);
  std::string key;
  std::string records;
  if (with_records) records.reserve(size_t(cache.record_count * (width * 12 + 7)));
  std::vector<uint32_t> indexed;
  for (uint32_t c = 0; c < width; ++c)
    if (fields[c].indexed) indexed.push_back(c);
  char digits[16];
  for (uint32_t r : data_rows) {
    if (!with_records && indexed.empty()) break;
    read_source_row(sheet, r, range.start.col, row);
    if (with_records) records += "<r>";
    for (uint32_t c = 0; c < width; ++c) {
      WrittenCacheField& field = fields[c];
      if (!field.indexed && !with_records) continue;
      const core::Value& value = *row[c];
      if (field.indexed) {
        shared_item_key(value, key);
        auto it = lookups[c].find(std::string_view(key));
        if (it == lookups[c].end() && field.shared_items.size() < kMaxWrittenSharedItems) {
          it = lookups[c].emplace(key, uint32_t(field.shared_items.size())).first;
          field.shared_items.push_back(value);
        }
        if (it != lookups[c].end()) {
          if (with_records) {
            records += "<x v=\"";
            records.append(digits, std::to_chars(digits, digits + sizeof digits, it->second).ptr);
            records += "\"/>";
          }
          continue;
        }
      }
      if (with_records) append_cache_value_xml(records, value, system, field.grouping.has_value());
    }
    if (with_records) records += "</r>";
  }
  if (with_records) cache.records = std::move(records);

  add_calculated_fields(fields, pivot);
  return cache;
}

}  // namespace xlsx

/*
 * Turns the parsed XML of the pivot table parts related to a worksheet into model::PivotTable
 * values. read_pivot_cache_ids first builds the context that the sheets share; read_pivot_table
 * then follows a sheet's relationships, finds each table's cache part, loads it through the memo
 * in that context and passes both to read_definition. There a PartReader keeps the cache fields
 * and the axis fields accepted so far while its methods fill the filters, axes and values. The
 * direct fields of both axes must be noted before either axis is read. Unsupported content is
 * replaced by a default or dropped, while a failed part read ends the call with an error.
 */
#include "xlsx/pivot/pivot_table_reader.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/cell_ref.h"
#include "pivot/field_names.h"
#include "xlsx/number_formats.h"
#include "xlsx/pivot/func_display_names.h"

namespace xlsx {
namespace {

using model::AggFunc;
using model::PivotField;
using model::PivotFilter;
using model::PivotTable;
using model::ShowAs;

// Compares the whole string and its case, so "stdDev" and "stdDevp" stay apart. None tells
// read_data_fields to give a notice and leave the function as it was.
std::optional<AggFunc> agg_func(std::string_view subtotal) {
  static constexpr std::pair<std::string_view, AggFunc> kFuncs[] = {{"sum", AggFunc::Sum},
                                                                    {"count", AggFunc::Count},
                                                                    {"average", AggFunc::Average},
                                                                    {"max", AggFunc::Max},
                                                                    {"min", AggFunc::Min},
                                                                    {"product", AggFunc::Product},
                                                                    {"countNums", AggFunc::CountNumbers},
                                                                    {"stdDev", AggFunc::StdDev},
                                                                    {"stdDevp", AggFunc::StdDevP},
                                                                    {"var", AggFunc::Var},
                                                                    {"varp", AggFunc::VarP}};
  for (const auto& [text, func] : kFuncs)
    if (text == subtotal) return func;
  return std::nullopt;
}

// Rank is missing here because it arrives through the extension list, which read_show_as checks
// first. A text without a match, such as "difference", gives none, and read_show_as then reports
// it and uses Normal.
std::optional<ShowAs> show_data_as(std::string_view text) {
  if (text == "normal") return ShowAs::Normal;
  if (text == "percentOfTotal") return ShowAs::PercentOfGrandTotal;
  if (text == "percentOfCol") return ShowAs::PercentOfColumnTotal;
  if (text == "percentOfRow") return ShowAs::PercentOfRowTotal;
  if (text == "runTotal") return ShowAs::RunningTotal;
  return std::nullopt;
}

// Keeps document order and negative numbers, since read_axis takes -2 as the place of the values
// pseudo-field. A missing axis element gives an empty list, and a child without a readable x is
// dropped.
std::vector<int64_t> axis_indexes(const XmlElement* axis) {
  std::vector<int64_t> out;
  if (!axis) return out;
  for (const XmlElement& field : axis->children)
    if (auto x = attr_i64(field, "x")) out.push_back(*x);
  return out;
}

// The data items of a pivotField's first "items" child.
std::vector<const XmlElement*> data_items(const XmlElement& pivot_field) {
  const XmlElement* items = child(pivot_field, "items");
  return items ? collect_data_items(*items, "item") : std::vector<const XmlElement*>();
}

// A missing attribute equals neither true nor false. So flag_is(item, "sd", false) needs sd to be
// written as off, while !flag_is(item, "h", true) also accepts an item that has no h at all.
bool flag_is(const XmlElement& item, std::string_view name, bool value) {
  return attr_bool(item, name) == value;
}

// Labels of the data items whose `x` is a valid item index and that pass.
template <typename Pass>
std::vector<std::string> item_labels_where(const std::vector<const XmlElement*>& items,
                                           const std::vector<std::string>& labels, Pass pass) {
  std::vector<std::string> out;
  for (const XmlElement* item : items) {
    // x is an index into labels, not a label: with labels East and West, x=1 gives West and x=2 is
    // dropped.
    auto x = attr_u32(*item, "x");
    if (x && *x < labels.size() && pass(*item)) out.push_back(labels[*x]);
  }
  return out;
}

// None means "no selection", which differs from a list that names every item. With East marked h
// and West unmarked the result is {West}; with neither marked it is none.
std::optional<std::vector<std::string>> shown_items(const std::vector<const XmlElement*>& items,
                                                    const std::vector<std::string>& labels) {
  const bool any_hidden = std::any_of(items.begin(), items.end(),
                                      [](const XmlElement* item) { return flag_is(*item, "h", true); });
  if (!any_hidden) return std::nullopt;
  std::vector<std::string> shown =
      item_labels_where(items, labels, [](const XmlElement& item) { return !flag_is(item, "h", true); });
  // Nothing left to show (every item hidden, or none that names a label) is
  // not a selection a report can use: keep every item instead.
  if (shown.empty()) return std::nullopt;
  return shown;
}

// Compact unless the deciding element turns it off, then Outline unless that is off too.
model::PivotLayout layout_of(const XmlElement& element, bool outline_default) {
  if (attr_bool(element, "compact").value_or(true)) return model::PivotLayout::Compact;
  // A missing outline means different things on the two elements: read_definition passes true for
  // a pivotField and false for the root. So compact="0" alone gives Outline from a field but
  // Tabular from the root.
  if (attr_bool(element, "outline").value_or(outline_default)) return model::PivotLayout::Outline;
  return model::PivotLayout::Tabular;
}

model::DateGroup supported_date_group(const CacheFieldGroup& group) {
  // The cast relies on model::DateGroup using the same numbers 1 to 4 as the file; any other
  // number, such as 5, becomes None. Change the range and the enum together.
  if (group.date_grouping >= 1 && group.date_grouping <= 4) return model::DateGroup(group.date_grouping);
  return model::DateGroup::None;
}

// Items of a grouping read as ungrouped are group names, not values of the
// column: they can neither collapse nor filter it.
bool items_name_groups(const CacheField& field, model::DateGroup read_as) {
  return field.group && !field.group->items.empty() && read_as == model::DateGroup::None;
}

// Working state for one table; context and cache are references and must outlive it. The same
// index x addresses both cache and pivot_fields, but the lists can differ in length, so each has
// its own bounds check. placed and direct span both axes, which is how a column field is
// recognised as a repeat of a row field.
struct PartReader {
  ImportContext& context;
  const std::vector<CacheField>& cache;
  std::vector<const XmlElement*> pivot_fields;
  std::vector<PivotField> placed;  // axis fields read so far, both axes
  std::vector<PivotField> direct;  // axis fields that are source columns themselves

  // A field read through its base field yields to the base field itself.
  void note_direct_fields(const std::vector<int64_t>& xs) {
    // Collects the axis fields that hold source data themselves, so that read_axis can drop a
    // derived field with the same column and date group even when the derived one comes first in
    // the file. Derived and calculated fields are left out of the list.
    for (int64_t x : xs) {
      // Also passes over the values pseudo-field, whose index is -2.
      if (x < 0 || uint64_t(x) >= cache.size()) continue;
      const CacheField& field = cache[size_t(x)];
      if (!field.database || field.formula) continue;
      PivotField f;
      f.source_col = field.name;
      // Reduces the grouping the same way as cache_field_source does; otherwise the comparison in
      // read_axis would miss a match when the grouping is one that reads as None.
      f.date_group = field.group ? supported_date_group(*field.group) : model::DateGroup::None;
      direct.push_back(std::move(f));
    }
  }

  // The pointer refers into the XML tree. Null means the definition has no entry for this cache
  // field, and callers then keep their defaults.
  const XmlElement* pivot_field(int64_t x) const {
    return x >= 0 && uint64_t(x) < pivot_fields.size() ? pivot_fields[size_t(x)] : nullptr;
  }

  // Adds one filter for each page field that resolves to a source column. Fields that do not
  // resolve are skipped, after which the remaining ones keep their order.
  void read_page_filters(const XmlElement* page_fields, PivotTable& table) {
    if (!page_fields) return;
    for (const XmlElement* page : children_named(*page_fields, "pageField")) {
      auto fld = attr_i64(*page, "fld");
      if (!fld || *fld < 0) continue;
      auto source = cache_field_source(context, cache, *fld);
      if (!source) continue;
      // Indexing without a check is valid here because cache_field_source gives a source only for
      // an index inside the cache.
      const std::vector<std::string>& labels = cache_field_items(cache[size_t(*fld)]);
      // An unset selection leaves all items shown. The filter is still added below in that case,
      // because the page field is part of the table even when it filters nothing.
      PivotFilter filter{source->name, std::nullopt};
      // The presence of the attribute picks the branch, not its validity: an item that cannot be
      // used leaves the selection unset and does not fall back to the hidden flags. Those flags
      // are read only when no item is given, which is how a choice of several items is stored.
      if (auto item = attr(*page, "item")) {
        auto index = parse_xml_u32(*item);
        if (index && *index < labels.size() && !items_name_groups(cache[size_t(*fld)], source->date_group))
          filter.selected = std::vector<std::string>{labels[*index]};
      } else if (const XmlElement* field = pivot_field(*fld);
                 field && !items_name_groups(cache[size_t(*fld)], source->date_group)) {
        filter.selected = shown_items(data_items(*field), labels);
      }
      table.filters.push_back(std::move(filter));
    }
  }

  // Appends the axis fields; gives the position of the values pseudo-field
  // among them when the list holds one.
  std::optional<size_t> read_axis(const std::vector<int64_t>& xs, std::vector<PivotField>& out,
                                  std::vector<PivotFilter>& axis_filters) {
    // Resolves each index to a source column, skips repeats, then takes sort order, collapsed
    // items and selection from the matching pivotField. Filters found here go to axis_filters and
    // not to the table, so the caller can place them after the page filters.
    std::optional<size_t> values_at;
    for (int64_t x : xs) {
      if (x == -2) {
        // The position counts accepted fields, not XML children. For indexes 0, -2, 3 it is 1 if
        // field 0 was accepted and 0 if it was skipped. Later -2 entries are ignored.
        if (!values_at) values_at = out.size();
        continue;
      }
      if (x < 0) continue;
      auto source = cache_field_source(context, cache, x);
      if (!source) continue;
      // A grouped field read as its base field can name a field already on
      // an axis; a second copy would split the report by the same items twice.
      auto same = [&](const PivotField& f) {
        // Both parts must match, so one column can stand on the axes twice under two different
        // date groups.
        return f.date_group == source->date_group && pivot::field_names_equal(f.source_col, source->name);
      };
      const CacheField& cached = cache[size_t(x)];
      // direct is consulted only for fields that are not source columns. A source column is in
      // that list itself, so testing it there would make it match its own entry and vanish from
      // the report.
      if (std::any_of(placed.begin(), placed.end(), same) ||
          (!cached.database && std::any_of(direct.begin(), direct.end(), same)))
        continue;
      PivotField field;
      field.source_col = source->name;
      field.date_group = source->date_group;
      field.sort = model::SortOrder::None;
      const bool items_are_groups = items_name_groups(cached, source->date_group);
      if (const XmlElement* element = pivot_field(x)) {
        // Any other value, or a missing attribute, keeps the order at None.
        const std::string_view sort = attr(*element, "sortType").value_or("");
        if (sort == "ascending") field.sort = model::SortOrder::Asc;
        if (sort == "descending") field.sort = model::SortOrder::Desc;
      }
      if (const XmlElement* element = pivot_field(x); element && !items_are_groups) {
        const std::vector<std::string>& labels = cache_field_items(cache[size_t(x)]);
        const std::vector<const XmlElement*> items = data_items(*element);
        // An item counts as collapsed only when sd is written as off; a missing sd means expanded.
        field.collapsed_items = item_labels_where(
            items, labels, [](const XmlElement& item) { return flag_is(item, "sd", false); });
        if (auto shown = shown_items(items, labels)) {
          // The first selection for a column wins, and only names are compared. A column placed
          // under two date groups therefore gets a single axis filter, from whichever of its
          // fields comes first with hidden items.
          const bool known = std::any_of(axis_filters.begin(), axis_filters.end(), [&](const PivotFilter& f) {
            return pivot::field_names_equal(f.source_col, field.source_col);
          });
          if (!known) axis_filters.push_back({field.source_col, std::move(shown)});
        }
      }
      // The copy has to come before the move into out, which empties field. placed then lets later
      // fields on this axis, and on the other one, see it.
      placed.push_back(field);
      out.push_back(std::move(field));
    }
    // Unset when the list has no -2 entry; read_definition then looks at the root attributes
    // instead.
    return values_at;
  }

  // Builds one value per dataField in file order. An entry whose field index is missing or outside
  // the cache is skipped, while an unknown function, display mode or number format only costs that
  // one setting.
  void read_data_fields(const XmlElement* data_fields, PivotTable& table) {
    if (!data_fields) return;
    for (const XmlElement* element : children_named(*data_fields, "dataField")) {
      auto fld = attr_u32(*element, "fld");
      if (!fld || *fld >= cache.size()) continue;
      model::PivotValue value;
      value.source_col = cache[*fld].name;
      // Without a known subtotal, value.func stays at the model's default.
      if (auto subtotal = attr(*element, "subtotal")) {
        if (auto func = agg_func(*subtotal)) {
          value.func = *func;
        } else {
          push_notice(context, fmt::format("PivotTable function {} is not supported; using Sum", *subtotal));
        }
      }
      // A count over a field of grouped items counts the rows where its
      // base field holds a value: every such row falls in one group.
      if (const CacheField& counted = cache[*fld]; value.func == model::AggFunc::Count && !counted.database &&
                                                   !counted.formula && counted.group && counted.group->base &&
                                                   *counted.group->base < cache.size())
        value.source_col = cache[*counted.group->base].name;
      value.show_as = read_show_as(*element);
      // Id 0 is the General format and is treated as no format. Built-in codes are tried before
      // the workbook's own, and an id found in neither leaves the format unset.
      if (auto id = attr_u32(*element, "numFmtId"); id && *id != 0) {
        if (auto code = builtin_number_format_code(*id)) {
          value.number_format = std::string(*code);
        } else if (auto it = context.num_fmts.find(*id); it != context.num_fmts.end()) {
          value.number_format = it->second;
        }
      }
      if (auto name = attr(*element, "name")) {
        value.name = std::string(*name);
      } else {
        // Uses source_col after the count redirect above, so the generated name shows the base
        // column. The display name table is indexed by the enum value and must keep the order of
        // AggFunc.
        value.name = fmt::format("{} of {}", kFuncDisplayNames[size_t(value.func)], value.source_col);
      }
      table.values.push_back(std::move(value));
    }
  }

  // The extension list is checked before showDataAs, because rank is stored there. The first ext
  // with a pivotShowAs settles the result: rankDescending gives Rank, anything else gives a notice
  // and Normal, and showDataAs is then not read.
  ShowAs read_show_as(const XmlElement& element) {
    if (const XmlElement* ext_list = child(element, "extLst")) {
      for (const XmlElement* ext : children_named(*ext_list, "ext")) {
        const XmlElement* field = child(*ext, "dataField");
        if (!field) continue;
        auto shown = attr(*field, "pivotShowAs");
        if (!shown) continue;
        if (*shown == "rankDescending") return ShowAs::Rank;
        push_notice(context, fmt::format("PivotTable show-values-as {} is not supported", *shown));
        return ShowAs::Normal;
      }
    }
    auto text = attr(element, "showDataAs");
    if (!text) return ShowAs::Normal;
    if (auto show = show_data_as(*text)) return *show;
    push_notice(context, fmt::format("PivotTable show-values-as {} is not supported", *text));
    return ShowAs::Normal;
  }
};

// Gives none only when the location is missing or cannot be parsed, since the table then has no
// anchor. Later problems leave a usable table with defaults in place.
std::optional<PivotTable> read_definition(ImportContext& context, const XmlElement& root,
                                          const ReadCache& cache, uint32_t id) {
  PivotTable table = model::pivot_table_default();
  table.id = id;
  const std::string_view name = attr(root, "name").value_or("");
  // Trimming is only for the test: a name of spaces with id 3 becomes PivotTable3, while a name
  // with outer spaces is kept as written.
  table.name = trim_unicode_space(name).empty() ? fmt::format("PivotTable{}", id) : std::string(name);
  table.source = cache.source;

  const XmlElement* location = child(root, "location");
  std::string ref(location ? attr(*location, "ref").value_or("") : "");
  // Absolute markers are removed before parsing, so "$A$3:$C$9" is read as "A3:C9".
  std::erase(ref, '$');
  const std::optional<core::RangeRef> range = ref.empty() ? std::nullopt : core::parse_range_ref(ref);
  if (!range) {
    push_notice(context,
                fmt::format("PivotTable \"{}\" has no valid location; kept as plain cells", table.name));
    return std::nullopt;
  }

  PartReader reader{context, cache.fields, {}, {}, {}};
  if (const XmlElement* fields = child(root, "pivotFields"))
    reader.pivot_fields = children_named(*fields, "pivotField");
  const std::vector<int64_t> row_xs = axis_indexes(child(root, "rowFields"));
  const std::vector<int64_t> col_xs = axis_indexes(child(root, "colFields"));
  const XmlElement* page_fields = child(root, "pageFields");
  // Counts the pageField elements in the file, including those read_page_filters skips, because
  // the number is used below to measure rows that the report occupies on the sheet.
  const size_t page_count = page_fields ? children_named(*page_fields, "pageField").size() : 0;

  // The file stores layout and subtotal settings per field, the model once per table. The first
  // real field decides, looking at rows before columns; negative entries are passed over because
  // they have no pivotField.
  std::optional<int64_t> deciding;
  for (const std::vector<int64_t>* xs : {&row_xs, &col_xs}) {
    auto first = std::find_if(xs->begin(), xs->end(), [](int64_t x) { return x >= 0; });
    if (first != xs->end()) {
      deciding = *first;
      break;
    }
  }
  if (const XmlElement* field = deciding ? reader.pivot_field(*deciding) : nullptr) {
    table.layout = layout_of(*field, true);
    table.subtotals = attr_bool(*field, "defaultSubtotal").value_or(true);
    table.subtotals_top = attr_bool(*field, "subtotalTop").value_or(true);
  } else {
    // With no deciding field the root supplies the layout, and the subtotal settings keep the
    // values from pivot_table_default.
    table.layout = layout_of(root, false);
  }
  // The file's rowGrandTotals governs the grand total line under the row
  // items and colGrandTotals the grand total column beside the column items;
  // the model names each flag after what it totals.
  table.grand_totals_cols = attr_bool(root, "rowGrandTotals").value_or(true);
  table.grand_totals_rows = attr_bool(root, "colGrandTotals").value_or(true);
  table.show_headers = attr_bool(root, "showHeaders").value_or(true);
  const XmlElement* style = child(root, "pivotTableStyleInfo");
  table.style = std::string(style ? attr(*style, "name").value_or("") : "");

  const XmlElement* filters = child(root, "filters");
  // Only a notice: the rest of the table is still read, without these features.
  if (child(root, "calculatedItems") ||
      (filters && !filters->children.empty() && filters->children.front().name == "filter")) {
    push_notice(context,
                fmt::format("PivotTable \"{}\": calculated items and label/value filters are not supported",
                            table.name));
  }

  // Page filters are read first so that they precede the axis filters in table.filters.
  reader.read_page_filters(page_fields, table);
  std::vector<PivotFilter> axis_filters;
  // Both axes have to be noted before the first read_axis call; otherwise a derived row field
  // could not yield to its base field standing on the columns.
  reader.note_direct_fields(row_xs);
  reader.note_direct_fields(col_xs);
  const std::optional<size_t> values_in_rows = reader.read_axis(row_xs, table.rows, axis_filters);
  const std::optional<size_t> values_in_cols = reader.read_axis(col_xs, table.columns, axis_filters);
  for (PivotFilter& filter : axis_filters) table.filters.push_back(std::move(filter));

  // A -2 entry in the rows wins over one in the columns. The position is stored only when a row
  // field follows it: indexes -2, 0 give position 0, while 0, -2 give 1, equal to the row count,
  // so it stays unset and means "after the last row field".
  if (values_in_rows) {
    table.values_on_rows = true;
    if (*values_in_rows < table.rows.size()) table.values_position = *values_in_rows;
  } else if (values_in_cols) {
    table.values_on_rows = false;
  } else {
    // Neither axis list has a -2 entry, as the writer leaves it when a table has fewer than two
    // values, so the root attributes give the placement.
    table.values_on_rows = attr_bool(root, "dataOnRows").value_or(false);
    auto position = attr_u32(root, "dataPosition");
    if (table.values_on_rows && position && *position < table.rows.size()) table.values_position = *position;
  }

  reader.read_data_fields(child(root, "dataFields"), table);

  // Calculated fields come from the cache, not from the definition. Blank names are skipped and
  // the first of several equal names is kept. The model stores formulas with a leading "=", so
  // "Price*2" becomes "=Price*2" and "=Price*2" is unchanged.
  for (const CacheField& field : cache.fields) {
    if (!field.formula || trim_unicode_space(field.name).empty()) continue;
    const bool known = std::any_of(
        table.calculated_fields.begin(), table.calculated_fields.end(),
        [&](const model::PivotCalcField& f) { return pivot::field_names_equal(f.name, field.name); });
    if (known) continue;
    const std::string_view formula = trim_unicode_space(*field.formula);
    table.calculated_fields.push_back(
        {field.name, formula.starts_with('=') ? std::string(formula) : fmt::format("={}", formula)});
  }

  // The anchor stays at the table body, while last_range grows upward over the page filters: one
  // row for each plus one separating row. With a start row of 5 and two page fields it begins at
  // 2. The signed arithmetic and the clamp keep a table near the top from wrapping to a huge row
  // number.
  table.anchor = range->start;
  core::RangeRef last = *range;
  if (page_count > 0)
    last.start.row = uint32_t(std::max<int64_t>(0, int64_t(last.start.row) - int64_t(page_count) - 1));
  table.last_range = last;
  return table;
}

}  // namespace

std::optional<CacheFieldSource> cache_field_source(ImportContext& context,
                                                   const std::vector<CacheField>& fields, int64_t index) {
  if (index < 0 || uint64_t(index) >= fields.size()) return std::nullopt;
  const CacheField& field = fields[size_t(index)];
  // Tested before the grouping, because a calculated field has no source column to stand for.
  if (field.formula) {
    push_notice(context, "calculated PivotTable fields are not supported");
    return std::nullopt;
  }
  if (!field.group) {
    if (field.database) return CacheFieldSource{field.name, model::DateGroup::None};
    push_notice(context, fmt::format("PivotTable field \"{}\" (grouped items) is not supported", field.name));
    return std::nullopt;
  }
  // An unsupported grouping still resolves to a column, with None as its date group.
  // items_name_groups later recognises this combination and keeps the group names from being used
  // as column values.
  const model::DateGroup group = supported_date_group(*field.group);
  if (group == model::DateGroup::None) {
    push_notice(context, fmt::format("PivotTable grouping of \"{}\" is not supported; the field is ungrouped",
                                     field.name));
  }
  // A source column goes by its own name, even when grouped. A derived field takes the name of its
  // base: with field 4 based on field 1, the result is the name of field 1 with the date group of
  // field 4.
  if (field.database) return CacheFieldSource{field.name, group};
  const std::optional<uint32_t> base = field.group->base;
  if (base && *base < fields.size()) return CacheFieldSource{fields[*base].name, group};
  return std::nullopt;
}

// Builds the map that read_pivot_table falls back on when a definition has no cache relationship
// of its own. Entries lacking an id or a matching relationship are left out, and for a repeated
// cacheId the last one found stays.
PivotReadContext read_pivot_cache_ids(const XmlElement& workbook, const std::vector<Relationship>& rels) {
  PivotReadContext out;
  const XmlElement* caches = child(workbook, "pivotCaches");
  if (!caches) return out;
  for (const XmlElement* cache : children_named(*caches, "pivotCache")) {
    auto cache_id = attr_u32(*cache, "cacheId");
    auto rel_id = attr(*cache, "id");
    if (!cache_id || !rel_id) continue;
    if (const Relationship* rel = relationship_by_id(rels, *rel_id)) out.cache_parts[*cache_id] = rel->target;
  }
  return out;
}

XlsxResult<std::vector<PivotTable>> read_pivot_table(ImportContext& context, PivotReadContext& pivots,
                                                     std::string_view sheet_part,
                                                     std::string_view sheet_name) {
  auto rels = read_relationships(context.package, sheet_part);
  if (!rels) return std::move(rels).error();
  std::vector<PivotTable> out;
  for (const Relationship& rel : *rels) {
    if (rel.type != "pivotTable" || rel.external) continue;
    auto root = read_related_xml(context, rel.target);
    // An error ends the whole call and drops the tables already collected from this sheet.
    if (!root) return std::move(root).error();
    if (!root->has_value()) continue;
    if ((*root)->name != "pivotTableDefinition") {
      push_notice(context, fmt::format("{} is not a PivotTable definition; skipped", rel.target));
      continue;
    }
    auto part_rels = read_relationships(context.package, rel.target);
    if (!part_rels) return std::move(part_rels).error();
    std::optional<std::string> cache_part;
    // The definition's own relationship comes first; the cacheId lookup is used only if no
    // internal one is found.
    for (const Relationship& r : *part_rels) {
      if (r.type == "pivotCacheDefinition" && !r.external) {
        cache_part = r.target;
        break;
      }
    }
    if (!cache_part) {
      auto cache_id = attr_u32(**root, "cacheId");
      auto it = cache_id ? pivots.cache_parts.find(*cache_id) : pivots.cache_parts.end();
      if (it != pivots.cache_parts.end()) cache_part = it->second;
    }
    if (!cache_part) {
      push_notice(context, fmt::format("PivotTable in {} has no cache; kept as plain cells", rel.target));
      continue;
    }
    auto memo = pivots.caches.find(*cache_part);
    // An empty result is stored as well, so a cache that failed is not read again for the next
    // table that uses it.
    if (memo == pivots.caches.end())
      memo = pivots.caches.emplace(*cache_part, read_pivot_cache_definition(context, *cache_part, sheet_name))
                 .first;
    if (!memo->second) continue;
    // The id advances only when a table is accepted, so skipped tables leave no gaps. Because
    // pivots is shared, numbering goes on from sheet to sheet; the limit keeps the counter from
    // wrapping to 0.
    if (auto table = read_definition(context, **root, *memo->second, pivots.next_id)) {
      out.push_back(std::move(*table));
      if (pivots.next_id < UINT32_MAX) ++pivots.next_id;
    }
  }
  return out;
}

}  // namespace xlsx

/*
 * Reads a pivot cache definition part into a source reference and a list of fields with their item
 * labels. The XML parser streams the item elements, lists and fields to a collector, and only what
 * is left of the tree is then checked for a usable worksheet source. The collector depends on
 * document order: items arrive before the list that holds them, and lists before their field.
 * Labels are made from the stored values first and reformatted once the field's number format is
 * known.
 */
#include "xlsx/pivot/pivot_cache_reader.h"

#include <fmt/format.h>

#include "core/cell_ref.h"
#include "core/value.h"
#include "formula/printer.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"
#include "package/xml/xml_reader.h"
#include "xlsx/number_formats.h"
#include "xlsx/save_package.h"
#include "xlsx/sheet_data_reader.h"

namespace xlsx {
namespace {

// A missing or unlisted groupBy, such as "range" or "hours", gives the unsupported code, not an
// error, so the field and its items are still read.
uint8_t grouping_code(std::string_view group_by) {
  if (group_by == "years") return 1;
  if (group_by == "quarters") return 2;
  if (group_by == "months") return 3;
  if (group_by == "days") return 4;
  return kUnsupportedGrouping;
}

// Gives no labels for a missing list. That is the usual case for a streamed definition, where the
// collector receives the group items instead.
std::vector<std::string> item_labels(const XmlElement* list, bool date1904, size_t cap) {
  std::vector<std::string> labels;
  if (!list) return labels;
  labels.reserve(std::min(list->children.size(), cap));
  for (const XmlElement& item : list->children) {
    if (labels.size() == cap) break;
    labels.push_back(cache_item_label(item, date1904));
  }
  return labels;
}

bool is_item_name(std::string_view name) {
  return name == "s" || name == "n" || name == "b" || name == "d" || name == "e" || name == "m";
}

// The number a number or date item stands for; none for other items.
std::optional<double> cache_item_number(const XmlElement& item, bool date1904) {
  const std::string_view v = attr(item, "v").value_or("");
  if (item.name == "n") return parse_xml_f64(trim_unicode_space(v));
  if (item.name == "d") return parse_iso_datetime(v, date1904);
  return std::nullopt;
}

// Builds the cache fields as the parser hands over their pieces: item
// elements one by one, then the list that held them, then the field. A
// field with a million shared items thus never sits in the tree whole.
class CacheFieldCollector {
 public:
  // Keeps a reference to the format map, which must outlive the collector.
  CacheFieldCollector(bool date1904, const NumFmtMap& num_fmts) : date1904_(date1904), num_fmts_(num_fmts) {}

  XlsxStatus take(XmlElement&& element) {
    if (is_item_name(element.name)) {
      // Labels and numbers are pushed together so that index i means the same item in both. Items
      // past the cap are dropped here, before they take up memory.
      if (pending_.size() < kMaxSharedItems) {
        pending_.push_back(cache_item_label(element, date1904_));
        pending_numbers_.push_back(cache_item_number(element, date1904_));
      }
    } else if (element.name == "sharedItems") {
      shared_ = take_pending(element);
      // The numbers move to shared_numbers_ because label_numbers needs them later, when the
      // cacheField element brings the number format. For group items they are dropped, as those
      // labels are not reformatted.
      shared_numbers_ = std::move(pending_numbers_);
      pending_numbers_.clear();
    } else if (element.name == "groupItems") {
      group_items_ = take_pending(element);
      pending_numbers_.clear();
    } else if (element.name == "cacheField") {
      // The per-field state is cleared even when the field cap is reached. Without that, the items
      // of one field would leak into the next one, for example into a field that has no
      // sharedItems at all.
      if (fields_.size() < kMaxCacheFields) fields_.push_back(field_of(element));
      shared_.clear();
      shared_numbers_.clear();
      group_items_.clear();
      pending_.clear();
      pending_numbers_.clear();
    }
    return {};
  }

  // Callable on an expiring collector only, since it empties the field list.
  std::vector<CacheField> fields() && { return std::move(fields_); }

 private:
  // The labels handed over so far, then those of children the parser kept
  // in the list (names an item list rarely holds).
  std::vector<std::string> take_pending(const XmlElement& list) {
    // Only the labels are moved out. The numbers stay in pending_numbers_, where the loop below
    // extends them in step, until take moves or clears them.
    std::vector<std::string> labels = std::move(pending_);
    pending_.clear();
    for (const XmlElement& item : list.children) {
      if (labels.size() == kMaxSharedItems) break;
      labels.push_back(cache_item_label(item, date1904_));
      pending_numbers_.push_back(cache_item_number(item, date1904_));
    }
    return labels;
  }

  // Number and date items are named as a report labels them: formatted with
  // the field's number format, so that hidden, selected and collapsed items
  // of the file name the items a refresh makes.
  void label_numbers(std::vector<std::string>& labels, uint32_t num_fmt_id) const {
    // The format is looked up once for the whole field, as it may have very many items. Text,
    // boolean, error and blank items have no number and keep the label they came with.
    const numfmt::SharedFormat format =
        numfmt::cached_format(number_format_for_id(num_fmt_id, num_fmts_).view());
    for (size_t i = 0; i < labels.size() && i < shared_numbers_.size(); ++i)
      if (shared_numbers_[i])
        labels[i] = numfmt::format_value(core::Value::number(*shared_numbers_[i]), format, date1904_).text;
  }

  CacheField field_of(const XmlElement& element) {
    CacheField field;
    field.name = std::string(attr(element, "name").value_or(""));
    // This moves the labels only; shared_numbers_ must still be filled for label_numbers on the
    // next line.
    field.shared_items = std::move(shared_);
    label_numbers(field.shared_items, attr_u32(element, "numFmtId").value_or(0));
    if (const XmlElement* group = child(element, "fieldGroup")) {
      field.group = read_cache_field_group(*group, date1904_);
      // Items found inside the fieldGroup element win; otherwise the streamed ones are used.
      if (field.group->items.empty()) field.group->items = std::move(group_items_);
    }
    if (auto formula = attr(element, "formula")) field.formula = std::string(*formula);
    // A field without the attribute counts as a database field; the writer relies on this and
    // writes databaseField only to say "0".
    field.database = attr_bool(element, "databaseField").value_or(true);
    return field;
  }

  bool date1904_;
  const NumFmtMap& num_fmts_;
  std::vector<std::string> pending_;
  std::vector<std::optional<double>> pending_numbers_;
  std::vector<std::string> shared_;
  std::vector<std::optional<double>> shared_numbers_;
  std::vector<std::string> group_items_;
  std::vector<CacheField> fields_;
};

// Compares the local name alone, since a file may bind the relationships namespace to any prefix:
// "r:id", "x:id" and a bare "id" all match.
bool has_id_attribute(const XmlElement& element) {
  for (const XmlAttribute& a : element.attributes) {
    const size_t colon = a.name.rfind(':');
    const std::string_view local =
        colon == std::string::npos ? std::string_view(a.name) : std::string_view(a.name).substr(colon + 1);
    if (local == "id") return true;
  }
  return false;
}

// The source text of a worksheet source, or none after the notice.
std::optional<std::string> source_text(ImportContext& context, const XmlElement& source,
                                       std::string_view default_sheet) {
  const std::string_view name = trim_unicode_space(attr(source, "name").value_or(""));
  // A name takes precedence over ref and sheet and is passed on without checking that it exists.
  if (!name.empty()) return std::string(name);
  // Only a notice: reading goes on with the reference as it stands.
  if (has_id_attribute(source))
    push_notice(context,
                "a PivotTable's source is in another workbook; its source reference may not resolve");
  std::string ref(attr(source, "ref").value_or(""));
  // Dollar signs are removed before parsing and put back in a uniform way below, so "A1:C4" and
  // "$A$1:$C$4" on sheet Data both become Data!$A$1:$C$4.
  std::erase(ref, '$');
  const std::optional<core::RangeRef> range = core::parse_range_ref(ref);
  if (ref.empty() || !range) {
    push_notice(context, "a PivotTable's source reference is missing or invalid; kept as plain cells");
    return std::nullopt;
  }
  std::string_view sheet = attr(source, "sheet").value_or("");
  if (sheet.empty()) sheet = default_sheet;
  return fmt::format("{}!{}", formula::quote_sheet_name(sheet), absolute_range_text(*range));
}

}  // namespace

// Returns a reference into the field, so the field must outlive its use.
const std::vector<std::string>& cache_field_items(const CacheField& field) {
  if (field.group && !field.group->items.empty()) return field.group->items;
  return field.shared_items;
}

// Gives the label without any number format. A number or date that cannot be parsed keeps its raw
// text, a date that can be parsed becomes the text of its serial, and a boolean other than "1" or
// "true" is FALSE.
std::string cache_item_label(const XmlElement& item, bool date1904) {
  const std::string_view v = attr(item, "v").value_or("");
  if (item.name == "b") {
    const std::string_view t = trim_unicode_space(v);
    return t == "1" || t == "true" ? "TRUE" : "FALSE";
  }
  if (item.name == "d") {
    if (auto serial = parse_iso_datetime(v, date1904)) return core::number_to_text(*serial);
    return std::string(v);
  }
  if (item.name == "m") return "(blank)";
  if (item.name == "n") {
    if (auto number = parse_xml_f64(trim_unicode_space(v))) return core::number_to_text(*number);
  }
  return std::string(v);
}

CacheFieldGroup read_cache_field_group(const XmlElement& group, bool date1904) {
  CacheFieldGroup out;
  out.base = attr_u32(group, "base");
  // Without a rangePr element the grouping keeps its default, the unsupported code.
  if (const XmlElement* range = child(group, "rangePr"))
    out.date_grouping = grouping_code(attr(*range, "groupBy").value_or("range"));
  out.items = item_labels(child(group, "groupItems"), date1904, kMaxSharedItems);
  return out;
}

std::optional<ReadCache> read_pivot_cache_definition(ImportContext& context, std::string_view part_name,
                                                     std::string_view default_sheet) {
  auto bytes = read_part_bytes(context.package, part_name, kMaxPartBytes);
  if (!bytes) {
    if (!bytes.error().is_too_large())
      push_notice(context, fmt::format("skipped {}: {}", part_name, xlsx_error_text(bytes.error())));
    return std::nullopt;
  }
  // Two levels are checked: the outer result fails when the part cannot be read, and the inner one
  // is empty when the package has no such part.
  if (!bytes->has_value()) {
    push_notice(context, fmt::format("missing part {}", part_name));
    return std::nullopt;
  }
  CacheFieldCollector collector(context.date1904, context.num_fmts);
  auto take = [&](XmlElement&& element) { return collector.take(std::move(element)); };
  // The elements named here go to the collector as they are completed. The list must match the
  // names that take handles.
  auto root =
      parse_xml_dom(**bytes, {"s", "n", "b", "d", "e", "m", "sharedItems", "groupItems", "cacheField"}, take);
  if (!root) {
    if (!root.error().is_too_large()) {
      XlsxError error = std::move(root).error();
      // The part name is put in front so that the notice says which part of the package was
      // malformed.
      error.text = fmt::format("{}: {}", part_name, error.text);
      push_notice(context, fmt::format("skipped {}: {}", part_name, xlsx_error_text(error)));
    }
    return std::nullopt;
  }
  if (root->name != "pivotCacheDefinition") {
    push_notice(
        context,
        fmt::format("{} is not a pivot cache definition; its PivotTable was kept as plain cells", part_name));
    return std::nullopt;
  }
  const XmlElement* cache_source = child(*root, "cacheSource");
  if (cache_source) {
    // A missing type is let through; the search for a worksheetSource element below then decides.
    if (auto type = attr(*cache_source, "type"); type && *type != "worksheet") {
      push_notice(
          context,
          fmt::format("PivotTables with a {} data source are not supported; kept as plain cells", *type));
      return std::nullopt;
    }
  }
  const XmlElement* worksheet = cache_source ? child(*cache_source, "worksheetSource") : nullptr;
  if (!worksheet) {
    push_notice(context, "a PivotTable's cache has no worksheet source; kept as plain cells");
    return std::nullopt;
  }
  std::optional<std::string> source = source_text(context, *worksheet, default_sheet);
  if (!source) return std::nullopt;
  // The fields are moved out only after the source has proved usable; the collector must not be
  // used after this.
  std::vector<CacheField> fields = std::move(collector).fields();
  if (fields.empty()) {
    push_notice(context, "a PivotTable's cache has no fields; kept as plain cells");
    return std::nullopt;
  }
  return ReadCache{std::move(*source), std::move(fields)};
}

}  // namespace xlsx

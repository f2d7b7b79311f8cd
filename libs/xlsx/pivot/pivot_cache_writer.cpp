/*
 * Writes the pivot caches and pivot table parts of a workbook being saved, in stages that share a
 * PivotWriteContext. The first stage runs per sheet: it builds each cache, adds its records part
 * and relationships, and queues an entry. Definitions and table parts are made from those entries
 * later, because they need number format ids that exist only after the formats have been
 * collected. Entries refer to pivot tables by sheet and position, so the workbook's sheets and
 * pivot tables must keep their order between the stages.
 */
#include "xlsx/pivot/pivot_cache_writer.h"

#include <fmt/format.h>

#include <algorithm>

#include "model/sheet.h"
#include "numfmt/format_code.h"
#include "package/xml/xml_write.h"
#include "xlsx/package_names.h"
#include "xlsx/part_xml.h"
#include "xlsx/pivot/cache_values.h"

namespace xlsx {
namespace {

constexpr std::string_view kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string_view group_by_name(model::DateGroup group) {
  switch (group) {
    case model::DateGroup::Years:
      return "years";
    case model::DateGroup::Quarters:
      return "quarters";
    case model::DateGroup::Months:
      return "months";
    case model::DateGroup::Days:
      return "days";
    case model::DateGroup::None:
      break;
  }
  return "range";
}

// Writes the summary attributes of a field and, if it is indexed, its items. A field holding just
// the whole numbers 1 to 5 gets containsSemiMixedTypes="0", containsString="0",
// containsNumber="1", containsInteger="1", minValue="1" and maxValue="5".
void append_shared_items(std::string& out, const WrittenCacheField& field, core::DateSystem system) {
  out += "<sharedItems";
  if (field.grouping) {
    out += " containsSemiMixedTypes=\"0\" containsNonDate=\"0\" containsDate=\"1\" containsString=\"0\"";
    if (field.blank) out += " containsBlank=\"1\"";
    auto min = date_text(field.min, system);
    auto max = date_text(field.max, system);
    // Both bounds must be dates, or neither is written. Without a number in the field, min and max
    // mean nothing.
    if (field.number && min && max) out += fmt::format(" minDate=\"{}\" maxDate=\"{}\"", *min, *max);
  } else {
    if (!field.text) {
      // Written as "0" only if the field has no text, blank, boolean or error. The attribute
      // defaults to true in the file format, so leaving it out says the opposite.
      if (!field.blank && !field.boolean && !field.error) out += " containsSemiMixedTypes=\"0\"";
      out += " containsString=\"0\"";
    }
    if (field.blank) out += " containsBlank=\"1\"";
    // Blanks do not count as a type here: numbers with texts make two and are mixed, numbers with
    // blanks make one and are not.
    if (int(field.number) + int(field.text) + int(field.boolean) + int(field.error) >= 2)
      out += " containsMixedTypes=\"1\"";
    if (field.number) {
      out += " containsNumber=\"1\"";
      if (!field.fraction) out += " containsInteger=\"1\"";
      out += " minValue=\"";
      append_xml_number(out, field.min);
      out += "\" maxValue=\"";
      append_xml_number(out, field.max);
      out += '"';
    }
    if (field.long_text) out += " longText=\"1\"";
  }
  // A field that is not indexed has the attributes alone, with no count and no items.
  if (!field.indexed) {
    out += "/>";
    return;
  }
  out += fmt::format(" count=\"{}\">", field.shared_items.size());
  for (const core::Value& value : field.shared_items) append_cache_value_xml(out, value, system, false);
  out += "</sharedItems>";
}

// Writes the grouping of one field. The count covers the two range labels as well: years 2023 to
// 2024 make four items. Labels are escaped because the range labels begin with < and >.
void append_field_group(std::string& out, const CacheDateGrouping& g, core::DateSystem system) {
  out += "<fieldGroup";
  if (g.parent) out += fmt::format(" par=\"{}\"", *g.parent);
  out += fmt::format(" base=\"{}\"><rangePr groupBy=\"{}\"", g.base, group_by_name(g.group));
  auto start = date_text(g.start, system);
  auto end = date_text(g.end, system);
  if (start && end) out += fmt::format(" startDate=\"{}\" endDate=\"{}\"", *start, *end);
  out += fmt::format("/><groupItems count=\"{}\">", g.items.size());
  for (const std::string& label : g.items) {
    out += "<s v=\"";
    append_xml_escaped_attr(out, label);
    out += "\"/>";
  }
  out += "</groupItems></fieldGroup>";
}

}  // namespace

std::string pivot_cache_definition_xml(const WrittenCache& cache, core::DateSystem system) {
  // Knows built-in formats only; a field with any other format code is written with id 0.
  return pivot_cache_definition_xml(cache, system, [](std::string_view code) -> std::optional<uint32_t> {
    return numfmt::builtin_format_id(code);
  });
}

std::string pivot_cache_definition_xml(const WrittenCache& cache, core::DateSystem system,
                                       NumberFormatId number_format_id) {
  std::string out(kXmlDeclaration);
  out += fmt::format("<pivotCacheDefinition xmlns=\"{}\" xmlns:r=\"{}\"", kSpreadsheetMainNs, kRelNs);
  // The records text may already have been released by write_pivot_cache, so records_written
  // stands in for it. Testing records alone would write saveData="0" for a cache whose records
  // part is in the package. The id rId1 must match the one relationship in the definition's .rels
  // part.
  if (cache.records || cache.records_written) {
    out += fmt::format(" r:id=\"rId1\" recordCount=\"{}\"", cache.record_count);
  } else {
    out += " saveData=\"0\"";
  }
  out +=
      " refreshOnLoad=\"1\" refreshedBy=\"Varnell\" createdVersion=\"6\" refreshedVersion=\"6\" "
      "minRefreshableVersion=\"3\">";
  out += "<cacheSource type=\"worksheet\">";
  // Inserted as it is, so it must already be a complete, escaped XML element.
  out += cache.source_element;
  out += "</cacheSource>";
  out += fmt::format("<cacheFields count=\"{}\">", cache.fields.size());
  for (const WrittenCacheField& field : cache.fields) {
    out += "<cacheField name=\"";
    append_xml_escaped_attr(out, field.name);
    out += fmt::format("\" numFmtId=\"{}\"",
                       field.grouping ? 14 : number_format_id(field.format_code).value_or(0));
    if (field.formula) {
      out += " formula=\"";
      append_xml_escaped_attr(out, *field.formula);
      out += '"';
    }
    if (!field.source_column) out += " databaseField=\"0\"";
    out += '>';
    // A field without a source column has no cells behind it, so it is marked databaseField="0"
    // and gets no sharedItems. It may still carry a formula or a grouping.
    if (field.source_column) append_shared_items(out, field, system);
    if (field.grouping) append_field_group(out, *field.grouping, system);
    out += "</cacheField>";
  }
  out += "</cacheFields></pivotCacheDefinition>";
  return out;
}

std::string pivot_cache_records_xml(const WrittenCache& cache) {
  std::string out(kXmlDeclaration);
  // Reserves the whole size up front, with some room for the enclosing element, because the
  // records can be large and would otherwise be copied as the string grows.
  out.reserve(out.size() + (cache.records ? cache.records->size() : 0) + 200);
  out += fmt::format("<pivotCacheRecords xmlns=\"{}\" xmlns:r=\"{}\" count=\"{}\">", kSpreadsheetMainNs,
                     kRelNs, cache.record_count);
  // The records are already XML and are not escaped again.
  if (cache.records) out += *cache.records;
  out += "</pivotCacheRecords>";
  return out;
}

void write_pivot_cache(PivotWriteContext& context, const model::Workbook& workbook, size_t sheet,
                       PackageParts& parts, RelationshipList& sheet_rels) {
  const model::Sheet& model_sheet = *workbook.sheets[sheet];
  for (size_t p = 0; p < model_sheet.pivots.size(); ++p) {
    const model::PivotTable& pivot = model_sheet.pivots[p];
    std::optional<WrittenCache> cache = build_pivot_cache(workbook, pivot, sheet);
    if (!cache) {
      parts.notices.push(fmt::format(
          "sheet \"{}\": PivotTable \"{}\" was saved as plain cells: its source \"{}\" does not name cells "
          "of this workbook, or holds more than 10,000,000 cells",
          model_sheet.name, pivot.name, pivot.source));
      // Skipping happens before any number is taken, so the numbers of the parts have no gaps. If
      // the second of three pivot tables fails, the third one gets number 2.
      continue;
    }
    // Derived from the caches written so far in the whole save, not on this sheet, so that part
    // names are unique across sheets.
    const uint32_t n = uint32_t(context.caches.size() + 1);
    if (cache->records) {
      RelationshipList rels;
      add_relationship(rels, "pivotCacheRecords", fmt::format("pivotCacheRecords{}.xml", n));
      add_part(parts, fmt::format("xl/pivotCache/_rels/pivotCacheDefinition{}.xml.rels", n), std::nullopt,
               relationships_xml(rels));
      add_part(parts, fmt::format("xl/pivotCache/pivotCacheRecords{}.xml", n), kPivotCacheRecordsContentType,
               pivot_cache_records_xml(*cache));
      // Releasing the text here means that the records of one cache at a time are held in this
      // form, not those of all entries until the end of the save.
      cache->records.reset();  // the parts still to write need only the fields
      cache->records_written = true;
    }
    // This target is relative to the workbook part in xl/, while the targets below start with
    // "../" because sheets and pivot tables lie one folder deeper.
    context.caches.emplace_back(n, fmt::format("pivotCache/pivotCacheDefinition{}.xml", n));

    const uint32_t m = ++context.table_counter;
    add_relationship(sheet_rels, "pivotTable", fmt::format("../pivotTables/pivotTable{}.xml", m));
    RelationshipList table_rels;
    add_relationship(table_rels, "pivotCacheDefinition",
                     fmt::format("../pivotCache/pivotCacheDefinition{}.xml", n));
    add_part(parts, fmt::format("xl/pivotTables/_rels/pivotTable{}.xml.rels", m), std::nullopt,
             relationships_xml(table_rels));
    // The cache is moved into the entry and must not be read after this; the later stages take it
    // from there.
    context.entries.push_back(
        PivotWriteEntry{fmt::format("xl/pivotTables/pivotTable{}.xml", m), std::move(*cache), sheet, p, n});
  }
}

// Runs after write_pivot_cache has handled the sheets and after the styles have ids, and uses the
// same cache number as the relationships made there.
void write_pivot_cache_definitions(const PivotWriteContext& context, const model::Workbook& workbook,
                                   PackageParts& parts, NumberFormatId number_format_id) {
  for (const PivotWriteEntry& entry : context.entries)
    add_part(parts, fmt::format("xl/pivotCache/pivotCacheDefinition{}.xml", entry.cache_id),
             kPivotCacheDefinitionContentType,
             pivot_cache_definition_xml(entry.cache, workbook.date_system, number_format_id));
}

// The relationship id comes from the workbook's own list, so it need not equal the cache id; the
// element ties the two together.
std::string write_pivot_cache_entry(const PivotWriteContext& context, RelationshipList& workbook_rels) {
  if (context.caches.empty()) return {};
  std::string out = "<pivotCaches>";
  for (const auto& [id, target] : context.caches) {
    const std::string rel_id = add_relationship(workbook_rels, "pivotCacheDefinition", target);
    out += fmt::format("<pivotCache cacheId=\"{}\" r:id=\"{}\"/>", id, rel_id);
  }
  out += "</pivotCaches>";
  return out;
}

std::vector<std::string> collect_pivot_number_formats(const PivotWriteContext& context,
                                                      const model::Workbook& workbook) {
  std::vector<std::string> codes;
  for (const PivotWriteEntry& entry : context.entries) {
    // An entry whose sheet or pivot table index is out of range is skipped, here and in
    // write_pivot_table alike.
    if (entry.sheet >= workbook.sheets.size()) continue;
    const auto& pivots = workbook.sheets[entry.sheet]->pivots;
    if (entry.pivot >= pivots.size()) continue;
    for (const model::PivotValue& value : pivots[entry.pivot].values) {
      if (!value.number_format) continue;
      // A plain search instead of a set keeps the order of first appearance; the list holds
      // distinct formats only and stays short.
      if (std::find(codes.begin(), codes.end(), *value.number_format) == codes.end())
        codes.push_back(*value.number_format);
    }
  }
  return codes;
}

void write_pivot_table(const std::vector<PivotWriteEntry>& entries, const model::Workbook& workbook,
                       PackageParts& parts, NumberFormatId number_format_id) {
  for (const PivotWriteEntry& entry : entries) {
    if (entry.sheet >= workbook.sheets.size()) continue;
    const auto& pivots = workbook.sheets[entry.sheet]->pivots;
    if (entry.pivot >= pivots.size()) continue;
    // The input points into the workbook and the entry without owning either, so it is built and
    // used within one pass of the loop.
    PivotPartInput input{&pivots[entry.pivot], entry.cache_id, entry.pivot, &entry.cache.fields,
                         entry.cache.axis_mapping};
    add_part(parts, entry.part_name, kPivotTableContentType, pivot_table_part_xml(input, number_format_id));
  }
}

}  // namespace xlsx

/*
 * Writes table slicers in two stages: a planning pass fixes names, tables and columns for the
 * whole workbook, and the later functions only turn that plan into XML. The plan lives in the
 * package writer, so the drawing frame, the sheet's slicer part and the cache part all quote the
 * same names, which is what ties them together. It holds one entry per model slicer in the same
 * order, and an entry with an empty name marks a slicer that is not saved. Caches come after the
 * sheets' table ids are known, because they refer to tables by id.
 */
#include "xlsx/slicer/slicer_writer.h"

#include <fmt/format.h>

#include <unordered_set>

#include "core/ascii.h"
#include "model/sheet.h"
#include "model/table.h"
#include "package/xml/xml_write.h"
#include "xlsx/drawing_writer.h"
#include "xlsx/model_collectors.h"
#include "xlsx/package_names.h"
#include "xlsx/part_xml.h"
#include "xlsx/styles_writer.h"
#include "xlsx/table_header_cells.h"
#include "xlsx/table_writer.h"

namespace xlsx {
namespace {

// A slicer button row of 0.26 inch, in EMU: the height new slicers get.
constexpr std::string_view kRowHeightEmu = "241300";

// Table names match without regard to case, and a table that will not be written counts as
// missing. `index` is set only on success.
const model::Table* find_written_table(const model::Sheet& sheet, std::string_view name, size_t& index) {
  for (size_t t = 0; t < sheet.tables.size(); ++t) {
    if (core::ascii_iequals(sheet.tables[t].name, name) && table_is_written(sheet.tables[t])) {
      index = t;
      return &sheet.tables[t];
    }
  }
  return nullptr;
}

// `base`, or `base` with the first free number appended after `separator`.
std::string unique_name(const std::string& base, std::string_view separator,
                        std::unordered_set<std::string>& taken) {
  std::string name = base;
  // The insert both tests and reserves the name, so the loop ends with the name already taken.
  // Names are compared in lower case but returned as spelled: with "region" taken, "Region"
  // becomes "Region 1" when the separator is a space.
  for (uint64_t n = 1; !taken.insert(core::ascii_to_lower(name)).second; ++n)
    name = base + std::string(separator) + std::to_string(n);
  return name;
}

}  // namespace

void plan_slicers(const model::Workbook& workbook, PackageWriter& package) {
  // Several writers may ask for the plan; only the first call does the work. A second run would
  // add every slicer again and reserve new names.
  if (package.slicers_planned) return;
  package.slicers_planned = true;
  // Must come before the cache names are chosen, as they have to avoid the table names reserved
  // here.
  plan_table_names(workbook, package);
  package.slicers.resize(workbook.sheets.size());
  // One set serves all sheets, so slicer names are unique across the workbook and not just within
  // a sheet.
  std::unordered_set<std::string> slicer_names;
  for (size_t s = 0; s < workbook.sheets.size(); ++s) {
    const model::Sheet& sheet = *workbook.sheets[s];
    for (const model::Slicer& slicer : sheet.slicers) {
      // The entry is added before the checks so that entry i still belongs to slicer i when an
      // earlier one is dropped. A dropped slicer leaves its entry with an empty name, which the
      // writers below skip.
      WrittenSlicer& written = package.slicers[s].emplace_back();
      size_t table_index = 0;
      const model::Table* table = find_written_table(sheet, slicer.table, table_index);
      const std::optional<size_t> column = table ? model::table_column_index(*table, slicer.column) : std::nullopt;
      if (!column) {
        package.notices.push(fmt::format("sheet \"{}\": slicer \"{}\" was not saved: its table column is gone",
                                         sheet.name, slicer.caption.empty() ? slicer.column : slicer.caption));
        continue;
      }
      // The name comes from the header as it will be written, which may differ from the column
      // name in the model.
      const std::string header = written_column_names(workbook, sheet, *table)[*column];
      written.table_index = table_index;
      // The file counts columns from 1, so index 0 is stored as 1.
      written.column = uint32_t(*column + 1);
      // Two slicers on a header "Region" become "Region" and "Region 1". The cache name has no
      // separator before its number, so where clean_table_name leaves the header as it is, the
      // caches are "Slicer_Region" and "Slicer_Region1".
      written.name = unique_name(header, " ", slicer_names);
      // Cache names share the namespace of defined names and tables.
      written.cache_name = unique_name("Slicer_" + clean_table_name(header), "", package.taken_table_names);
    }
  }
}

std::span<const WrittenSlicer> planned_slicers(const PackageWriter& package, size_t sheet_index) {
  // Also the answer when planning has not run yet, as the list is still empty then. The span looks
  // into the package's plan and owns nothing.
  if (sheet_index >= package.slicers.size()) return {};
  return package.slicers[sheet_index];
}

// Offers two forms of the same object: readers that know the sle15 namespace take the slicer
// frame, others show a rectangle with a short message. The name is escaped once and used twice,
// and its use in the slicer element is what links the frame to the slicer part. `fallback_xfrm`
// goes in unescaped, so it must be finished XML.
std::string slicer_frame_xml(const WrittenSlicer& written, uint32_t shape_id, std::string_view fallback_xfrm) {
  const std::string name = xml_escape_attr(written.name);
  return fmt::format(
      "<mc:AlternateContent xmlns:mc=\"{0}\"><mc:Choice xmlns:sle15=\"{1}\" Requires=\"sle15\">"
      "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"{2}\" name=\"{3}\"/>"
      "<xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"0\" y=\"0\"/>"
      "<a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic><a:graphicData uri=\"{4}\">"
      "<sle:slicer xmlns:sle=\"{4}\" name=\"{3}\"/></a:graphicData></a:graphic></xdr:graphicFrame>"
      "</mc:Choice><mc:Fallback><xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"0\" name=\"\"/>"
      "<xdr:cNvSpPr><a:spLocks noTextEdit=\"1\"/></xdr:cNvSpPr></xdr:nvSpPr><xdr:spPr>{5}"
      "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:solidFill><a:prstClr val=\"white\"/></a:solidFill>"
      "<a:ln w=\"1\"><a:solidFill><a:prstClr val=\"black\"/></a:solidFill></a:ln></xdr:spPr><xdr:txBody>"
      "<a:bodyPr vertOverflow=\"clip\" horzOverflow=\"clip\"/><a:lstStyle/><a:p><a:r>"
      "<a:rPr lang=\"en-US\" sz=\"1100\"/><a:t>This slicer can't be shown by this application.</a:t>"
      "</a:r></a:p></xdr:txBody></xdr:sp></mc:Fallback></mc:AlternateContent>",
      kMarkupCompatibilityNs, kTableSlicerDrawingNs, shape_id, name, kSlicerDrawingNs, fallback_xfrm);
}

std::string write_sheet_slicers(const model::Workbook& workbook, size_t sheet_index, PackageWriter& package,
                                RelationshipList& sheet_relationships) {
  if (sheet_index >= workbook.sheets.size()) return {};
  // Harmless if planning has already happened, so this function can be called before or after the
  // drawings are written.
  plan_slicers(workbook, package);
  const model::Sheet& sheet = *workbook.sheets[sheet_index];
  const std::span<const WrittenSlicer> planned = planned_slicers(package, sheet_index);
  std::string body;
  for (size_t i = 0; i < planned.size() && i < sheet.slicers.size(); ++i) {
    const WrittenSlicer& written = planned[i];
    if (written.name.empty()) continue;
    const model::Slicer& slicer = sheet.slicers[i];
    body += "<slicer";
    append_xml_attr(body, "name", written.name);
    append_xml_attr(body, "cache", written.cache_name);
    // Without a caption of its own, the slicer shows its unique name.
    append_xml_attr(body, "caption", slicer.caption.empty() ? written.name : slicer.caption);
    body += " rowHeight=\"";
    body += kRowHeightEmu;
    body += '"';
    // One column is the format's default and is left out. Larger counts are capped at the format's
    // limit, so 25000 is written as 20000.
    if (slicer.columns > 1) body += fmt::format(" columnCount=\"{}\"", std::min<uint32_t>(slicer.columns, 20000));
    body += "/>";
  }
  // Checked before a part number is taken, so a sheet whose slicers were all dropped leaves no
  // part and no relationship behind.
  if (body.empty()) return {};

  const uint32_t number = next_free_part_number(package, package.slicer_count, {"xl/slicers/slicer{}.xml"});
  std::string part(kXmlDeclaration);
  fmt::format_to(std::back_inserter(part),
                 "<slicers xmlns=\"{}\" xmlns:mc=\"{}\" mc:Ignorable=\"x\" xmlns:x=\"{}\">", kX14Ns,
                 kMarkupCompatibilityNs, kSpreadsheetMainNs);
  part += body;
  part += "</slicers>";
  add_part(package, fmt::format("xl/slicers/slicer{}.xml", number), kSlicerContentType, std::move(part));
  // The target is relative to the worksheet's folder, hence the step up. The caches below hang off
  // the workbook, which lies one level higher, and need none.
  const std::string id =
      add_relationship_uri(sheet_relationships, kSlicerRelationship, fmt::format("../slicers/slicer{}.xml", number));
  return fmt::format(
      "<ext uri=\"{}\" xmlns:x15=\"{}\"><x14:slicerList xmlns:x14=\"{}\"><x14:slicer r:id=\"{}\"/>"
      "</x14:slicerList></ext>",
      kTableSlicerListUri, kX15Ns, kX14Ns, xml_escape_attr(id));
}

// Does no planning of its own: without a plan the result is empty. Each saved slicer gets a cache
// of its own, and the names of the caches written are appended to `cache_names` in the same order
// as the entries.
std::string write_slicer_caches(const model::Workbook& workbook, PackageWriter& package,
                                RelationshipList& workbook_relationships,
                                std::vector<std::string>& cache_names) {
  std::string entries;
  for (size_t s = 0; s < package.slicers.size() && s < workbook.sheets.size(); ++s) {
    const model::Sheet& sheet = *workbook.sheets[s];
    for (const WrittenSlicer& written : package.slicers[s]) {
      if (written.name.empty()) continue;
      // Id 0 stands for a table that has none, including the case where the ids have not been
      // assigned for this sheet. Such a slicer gets no cache.
      const uint32_t table_id = s < package.table_ids.size() && written.table_index < package.table_ids[s].size()
                                    ? package.table_ids[s][written.table_index]
                                    : 0;
      if (table_id == 0) continue;
      const model::Table& table = sheet.tables[written.table_index];
      // Turns the stored column back into an index: column 3 reads entry 2. The workbook must not
      // have changed since planning, as both the table index and the column come from the plan.
      const std::string source = written_column_names(workbook, sheet, table)[written.column - 1];
      const uint32_t number =
          next_free_part_number(package, package.slicer_cache_count, {"xl/slicerCaches/slicerCache{}.xml"});
      std::string part(kXmlDeclaration);
      fmt::format_to(std::back_inserter(part),
                     "<slicerCacheDefinition xmlns=\"{}\" xmlns:mc=\"{}\" mc:Ignorable=\"x\" xmlns:x=\"{}\"",
                     kX14Ns, kMarkupCompatibilityNs, kSpreadsheetMainNs);
      // Must be the same text as the cache attribute in the sheet's slicer part, since slicers
      // find their cache by name.
      append_xml_attr(part, "name", written.cache_name);
      append_xml_attr(part, "sourceName", source);
      fmt::format_to(std::back_inserter(part),
                     "><extLst><x:ext uri=\"{}\" xmlns:x15=\"{}\"><x15:tableSlicerCache tableId=\"{}\" "
                     "column=\"{}\"/></x:ext></extLst></slicerCacheDefinition>",
                     kTableSlicerCacheUri, kX15Ns, table_id, written.column);
      add_part(package, fmt::format("xl/slicerCaches/slicerCache{}.xml", number), kSlicerCacheContentType,
               std::move(part));
      const std::string id = add_relationship_uri(workbook_relationships, kSlicerCacheRelationship,
                                                  fmt::format("slicerCaches/slicerCache{}.xml", number));
      entries += "<x14:slicerCache r:id=\"" + xml_escape_attr(id) + "\"/>";
      cache_names.push_back(written.cache_name);
    }
  }
  if (entries.empty()) return {};
  return fmt::format("<ext uri=\"{}\" xmlns:x15=\"{}\"><x15:slicerCaches xmlns:x14=\"{}\">{}</x15:slicerCaches></ext>",
                     kTableSlicerCachesUri, kX15Ns, kX14Ns, entries);
}

}  // namespace xlsx

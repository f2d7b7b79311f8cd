/*
 * Writes kept workbook content back into a saved package and supplies the naming and relationship
 * helpers the sheet level shares. Names come first: reserve_kept_part_names claims them, and
 * emit_kept_part_list takes them up and writes the parts. Only then can relationships get their
 * new ids and the XML pieces be rewritten to those ids. The KeptWriteState held by the writer ties
 * these steps together across the workbook and its sheets. Much of what cannot be carried over is
 * reported as a save notice.
 */
#include "xlsx/passthrough_write.h"

#include <fmt/format.h>

#include <deque>
#include <unordered_set>
#include <utility>

#include "core/ascii.h"
#include "model/workbook.h"
#include "package/package.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_reader.h"
#include "package/xml/xml_write.h"
#include "xlsx/import_names.h"
#include "xlsx/kept_cell_ranges.h"
#include "xlsx/kept_rich_values.h"
#include "xlsx/kept_sheet_renames.h"
#include "xlsx/package_names.h"
#include "xlsx/passthrough_capture.h"
#include "xlsx/worksheet_ext_writer.h"

namespace xlsx {

namespace {

// Kept parts under these prefixes keep their source names; the writer never
// produces names there itself.
constexpr std::string_view kKeptNamePrefixes[] = {"customxml/",
                                                  "docprops/custom.xml",
                                                  "customui/",
                                                  "xl/externallinks/",
                                                  "xl/connections.xml",
                                                  "xl/xmlmaps.xml",
                                                  "xl/querytables/",
                                                  "xl/ctrlprops/",
                                                  "xl/embeddings/",
                                                  "xl/activex/",
                                                  "xl/webextensions/",
                                                  "xl/printersettings/",
                                                  "xl/drawings/drawing",
                                                  "xl/charts/",
                                                  "xl/media/",
                                                  "xl/pivottables/",
                                                  "xl/pivotcache/",
                                                  "xl/slicers/",
                                                  "xl/slicercaches/",
                                                  "xl/timelines/",
                                                  "xl/timelinecaches/",
                                                  "docprops/thumbnail",
                                                  "xl/vbaprojectsignature",
                                                  "xl/diagrams/",
                                                  "xl/richdata/"};

// Names the package writer gives its own parts whatever the workbook holds.
constexpr std::string_view kWriterPartNames[] = {"[content_types].xml",
                                                 "_rels/.rels",
                                                 "docprops/core.xml",
                                                 "docprops/app.xml",
                                                 "xl/workbook.xml",
                                                 "xl/_rels/workbook.xml.rels",
                                                 "xl/styles.xml",
                                                 "xl/theme/theme1.xml",
                                                 "xl/sharedstrings.xml",
                                                 "xl/vbaproject.bin",
                                                 "xl/_rels/vbaproject.bin.rels",
                                                 "xl/metadata.xml",
                                                 "xl/persons/person.xml",
                                                 "xl/featurepropertybag/featurepropertybag.xml"};

using NameSet = std::unordered_set<std::string>;

// Expects a lower-cased name, as the prefixes are lower case. They match as plain text, so
// "xl/drawings/drawing" covers drawing1.xml but not vmldrawing1.vml in the same folder.
bool has_kept_prefix(std::string_view lower) {
  for (std::string_view prefix : kKeptNamePrefixes) {
    if (lower.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

// The first n characters (code points) of UTF-8 text.
bool sheet_names_match(std::string_view a, std::string_view b) {
  // Sheet names are cut to 31 characters when written, so two names that differ only after that
  // count as the same, as do names that differ only in ASCII case.
  return core::ascii_iequals(leading_chars(a, 31), leading_chars(b, 31));
}

bool workbook_has_sheet(const model::Workbook& wb, std::string_view name) {
  for (const model::SheetSlot& slot : wb.sheets) {
    if (sheet_names_match(slot->name, name)) return true;
  }
  return false;
}

// The sheet a kept formula that named `name` when read names now.
const model::Sheet* sheet_named_in_kept(const model::Workbook& wb, std::string_view name) {
  // Kept formulas still hold the name from reading, so the renames are applied before the lookup:
  // with Data renamed to Sales, asking for Data finds the sheet Sales.
  const std::string now = renamed_sheet(name, wb.kept_sheet_renames);
  for (const model::SheetSlot& slot : wb.sheets) {
    if (sheet_names_match(slot->name, now)) return &*slot;
  }
  return nullptr;
}

// The part's bytes with its formulas following the sheet renames; none when
// it names no renamed sheet.
std::optional<std::string> renamed_part_bytes(const KeptPart& part,
                                              std::span<const model::KeptSheetRename> renames) {
  // sheet_refs lists the sheets the part's formulas name, so an unaffected part is recognised
  // without going through its bytes. A rename that changes only ASCII case does not count as one.
  const bool touched = std::any_of(
      part.sheet_refs.begin(), part.sheet_refs.end(),
      [&](const std::string& name) { return !core::ascii_iequals(renamed_sheet(name, renames), name); });
  return touched ? rename_kept_part_sheets(*part.bytes, renames) : std::nullopt;
}

// Normalised name -> kept part of one record.
using PartIndex = std::unordered_map<std::string, const KeptPart*>;

// The index points into `record`, which must outlive it with its parts unchanged. Of two parts
// with the same normalised name, the first is indexed.
PartIndex index_parts(const Passthrough& record) {
  PartIndex index;
  for (const KeptPart& p : record.parts) index.try_emplace(normalize_part_name(p.name), &p);
  return index;
}

// Collects the target of `rel` and what it leads to through internal relationships. The set also
// contains targets the record does not hold; those are not followed further.
NameSet kept_part_closure(const PartIndex& parts, const KeptRelationship& rel) {
  NameSet seen;
  std::deque<std::string> queue;
  queue.push_back(normalize_part_name(rel.target));
  while (!queue.empty()) {
    std::string name = std::move(queue.front());
    queue.pop_front();
    // Ends the walk when parts link to each other in a ring.
    if (!seen.insert(name).second) continue;
    if (auto it = parts.find(name); it != parts.end()) {
      for (const KeptRelationship& r : it->second->rels) {
        if (!r.external) queue.push_back(normalize_part_name(r.target));
      }
    }
  }
  return seen;
}

// Why a kept chart sheet cannot be written, or none when it can.
std::optional<std::string> chart_sheet_obstacle(const model::Workbook& wb, const Passthrough& record,
                                                const PartIndex& parts, const KeptChartSheet& chart_sheet) {
  // Sheet names are unique within a workbook, so a model sheet that has the name by now wins over
  // the kept chart sheet.
  if (workbook_has_sheet(wb, chart_sheet.name)) return std::string("a sheet of that name exists");
  const KeptRelationship* rel = find_kept_relationship(record.rels, chart_sheet.rel_id);
  if (!rel) return std::string("its part is missing");
  // The chart usually lies several links away from the chart sheet, under its drawing, so the
  // names to check come from the whole closure.
  const NameSet closure = kept_part_closure(parts, *rel);
  // The sheets a chart names were gathered when it was kept: no part is read again here.
  for (const KeptPart& part : record.parts) {
    if (part.sheet_refs.empty() || !closure.count(normalize_part_name(part.name))) continue;
    for (const std::string& sheet : part.sheet_refs) {
      // One missing sheet is enough to give up the chart sheet, and the first one found is named
      // in the notice.
      if (!sheet_named_in_kept(wb, sheet))
        return fmt::format("its chart refers to the missing sheet \"{}\"", sheet);
    }
  }
  return std::nullopt;
}

void collect_formulas(const XmlElement& element, std::vector<std::string>& out) {
  // Matches at any depth and adds formulas in document order; those that are empty after trimming
  // are left out.
  if (element.name == "f") {
    std::string_view text = trim_unicode_space(element.text);
    if (!text.empty()) out.emplace_back(text);
  }
  for (const XmlElement& c : element.children) collect_formulas(c, out);
}

std::optional<std::string> lookup_written(std::string_view target, const KeptNameMap& names,
                                          const KeptNameMap* fallback) {
  const std::string key = normalize_part_name(target);
  // The caller's own map comes first: two records may each write a part with the same source name,
  // and only `names` tells which copy belongs here. The leading slash makes the target absolute
  // within the package, so it holds from a part in any folder.
  if (auto it = names.find(key); it != names.end()) return "/" + it->second;
  if (fallback) {
    if (auto it = fallback->find(key); it != fallback->end()) return "/" + it->second;
  }
  return std::nullopt;
}

std::optional<std::string> map_target(const KeptRelationship& rel, const KeptNameMap& names,
                                      const KeptNameMap* fallback) {
  // An external target lies outside the package, so no written name applies to it.
  if (rel.external) return rel.target;
  return lookup_written(rel.target, names, fallback);
}

// Builds a relationships part with the ids as read, because the bytes of the owning part refer to
// them. A relationship whose target has no written name is left out. `fallback` may be null.
std::string rels_xml_of(std::span<const KeptRelationship> rels, const KeptNameMap& names,
                        const KeptNameMap* fallback) {
  std::string out = fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships xmlns=\"{}\">",
      kRelationshipsNamespace);
  for (const KeptRelationship& r : rels) {
    auto target = map_target(r, names, fallback);
    if (!target) continue;
    out += "<Relationship Id=\"";
    append_xml_escaped_attr(out, r.id);
    out += "\" Type=\"";
    append_xml_escaped_attr(out, r.type);
    out += "\" Target=\"";
    append_xml_escaped_attr(out, *target);
    out += r.external ? "\" TargetMode=\"External\"/>" : "\"/>";
  }
  out += "</Relationships>";
  return out;
}

std::string rels_part_of(std::string_view part_name) {
  auto [folder, file] = split_part_path(part_name);
  // For xl/charts/chart1.xml this gives xl/charts/_rels/chart1.xml.rels; a part at the package
  // root gets _rels/ with no folder before it.
  return folder.empty() ? fmt::format("_rels/{}.rels", file) : fmt::format("{}/_rels/{}.rels", folder, file);
}

}  // namespace

// ---- Shared by both levels ----

std::string unique_kept_part_name(std::string_view source_name, KeptWriteState& state) {
  // Each call claims a name, so asking twice for one part gives two names. Under a kept prefix the
  // source name stays while it is free: xl/charts/chart1.xml comes back as it is, and the next
  // request for it, with the counter at 0, gives xl/charts/chart1_1.xml. Elsewhere the file is
  // renamed, as from xl/other/item.bin to xl/other/kept1.bin.
  const std::string lower = core::ascii_to_lower(source_name);
  const bool prefixed = has_kept_prefix(lower);
  // Names are compared in lower case, since part names in a package are equal whatever their ASCII
  // case, while the returned name keeps the case of the source.
  if (prefixed && state.used_kept_names.insert(lower).second) return std::string(source_name);
  auto [folder, file] = split_part_path(source_name);
  std::string_view stem = file;
  std::string_view extension;
  if (size_t dot = file.rfind('.'); dot != std::string_view::npos) {
    stem = file.substr(0, dot);
    extension = file.substr(dot + 1);
  }
  const std::string base = prefixed ? fmt::format("{}_", stem) : std::string("kept");
  for (;;) {
    // The counter serves the whole save and rises on each try, so a candidate already taken leads
    // on to the next number.
    ++state.kept_name_counter;
    std::string candidate = base + std::to_string(state.kept_name_counter);
    if (!extension.empty()) candidate = fmt::format("{}.{}", candidate, extension);
    if (!folder.empty()) candidate = fmt::format("{}/{}", folder, candidate);
    if (state.used_kept_names.insert(core::ascii_to_lower(candidate)).second) return candidate;
  }
}

// Works in two passes: the first gives each part a name, the second writes the parts. A part's
// relationships may point at a part further down the list, so no relationships part can be built
// until all names are known. Returns the normalised source names mapped to the written ones.
KeptNameMap emit_kept_part_list(std::span<const KeptPart> parts, PackageWriter& writer,
                                const std::unordered_set<std::string>* deferred) {
  KeptWriteState& state = writer.kept;
  KeptNameMap names;
  for (const KeptPart& part : parts) {
    std::string key = normalize_part_name(part.name);
    if (names.count(key)) continue;
    std::string written;
    // A reserved name must be used, since relationships already written may point at it. Taking it
    // ends the reservation, so a second record with a part of that name gets a new one.
    if (auto reserved = state.reserved_names.find(key); reserved != state.reserved_names.end()) {
      written = std::move(reserved->second);
      state.reserved_names.erase(reserved);
    } else {
      written = unique_kept_part_name(part.name, state);
    }
    // The shared map keeps its first entry, so links from other records go on leading to the copy
    // named first, while `names` leads to the copy of this call.
    state.written_names.try_emplace(key, written);
    names.emplace(std::move(key), std::move(written));
  }
  NameSet written_now;
  for (const KeptPart& part : parts) {
    const std::string& written = names.at(normalize_part_name(part.name));
    // Repeats of a normalised name share one written name, and only the first of them is written.
    if (!written_now.insert(written).second) continue;
    // A deferred part has its name by now but gets neither bytes nor a relationships part here.
    if (deferred && deferred->count(normalize_part_name(part.name))) continue;
    // Tested before the stored form, because following a rename needs new bytes and the stored
    // form would carry the old sheet names.
    if (std::optional<std::string> renamed = renamed_part_bytes(part, state.sheet_renames)) {
      add_part(writer, written, part.content_type, std::move(*renamed));
    } else if (part.stored) {
      add_stored_part(writer, written, part.content_type, part.stored);
    } else {
      add_part(writer, written, part.content_type, *part.bytes);
    }
    if (!part.rels.empty())
      add_part(writer, rels_part_of(written), std::nullopt,
               rels_xml_of(part.rels, names, &state.written_names));
  }
  return names;
}

std::optional<std::string> map_kept_target(const KeptRelationship& rel, const KeptNameMap& names,
                                           const KeptNameMap* fallback) {
  return map_target(rel, names, fallback);
}

std::string kept_rels_xml(std::span<const KeptRelationship> rels, const KeptNameMap& names,
                          const KeptNameMap* fallback) {
  return rels_xml_of(rels, names, fallback);
}

// Claims names for the kept parts before they are written, so that relationships resolve in
// whatever order the parts come. The order of the steps decides who keeps a contested source name:
// the writer's own parts, then the worksheets, then the workbook's record, then the sheets'
// records in turn.
void reserve_kept_part_names(const model::Workbook& wb, PackageWriter& writer) {
  KeptWriteState& state = writer.kept;
  // Entered as they stand, so the table has to hold lower-case names to match the lower-cased ones
  // compared with them.
  for (std::string_view name : kWriterPartNames) state.used_kept_names.emplace(name);
  for (size_t i = 0; i < wb.sheets.size(); ++i) {
    state.used_kept_names.insert(fmt::format("xl/worksheets/sheet{}.xml", i + 1));
    state.used_kept_names.insert(fmt::format("xl/worksheets/_rels/sheet{}.xml.rels", i + 1));
  }
  auto reserve = [&](const Passthrough& record, const std::unordered_set<std::string>& unreached) {
    for (const KeptPart& part : record.parts) {
      std::string key = normalize_part_name(part.name);
      // A part that several records hold gets a single reservation. Parts the save leaves out get
      // none, which frees their names for what is written in their place.
      if (state.written_names.count(key) || unreached.count(key)) continue;
      std::string name = unique_kept_part_name(part.name, state);
      state.written_names.emplace(key, name);
      state.reserved_names.emplace(std::move(key), std::move(name));
    }
  };
  if (wb.passthrough) reserve(*wb.passthrough, {});
  for (const model::SheetSlot& sheet : wb.sheets) {
    if (sheet->passthrough) reserve(*sheet->passthrough, unreached_kept_parts(wb, *sheet));
  }
}

// Returns each id as read mapped to the id it has in this save. A relationship without a written
// target gets no entry, which callers take as the sign that its part was not written. For a
// repeated id the last relationship counts.
RelIdMap emit_kept_relationships(std::span<const KeptRelationship> rels, const KeptNameMap& names,
                                 RelationshipList& list, const KeptNameMap* fallback) {
  RelIdMap ids;
  for (const KeptRelationship& r : rels) {
    auto target = map_target(r, names, fallback);
    if (!target) continue;
    ids.insert_or_assign(r.id, add_relationship_with_mode(list, r.type, *target, r.external));
  }
  return ids;
}

void add_kept_rels_part(const KeptNameMap& names, std::span<const KeptRelationship> rels,
                        std::string_view part_name, PackageWriter& writer) {
  // A part without relationships gets no relationships part.
  if (rels.empty()) return;
  add_part(writer, rels_part_of(part_name), std::nullopt,
           rels_xml_of(rels, names, &writer.kept.written_names));
}

// ---- The chart sheet test ----

bool chart_sheet_writable(const model::Workbook& wb, const Passthrough& record,
                          const KeptChartSheet& chart_sheet) {
  // The same test emit_kept_parts applies, apart from its rule about macro sheets. The index is
  // built anew on each call.
  return !chart_sheet_obstacle(wb, record, index_parts(record), chart_sheet).has_value();
}

std::vector<std::string> collect_formula_texts(const XmlElement& root) {
  std::vector<std::string> out;
  collect_formulas(root, out);
  return out;
}

// Finds the names that stand before an exclamation mark in a formula: SUM('My Sheet'!A1,Data!B2)
// gives My Sheet and Data. They come in order of appearance, with repeats.
std::vector<std::string> formula_sheet_names(std::string_view text) {
  std::vector<std::string> names;
  const size_t n = text.size();
  size_t pos = 0;
  while (pos < n) {
    std::string name;
    size_t after = pos;
    if (text[pos] == '\'') {
      size_t i = pos + 1;
      bool closed = false;
      while (i < n) {
        size_t quote = text.find('\'', i);
        if (quote == std::string_view::npos) break;
        name.append(text.substr(i, quote - i));
        // Inside quotes a doubled quote stands for a single one, so 'It''s'!A1 gives It's.
        if (quote + 1 < n && text[quote + 1] == '\'') {
          name += '\'';
          i = quote + 2;
          continue;
        }
        i = quote + 1;
        closed = true;
        break;
      }
      // With no closing quote the rest cannot be split into names, so those found so far are
      // returned.
      if (!closed) return names;
      after = i;
    } else {
      while (after < n && std::string_view(" !'(),").find(text[after]) == std::string_view::npos) ++after;
      name.assign(text.substr(pos, after - pos));
    }
    // A leading bracket marks a reference into another workbook, as in [1]Data!A1, so its sheet is
    // not looked for in this one.
    if (after < n && text[after] == '!' && !name.empty() && name[0] != '[') {
      names.push_back(std::move(name));
      pos = after + 1;
    } else {
      // Stepping at least one character keeps the loop moving where `after` has not advanced, as
      // at an opening parenthesis.
      pos = after > pos ? after : pos + 1;
    }
  }
  return names;
}

// ---- The workbook level ----

KeptWorkbookContent emit_kept_parts(const model::Workbook& wb, RelationshipList& workbook_rels,
                                    PackageWriter& writer, bool macros_allowed) {
  // The order matters: decide what to drop, write the remaining parts, add their relationships,
  // and only then handle the XML pieces and chart sheets, which need the new ids. A workbook with
  // nothing kept returns empty content.
  KeptWorkbookContent content;
  if (!wb.passthrough) return content;
  const Passthrough& record = *wb.passthrough;
  for (const std::string& notice : record.left_out) writer.notices.push(notice);
  KeptWriteState& state = writer.kept;
  const PartIndex index = index_parts(record);

  std::vector<const KeptChartSheet*> writable;
  NameSet dropped_ids;
  for (const KeptChartSheet& cs : record.chart_sheets) {
    const KeptRelationship* rel = find_kept_relationship(record.rels, cs.rel_id);
    // `rel` may be null. Such an entry is no macro sheet and is turned down by
    // chart_sheet_obstacle instead.
    const bool macro_sheet = rel && is_macro_sheet_rel(*rel);
    std::optional<std::string> obstacle =
        macro_sheet && !macros_allowed ? std::optional<std::string>("this file type cannot hold macros")
                                       : chart_sheet_obstacle(wb, record, index, cs);
    if (obstacle) {
      dropped_ids.insert(cs.rel_id);
      writer.notices.push(fmt::format("{} \"{}\" was dropped on save: {}",
                                      rel ? kept_sheet_kind(*rel) : "chart sheet", cs.name, *obstacle));
    } else {
      writable.push_back(&cs);
    }
  }

  // Pictures in cells bring their own rich-value parts; the kept ones give way.
  if (!record.rich_value_blocks.empty() && !kept_rich_values_writable(wb)) {
    // Only relationship ids are marked here; the parts behind them are found through the closures
    // below.
    for (const KeptRelationship& r : record.rels) {
      if (is_rich_value_rel(r)) dropped_ids.insert(r.id);
    }
    writer.notices.push(std::string(kRichValuesLeftOutNotice));
  }

  // A dropped relationship takes its whole closure with it, but a part that a remaining
  // relationship also reaches is put back. If the dropped rId1 leads to A and B and the remaining
  // rId2 leads to B, only A goes.
  NameSet dropped_names;
  for (const std::string& id : dropped_ids) {
    if (const KeptRelationship* rel = find_kept_relationship(record.rels, id))
      dropped_names.merge(kept_part_closure(index, *rel));
  }
  // The macro project is not written without macros, nor are its signatures.
  if (!macros_allowed) {
    // These relationships are held apart from record.rels, so their parts are added here rather
    // than through dropped_ids.
    for (const KeptRelationship& rel : record.vba_rels) dropped_names.merge(kept_part_closure(index, rel));
  }
  if (!dropped_names.empty()) {
    for (const KeptRelationship& r : record.rels) {
      if (dropped_ids.count(r.id)) continue;
      for (const std::string& name : kept_part_closure(index, r)) dropped_names.erase(name);
    }
  }

  std::vector<KeptPart> parts;
  for (const KeptPart& p : record.parts) {
    if (!dropped_names.count(normalize_part_name(p.name))) parts.push_back(p);
  }
  const KeptNameMap names = emit_kept_part_list(parts, writer);

  std::vector<KeptRelationship> rels;
  for (const KeptRelationship& r : record.rels) {
    if (!dropped_ids.count(r.id)) rels.push_back(r);
  }
  const RelIdMap ids = emit_kept_relationships(rels, names, workbook_rels);

  for (const KeptRelationship& r : record.root_rels) {
    // The target is mapped now, while `names` is at hand, and waits in the shared state until
    // emit_kept_root_rels adds it.
    if (auto target = map_kept_target(r, names)) {
      state.pending_root_rels.push_back({r.type, std::move(*target), r.external});
    } else {
      writer.notices.push(
          fmt::format("{} was dropped on save: its part was not written", rel_type_segment(r.type)));
    }
  }

  for (const KeptXml& piece : record.xml) {
    if (piece.name == "relExt") {
      // The piece still holds the ids as read. If it cannot be rewritten it is dropped whole, so
      // no id without a relationship gets into the workbook part.
      if (auto text = rewrite_rel_ids(piece.text, ids)) {
        content.extensions += *text;
      } else {
        writer.notices.push("slicers or timelines were dropped on save: a cache part was not written");
      }
      continue;
    }
    if (piece.name != "externalReferences") continue;
    if (auto text = rewrite_rel_ids(piece.text, ids)) {
      content.external_references += *text;
    } else {
      writer.notices.push("links to external workbooks were dropped on save: a link part was not written");
    }
  }

  for (const KeptChartSheet* cs : writable) {
    auto it = ids.find(cs->rel_id);
    // Passing the obstacle test does not show that the part was written; having a new id does.
    if (it == ids.end()) {
      writer.notices.push(
          fmt::format("chart sheet \"{}\" was dropped on save: its part was not written", cs->name));
      continue;
    }
    KeptChartSheet written = *cs;
    // Only the copy gets the id of this save. The record keeps the one it was read with, which a
    // later save needs to find the relationship again.
    written.rel_id = it->second;
    content.chart_sheets.push_back(std::move(written));
  }
  return content;
}

// Joins all pieces of that name in the order kept, unlike kept_sheet_xml, which returns the first
// one.
std::string kept_workbook_xml(const model::Workbook& wb, std::string_view name) {
  std::string out;
  if (!wb.passthrough) return out;
  for (const KeptXml& piece : wb.passthrough->xml) {
    if (piece.name == name) out += piece.text;
  }
  return out;
}

// The view points into the sheet's record and is valid only while that record stays unchanged.
// None means that no such piece was kept, which differs from a kept piece with empty text.
std::optional<std::string_view> kept_sheet_xml(const model::Sheet& sheet, std::string_view name) {
  if (!sheet.passthrough) return std::nullopt;
  for (const KeptXml& piece : sheet.passthrough->xml)
    if (piece.name == name) return std::string_view(piece.text);
  return std::nullopt;
}

std::string kept_ignored_errors_xml(const model::Sheet& sheet) {
  if (!sheet.passthrough) return {};
  for (const KeptXml& piece : sheet.passthrough->xml) {
    // The ranges follow the rows and columns inserted or deleted on the sheet; when no cell of
    // them is left, the result is empty.
    if (piece.name == kKeptIgnoredErrorsPiece) return kept_cell_ranges_written(sheet, piece).value_or("");
  }
  return {};
}

namespace {

// Looks at the whole workbook, because settings kept on one sheet may refer to cells of another.
bool any_cells_moved(const model::Workbook& wb) {
  return !wb.kept_sheet_renames.empty() ||
         std::any_of(wb.sheets.begin(), wb.sheets.end(),
                     [](const model::SheetSlot& s) { return !s->kept_line_changes.empty(); });
}

}  // namespace

std::string kept_data_consolidate_xml(const model::Workbook& wb, const model::Sheet& sheet) {
  const std::optional<std::string_view> kept = kept_sheet_xml(sheet, kKeptDataConsolidatePiece);
  // The text is written as read, without adjusting its references, so one sheet rename or row or
  // column change anywhere in the workbook drops it.
  return kept && !any_cells_moved(wb) ? std::string(*kept) : std::string();
}

std::string kept_smart_tags_xml(const model::Sheet& sheet) {
  const std::optional<std::string_view> kept = kept_sheet_xml(sheet, kKeptSmartTagsPiece);
  // Only changes on this sheet count here; renames and changes on other sheets leave the tags in
  // place.
  return kept && sheet.kept_line_changes.empty() ? std::string(*kept) : std::string();
}

// Adds notices and writes nothing else. It asks the functions that also produce the output, such
// as kept_data_consolidate_xml, so a new reason to drop something there shows up here as well.
void push_kept_source_notices(const model::Workbook& wb, PackageWriter& writer) {
  // Charts of chart sheets are judged with their sheet (chart_sheet_obstacle).
  // A part this save leaves unwritten (the kept copy of a chart the model
  // writes afresh) keeps nothing, so it is not named.
  auto check = [&](const model::Sheet& owner) {
    const Passthrough& record = *owner.passthrough;
    const std::unordered_set<std::string> unwritten = unreached_kept_parts(wb, owner);
    for (const KeptPart& part : record.parts) {
      if (unwritten.count(normalize_part_name(part.name))) continue;
      const std::string_view what = "chart";
      for (const std::string& name : part.sheet_refs) {
        // A renamed sheet is found under its new name, so a rename alone brings no notice.
        const model::Sheet* sheet = sheet_named_in_kept(wb, name);
        if (!sheet) {
          writer.notices.push(
              fmt::format("{} {} was kept unchanged: it refers to sheet \"{}\", which is no longer "
                          "in the workbook",
                          what, part.name, name));
        } else if (!sheet->kept_line_changes.empty()) {
          writer.notices.push(
              fmt::format("{} {} was kept unchanged: its data on sheet \"{}\" does not follow the "
                          "rows and columns inserted or deleted there",
                          what, part.name, name));
        }
      }
    }
  };
  for (const model::SheetSlot& slot : wb.sheets) {
    if (slot->passthrough) check(*slot);
    // A piece was kept but the text to write is empty: that difference is the loss being reported.
    if (kept_sheet_xml(*slot, kKeptDataConsolidatePiece) && kept_data_consolidate_xml(wb, *slot).empty())
      writer.notices.push(
          fmt::format("sheet \"{}\": data consolidation settings were dropped on save: rows, "
                      "columns or sheet names they may refer to changed",
                      slot->name));
    if (kept_sheet_xml(*slot, kKeptSmartTagsPiece) && kept_smart_tags_xml(*slot).empty())
      writer.notices.push(fmt::format(
          "sheet \"{}\": smart tags were dropped on save: rows or columns were inserted or deleted there",
          slot->name));
    // Kept elements that name cells of the sheet follow its rows and columns;
    // one whose cells were all deleted goes.
    if (!slot->passthrough || slot->kept_line_changes.empty()) continue;
    // Pairs the name of a piece with the words of its notice. Pieces listed here are judged by
    // kept_cell_ranges_written, where no result means their cells are gone.
    static constexpr std::pair<std::string_view, std::string_view> kCellRangeElements[] = {
        {kKeptX14FormatPiece,
         "conditional formats the model does not hold (icon sets such as 3Stars) were dropped on save: the "
         "cells they format were deleted"},
        {kKeptIgnoredErrorsPiece,
         "error markers turned off on some cells were dropped on save: those cells were deleted"}};
    for (const auto& [name, words] : kCellRangeElements) {
      const std::string_view piece_name = name;  // clang before 16 cannot capture a structured binding
      // However many pieces of one kind lost their cells, the sheet gets one notice for that kind.
      if (std::any_of(slot->passthrough->xml.begin(), slot->passthrough->xml.end(),
                      [&](const KeptXml& piece) {
                        return piece.name == piece_name && !kept_cell_ranges_written(*slot, piece);
                      }))
        writer.notices.push(fmt::format("sheet \"{}\": {}", slot->name, words));
    }
  }
}

// Has to run after emit_kept_parts, which fills the queue.
void emit_kept_root_rels(RelationshipList& root_rels, PackageWriter& writer) {
  for (const PendingRootRel& r : writer.kept.pending_root_rels)
    add_relationship_with_mode(root_rels, r.type, r.target, r.external);
  // Emptied so that a second call does not add the same relationships again.
  writer.kept.pending_root_rels.clear();
}

// `position` places a chart sheet among the worksheets. Mode At picks those placed exactly at
// `index`; otherwise all from `index` on are picked, so with index 2 one at position 5 is written
// too.
std::string write_kept_chart_sheet_entries(std::span<const KeptChartSheet> chart_sheets, size_t index,
                                           ChartSheetEntries mode, uint32_t& sheet_id) {
  std::string out;
  for (const KeptChartSheet& cs : chart_sheets) {
    const bool chosen = mode == ChartSheetEntries::At ? cs.position == index : cs.position >= index;
    if (!chosen) continue;
    out += "<sheet name=\"";
    // Cut to the same 31 characters that sheet_names_match compares, so a name that passed that
    // test stays distinct from the worksheets' names once written.
    append_xml_escaped_attr(out, leading_chars(cs.name, 31));
    // The caller's counter goes up with each entry, so ids stay distinct from one call to the
    // next.
    out += fmt::format("\" sheetId=\"{}\"", sheet_id++);
    // Other state values write no attribute, which leaves the sheet visible.
    if (cs.state == 1) out += " state=\"hidden\"";
    if (cs.state == 2) out += " state=\"veryHidden\"";
    out += " r:id=\"";
    append_xml_escaped_attr(out, cs.rel_id);
    out += "\"/>";
  }
  return out;
}

}  // namespace xlsx

/*
 * Resolves slicers by following links from part to part: a workbook entry leads to the caches, a
 * sheet entry to the slicer parts, and each slicer then to its cache, table, column and drawing
 * frame. The caches must be read first, and the sheet's tables and frames gathered, because the
 * sheet step looks all of them up in the shared import state. Results are built in local lists and
 * stored only when complete. The sheet step also records which caches were modelled and which were
 * kept, and the last two functions use those records to decide what the passthrough and the
 * defined names give up.
 */
#include "xlsx/slicer/slicer_reader.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/ascii.h"
#include "model/table.h"
#include "xlsx/slicer/slicer_schema.h"

namespace xlsx {
namespace {

// The root's extension-list entry of that URI.
const XmlElement* find_extension(const XmlElement& root, std::string_view uri) {
  const XmlElement* list = child(root, "extLst");
  if (!list) return nullptr;
  for (const XmlElement& ext : list->children) {
    // URIs are compared without regard to case, since a GUID may be written in either case.
    if (ext.name == "ext" && core::ascii_iequals(attr(ext, "uri").value_or(""), uri)) return &ext;
  }
  return nullptr;
}

// The relationship ids of the entry's `item` elements inside its `list`.
std::vector<std::string> listed_ids(const XmlElement& ext, std::string_view list, std::string_view item) {
  std::vector<std::string> ids;
  const XmlElement* holder = child(ext, list);
  if (!holder) return ids;
  for (const XmlElement& e : holder->children) {
    if (e.name != item) continue;
    if (auto id = attr(e, "id")) ids.emplace_back(*id);
  }
  return ids;
}

// Yields nothing unless the root, the name and the table link are all usable. Column 0 is refused
// because columns count from 1 here and later code subtracts 1 to get an index.
std::optional<TableSlicerCache> read_cache(const XmlElement& root, std::string rel_id) {
  if (root.name != "slicerCacheDefinition") return std::nullopt;
  auto name = attr(root, "name");
  const XmlElement* ext = find_extension(root, kTableSlicerCacheUri);
  const XmlElement* link = ext ? child(*ext, "tableSlicerCache") : nullptr;
  if (!name || name->empty() || !link) return std::nullopt;
  auto table_id = attr_u32(*link, "tableId");
  auto column = attr_u32(*link, "column");
  if (!table_id || !column || *column == 0) return std::nullopt;
  return TableSlicerCache{std::move(rel_id), std::string(*name), *table_id, *column};
}

struct ListedSlicer {
  std::string name;
  std::string cache;
  std::string caption;
  uint32_t columns = 0;
};

// The slicer's selection as the filter of its column holds it.
std::optional<std::vector<std::string>> selection_of(const model::Sheet& sheet, const model::Table& table,
                                                     uint32_t column_offset) {
  // The column is made absolute so that it can be looked up in a filter that starts elsewhere. For
  // a table starting at column 2 and offset 1 it is 3; in a sheet filter starting at column 1 that
  // is offset 2.
  const uint32_t column = table.range.start.col + column_offset;
  auto values_at = [](const std::vector<model::ColumnFilter>& criteria,
                      uint32_t offset) -> std::optional<std::vector<std::string>> {
    for (const model::ColumnFilter& c : criteria) {
      if (c.first != offset) continue;
      // Only a list of values can be a slicer's selection. A criterion of another form on the same
      // column is passed over, and with no list found the result is empty, meaning no selection.
      if (auto values = std::get_if<model::FilterCriterion::Values>(&c.second.form)) return values->values;
    }
    return std::nullopt;
  };
  if (sheet.autofilter && sheet.autofilter->range.start.col <= column &&
      column <= sheet.autofilter->range.end.col)
    return values_at(sheet.autofilter->criteria, column - sheet.autofilter->range.start.col);
  return values_at(table.filter, column_offset);
}

void mark_modelled(std::vector<ModelledAnchors>& drawings, const SlicerFrame& frame) {
  for (ModelledAnchors& drawing : drawings) {
    if (drawing.part != frame.part) continue;
    // The anchors must be sorted for this search, and inserting at the found place keeps them so
    // without duplicates: 3 put into {1, 4} gives {1, 3, 4}, and a second 3 changes nothing.
    auto at = std::lower_bound(drawing.anchors.begin(), drawing.anchors.end(), frame.position);
    if (at == drawing.anchors.end() || *at != frame.position) drawing.anchors.insert(at, frame.position);
    return;
  }
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A cache the passthrough may leave out: some slicer now in the model uses
// it, and no slicer kept as read does.
bool only_modelled_slicers_use(const SlicerImport& slicers, const TableSlicerCache& cache) {
  return contains(slicers.modelled_caches, cache.name) && !contains(slicers.kept_caches, cache.name);
}

void add_unique(std::vector<std::string>& names, const std::string& name) {
  if (!contains(names, name)) names.push_back(name);
}

}  // namespace

XlsxStatus read_table_slicer_caches(ImportContext& context, const XmlElement& workbook,
                                    const std::vector<Relationship>& relationships) {
  // Cleared before anything can return early. Caches are collected in a local list and moved over
  // only at the end, so one unreadable cache leaves the state empty. The sheet step then finds no
  // cache for its slicers and keeps them as read.
  context.slicers.caches.clear();
  const XmlElement* ext = find_extension(workbook, kTableSlicerCachesUri);
  if (!ext) return {};
  std::vector<TableSlicerCache> caches;
  for (const std::string& id : listed_ids(*ext, "slicerCaches", "slicerCache")) {
    const Relationship* rel = relationship_by_id(relationships, id);
    if (!rel || rel->external) return {};
    auto xml = read_related_xml(context, rel->target);
    // An actual read failure ends the import step with its error, whereas a part that merely makes
    // no sense counts as success with no caches.
    if (!xml) return std::move(xml).error();
    if (!xml->has_value()) return {};
    auto cache = read_cache(**xml, id);
    if (!cache) return {};
    caches.push_back(std::move(*cache));
  }
  context.slicers.caches = std::move(caches);
  return {};
}

XlsxStatus read_sheet_table_slicers(ImportContext& context, const XmlElement& worksheet,
                                    const std::vector<Relationship>& relationships, model::Sheet& sheet) {
  SlicerImport& state = context.slicers;
  // These ids belong to one sheet. Clearing them before the first return keeps the previous
  // sheet's ids from being applied to a sheet without slicers.
  state.modelled_rel_ids.clear();
  const XmlElement* ext = find_extension(worksheet, kTableSlicerListUri);
  if (!ext) return {};

  std::vector<ListedSlicer> listed;
  std::vector<std::string> rel_ids = listed_ids(*ext, "slicerList", "slicer");
  bool readable = !rel_ids.empty();
  for (const std::string& id : rel_ids) {
    const Relationship* rel = relationship_by_id(relationships, id);
    if (!rel || rel->external || rel->type != "slicer") {
      readable = false;
      break;
    }
    auto xml = read_related_xml(context, rel->target);
    if (!xml) return std::move(xml).error();
    if (!xml->has_value() || (*xml)->name != "slicers") {
      readable = false;
      break;
    }
    for (const XmlElement& e : (*xml)->children) {
      if (e.name != "slicer") continue;
      listed.push_back({std::string(attr(e, "name").value_or("")), std::string(attr(e, "cache").value_or("")),
                        std::string(attr(e, "caption").value_or("")),
                        attr_u32(e, "columnCount").value_or(0)});
    }
  }

  // Every slicer must resolve before any goes into the model.
  std::vector<model::Slicer> read;
  // These point into `state.frames`, which must not change until the frames have been marked
  // below.
  std::vector<const SlicerFrame*> frames;
  for (const ListedSlicer& s : listed) {
    if (!readable) break;
    auto cache = std::find_if(state.caches.begin(), state.caches.end(),
                              [&](const TableSlicerCache& c) { return c.name == s.cache; });
    // A missing cache is turned into a missing table, so the test below covers both and `cache` is
    // dereferenced only when it was found.
    auto table_at = cache == state.caches.end()
                        ? state.table_ids.end()
                        : std::find_if(state.table_ids.begin(), state.table_ids.end(),
                                       [&](const auto& entry) { return entry.first == cache->table_id; });
    auto frame = std::find_if(state.frames.begin(), state.frames.end(),
                              [&](const SlicerFrame& f) { return f.alone && f.name == s.name; });
    if (table_at == state.table_ids.end() || table_at->second >= sheet.tables.size() ||
        frame == state.frames.end()) {
      readable = false;
      break;
    }
    const model::Table& table = sheet.tables[table_at->second];
    // The column counts from 1, so a table of 3 columns accepts 1 to 3; the code below subtracts
    // 1.
    if (cache->column > table.columns.size()) {
      readable = false;
      break;
    }
    model::Slicer slicer;
    slicer.table = table.name;
    slicer.column = table.columns[cache->column - 1].name;
    slicer.caption = s.caption;
    slicer.anchor = frame->anchor;
    // A missing columnCount was read as 0 and becomes the single column it stands for.
    slicer.columns = std::max<uint32_t>(s.columns, 1);
    slicer.selected = selection_of(sheet, table, cache->column - 1);
    read.push_back(std::move(slicer));
    frames.push_back(&*frame);
  }

  // Nothing has been added to the sheet at this point, so giving up needs no undoing. Recording
  // the caches as kept stops them from being left out, even if slicers of another sheet that use
  // them were modelled.
  if (!readable || read.empty()) {
    for (const ListedSlicer& s : listed) add_unique(state.kept_caches, s.cache);
    push_notice(context, "table slicers that could not be read are kept as they were");
    return {};
  }
  // From here nothing can fail. `listed`, `read` and `frames` run in step, because each listed
  // slicer either added one entry to both of the others or ended the attempt.
  for (size_t i = 0; i < read.size(); ++i) {
    read[i].id = context.object_id_counter;
    // Stops at the largest value instead of wrapping round to 0.
    if (context.object_id_counter != UINT32_MAX) ++context.object_id_counter;
    sheet.slicers.push_back(std::move(read[i]));
    mark_modelled(context.sheet_drawings, *frames[i]);
    add_unique(state.modelled_caches, listed[i].cache);
  }
  state.modelled_rel_ids = std::move(rel_ids);
  return {};
}

// Call this after the last sheet has been read: the kept and modelled names build up sheet by
// sheet, and a later sheet may still keep a cache.
std::vector<std::string> modelled_slicer_cache_rel_ids(const SlicerImport& slicers) {
  std::vector<std::string> ids;
  for (const TableSlicerCache& cache : slicers.caches)
    if (only_modelled_slicers_use(slicers, cache)) ids.push_back(cache.rel_id);
  return ids;
}

void drop_modelled_slicer_cache_names(const SlicerImport& slicers, model::Workbook& workbook) {
  std::vector<std::string> names;
  for (const TableSlicerCache& cache : slicers.caches)
    if (only_modelled_slicers_use(slicers, cache)) names.push_back(cache.name);
  if (names.empty()) return;
  std::erase_if(workbook.names.mut(), [&](const model::DefinedName& n) {
    // Only names of workbook scope are removed; a name of the same text that belongs to a single
    // sheet stays.
    return !n.scope && std::find(names.begin(), names.end(), n.name) != names.end();
  });
}

}  // namespace xlsx

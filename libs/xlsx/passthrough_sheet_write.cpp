/*
 * Writes the content kept aside for each worksheet back into a saved package. The reserving
 * functions run ahead of the sheets, since they put part names and VML blocks into the writer's
 * shared state that later steps look up. For a sheet, emit_sheet_kept_content writes the parts,
 * adds the relationships and returns a context with the new names and ids. The functions that
 * write the VML drawing and the XML fragments take that context, so they come after it. A piece
 * whose relationship ids cannot be rewritten is left out with a save notice.
 */
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/chart.h"
#include "model/drawing.h"
#include "model/sheet.h"
#include "model/workbook.h"
#include "package/package.h"
#include "xlsx/kept_drawing.h"
#include "xlsx/notes_vml_writer.h"
#include "xlsx/package_names.h"
#include "xlsx/passthrough_capture.h"
#include "xlsx/passthrough_write.h"
#include "xlsx/table_query.h"

namespace xlsx {

namespace {

// A VML shape id is this prefix and a decimal number, and the number divided by 1,024 gives its
// block: _x0000_s2049 lies in block 2.
constexpr std::string_view kShapeIdPrefix = "_x0000_s";

// A context without a notice list drops the text.
void push_save_notice(const SheetKeptContext& context, std::string text) {
  if (context.notices) context.notices->push(std::move(text));
}

// The number of at most 18 digits written right after each "_x0000_s" in
// `vml`, in order.
std::vector<uint64_t> shape_numbers(std::string_view vml) {
  std::vector<uint64_t> numbers;
  size_t pos = 0;
  while ((pos = vml.find(kShapeIdPrefix, pos)) != std::string_view::npos) {
    // The search resumes after the prefix just read, so each pass moves forward even when no digit
    // follows it.
    pos += kShapeIdPrefix.size();
    size_t end = pos;
    while (end < vml.size() && end - pos < 18 && vml[end] >= '0' && vml[end] <= '9') ++end;
    // Eighteen digits fit in 64 bits, so from_chars cannot overflow here. A prefix without digits
    // adds no number.
    uint64_t value = 0;
    if (end > pos && std::from_chars(vml.data() + pos, vml.data() + end, value).ec == std::errc())
      numbers.push_back(value);
  }
  return numbers;
}

// The largest shape number in `vml`, 0 without any.
uint64_t largest_shape_number(std::string_view vml) {
  uint64_t largest = 0;
  for (uint64_t value : shape_numbers(vml)) largest = std::max(largest, value);
  return largest;
}

// The bounds of the "data" value of the first "o:idmap" in `vml`, without
// its quotes; none when it is missing or unclosed.
std::optional<std::pair<size_t, size_t>> idmap_data_span(std::string_view vml) {
  const size_t idmap = vml.find("<o:idmap");
  if (idmap == std::string_view::npos) return std::nullopt;
  const size_t data = vml.find("data=", idmap);
  // Five is the length of "data=", so the opening quote has to lie at data + 5.
  if (data == std::string_view::npos || data + 5 >= vml.size()) return std::nullopt;
  const char quote = vml[data + 5];
  if (quote != '"' && quote != '\'') return std::nullopt;
  const size_t close = vml.find(quote, data + 6);
  if (close == std::string_view::npos) return std::nullopt;
  // The pair is half open: first is the offset after the opening quote, second that of the closing
  // quote, where write_notes_vml inserts further blocks.
  return std::pair{data + 6, close};
}

// The block numbers an "o:idmap" data value lists ("1,2" or "1 2").
std::vector<uint64_t> listed_blocks(std::string_view data) {
  std::vector<uint64_t> blocks;
  size_t pos = 0;
  while (pos < data.size()) {
    // Whatever is not a digit separates numbers, so commas and spaces read the same.
    if (data[pos] < '0' || data[pos] > '9') {
      ++pos;
      continue;
    }
    size_t end = pos;
    while (end < data.size() && end - pos < 18 && data[end] >= '0' && data[end] <= '9') ++end;
    uint64_t value = 0;
    if (std::from_chars(data.data() + pos, data.data() + end, value).ec == std::errc())
      blocks.push_back(value);
    while (end < data.size() && data[end] >= '0' && data[end] <= '9') ++end;
    // Digits beyond the 18 read have been skipped by now; otherwise the tail of a long number
    // would come back as a block of its own.
    pos = end;
  }
  return blocks;
}

// The blocks of every "_x0000_s" shape id in `vml`.
void add_shape_blocks(std::string_view vml, std::vector<uint64_t>& blocks) {
  // Blocks repeat when shapes share one: ids 1025 and 1026 both add 1. The caller sorts the list
  // and removes the repeats.
  for (uint64_t value : shape_numbers(vml)) blocks.push_back(value / kVmlBlockSize);
}

// The first block the "o:idmap" of a generated drawing lists, or 0.
uint32_t first_idmap_block(std::string_view vml) {
  size_t idmap = vml.find("<o:idmap");
  if (idmap == std::string_view::npos) return 0;
  size_t data = vml.find("data=", idmap);
  if (data == std::string_view::npos || data + 6 >= vml.size()) return 0;
  const char* begin = vml.data() + data + 6;
  uint32_t block = 0;
  // from_chars stops at the first character that is not a digit, so "3,4" gives 3, and a value it
  // cannot read leaves block at 0.
  std::from_chars(begin, vml.data() + vml.size(), block);
  return block;
}

// The shape with its id attribute renumbered, when the id is a VML shape id.
std::string renumber_shape(std::string_view shape, uint64_t number) {
  size_t pos = 0;
  while ((pos = shape.find("id=", pos)) != std::string_view::npos) {
    // Only an attribute named exactly "id" counts, so white space must come before it: "o:spid="
    // also ends in "id=" but has a "p" there and is passed over.
    const bool whole_name = pos > 0 && (shape[pos - 1] == ' ' || shape[pos - 1] == '\t' ||
                                        shape[pos - 1] == '\n' || shape[pos - 1] == '\r');
    const size_t quote_at = pos + 3;
    // Moved on before the checks, so that each `continue` below resumes the search past this
    // match.
    pos = quote_at;
    if (!whole_name || quote_at >= shape.size() || (shape[quote_at] != '"' && shape[quote_at] != '\''))
      continue;
    const char quote = shape[quote_at];
    const size_t close = shape.find(quote, quote_at + 1);
    if (close == std::string_view::npos) break;
    std::string_view value = shape.substr(quote_at + 1, close - quote_at - 1);
    if (value.substr(0, kShapeIdPrefix.size()) != kShapeIdPrefix) continue;
    // Only the number changes: _x0000_s1025 with number 3073 becomes _x0000_s3073, and the quotes
    // and the rest of the shape stay as they were.
    std::string out(shape.substr(0, quote_at + 1));
    out += kShapeIdPrefix;
    out += std::to_string(number);
    out.append(shape.substr(close));
    return out;
  }
  return std::string(shape);
}

// Whether every part the relationship leads to, and every part those link
// to, has a name in this save.
// Whether every part the relationship leads to was written; from the kept
// drawing only the relationships it still uses (`drawing_ids`) are followed.
bool links_resolve(const Passthrough& record, const KeptRelationship& rel, const KeptNameMap& written,
                   const KeptPart* drawing = nullptr, const std::vector<std::string>* drawing_ids = nullptr) {
  std::unordered_map<std::string, const KeptPart*> parts;
  for (const KeptPart& p : record.parts) parts.try_emplace(normalize_part_name(p.name), &p);
  std::unordered_set<std::string> seen;
  std::vector<std::string> queue{normalize_part_name(rel.target)};
  while (!queue.empty()) {
    std::string name = std::move(queue.back());
    queue.pop_back();
    // Parts may link to each other in a ring; a name already seen is not followed again, which
    // ends the walk.
    if (!seen.insert(name).second) continue;
    // One name missing anywhere below the relationship fails the whole of it.
    if (!written.count(name)) return false;
    auto it = parts.find(name);
    // A part that has a name but is not in this record counts as resolved, and its own links are
    // not followed.
    if (it == parts.end()) continue;
    const bool from_drawing = drawing_ids && it->second == drawing;
    for (const KeptRelationship& r : it->second->rels) {
      if (r.external) continue;
      if (from_drawing && std::find(drawing_ids->begin(), drawing_ids->end(), r.id) == drawing_ids->end())
        continue;
      queue.push_back(normalize_part_name(r.target));
    }
  }
  return true;
}

}  // namespace

// Fixes a name in advance for a part that one sheet links to but a later sheet holds.
// Relationships are written with their sheet, so the target's name must be known before the part
// is written. When sheet 1 points at a part only sheet 3 holds, the name is chosen here and
// emit_kept_part_list takes it from reserved_names when sheet 3 comes.
void reserve_shared_sheet_part_names(const model::Workbook& wb, PackageWriter& writer) {
  // Normalised name -> the part, for every part a sheet record holds.
  std::unordered_map<std::string, const KeptPart*> held;
  for (const model::SheetSlot& sheet : wb.sheets) {
    if (!sheet->passthrough) continue;
    for (const KeptPart& part : sheet->passthrough->parts)
      held.try_emplace(normalize_part_name(part.name), &part);
  }
  if (held.empty()) return;
  KeptWriteState& state = writer.kept;
  std::unordered_set<std::string> written_by_now;
  auto reserve_targets = [&](std::span<const KeptRelationship> rels) {
    for (const KeptRelationship& r : rels) {
      if (r.external) continue;
      std::string key = normalize_part_name(r.target);
      auto it = held.find(key);
      // Skipped are targets no sheet holds, those this sheet or an earlier one holds itself, and
      // those that have a name already.
      if (it == held.end() || written_by_now.count(key) || state.written_names.count(key)) continue;
      const std::string name = unique_kept_part_name(it->second->name, state);
      // Both maps get the name: written_names lets relationships resolve to it now, reserved_names
      // makes the part take it later. The key may be moved only in the second call.
      state.written_names.emplace(key, name);
      state.reserved_names.emplace(std::move(key), name);
    }
  };
  for (const model::SheetSlot& sheet : wb.sheets) {
    if (!sheet->passthrough) continue;
    const Passthrough& record = *sheet->passthrough;
    // The sheet's own parts go in before its links are looked at, so links between parts of one
    // sheet reserve nothing.
    for (const KeptPart& part : record.parts) written_by_now.insert(normalize_part_name(part.name));
    reserve_targets(record.rels);
    for (const KeptPart& part : record.parts) reserve_targets(part.rels);
    if (record.legacy_drawing) reserve_targets(record.legacy_drawing->rels);
  }
}

// Notes the blocks of each sheet's kept VML drawing, both those its idmap lists and those its
// shape ids fall in, since either can name a block the other does not. first_free_vml_block reads
// the result, so this has to run before write_notes_vml.
void reserve_kept_vml_blocks(const model::Workbook& wb, PackageWriter& writer) {
  for (const model::SheetSlot& sheet : wb.sheets) {
    if (!sheet->passthrough || !sheet->passthrough->legacy_drawing) continue;
    const std::string_view vml = *sheet->passthrough->legacy_drawing->bytes;
    std::vector<uint64_t> blocks;
    if (auto span = idmap_data_span(vml))
      blocks = listed_blocks(vml.substr(span->first, span->second - span->first));
    add_shape_blocks(vml, blocks);
    // first_free_vml_block searches with lower_bound, which needs ascending order.
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    // The record's address identifies the owner, so that a sheet can pass over its own entry.
    writer.kept.vml_blocks.emplace_back(sheet->passthrough.get(), std::move(blocks));
  }
}

// Finds the lowest run of `count` blocks at or above `from` that no other record's drawing uses.
// With from 2, count 2 and another drawing on block 3, the run 2 to 3 collides, first becomes 4,
// and one more pass confirms 4 to 5.
uint64_t first_free_vml_block(const PackageWriter& writer, const Passthrough* own, uint64_t from,
                              uint64_t count) {
  uint64_t first = from;
  // A move can run into a block of a record checked earlier in the same pass, so passes go on
  // until one moves nothing. `first` only rises and the lists are finite, which ends the loop.
  for (bool moved = true; moved;) {
    moved = false;
    for (const auto& [record, blocks] : writer.kept.vml_blocks) {
      if (record == own) continue;
      // The lowest block of this drawing inside [first, first + count).
      auto it = std::lower_bound(blocks.begin(), blocks.end(), first);
      if (it != blocks.end() && *it < first + count) {
        first = *it + 1;
        moved = true;
      }
    }
  }
  return first;
}

namespace {

// Parts of the record that nothing written reaches any more: those only the
// drawing's anchors that leave it led to (the old part of a chart that was
// changed or moved, with its style parts). A part another record links to
// stays.
std::unordered_set<std::string> parts_left_unreached(const model::Workbook& wb, const Passthrough& record,
                                                     const KeptPart& drawing,
                                                     const std::vector<std::string>& drawing_rel_ids) {
  std::unordered_map<std::string, const KeptPart*> held;
  for (const KeptPart& part : record.parts) held.try_emplace(normalize_part_name(part.name), &part);
  const std::string drawing_key = normalize_part_name(drawing.name);
  std::unordered_set<std::string> reached;
  std::vector<const KeptRelationship*> pending;
  // Queues the internal links of one part. For the drawing, only the ids in drawing_rel_ids count:
  // with rId1 leading to chart1, rId2 to chart2 and a list of just rId2, chart1 and its style
  // parts stay unreached unless something else leads to them.
  auto follow = [&](const std::vector<KeptRelationship>& rels, bool from_drawing) {
    for (const KeptRelationship& r : rels) {
      if (r.external) continue;
      if (from_drawing &&
          std::find(drawing_rel_ids.begin(), drawing_rel_ids.end(), r.id) == drawing_rel_ids.end())
        continue;
      pending.push_back(&r);
    }
  };
  follow(record.rels, false);
  if (record.legacy_drawing) follow(record.legacy_drawing->rels, false);
  // A table query carries its own relationship, so its parts must be queued here to count as
  // reached.
  for (const KeptTableQuery& q : record.table_queries) pending.push_back(&q.rel);
  while (!pending.empty()) {
    const KeptRelationship* r = pending.back();
    pending.pop_back();
    std::string key = normalize_part_name(r->target);
    auto it = held.find(key);
    // A key seen before has had its links queued already.
    if (it == held.end() || !reached.insert(key).second) continue;
    follow(it->second->rels, key == drawing_key);
  }
  // Targets named by the workbook's record and by the other sheets' records. All their parts are
  // asked, whether reached or not, so a link from any of them is enough to keep a part.
  std::unordered_set<std::string> elsewhere;
  auto note = [&](const std::vector<KeptRelationship>& rels) {
    for (const KeptRelationship& r : rels)
      if (!r.external) elsewhere.insert(normalize_part_name(r.target));
  };
  auto note_record = [&](const Passthrough& other) {
    if (&other == &record) return;
    note(other.rels);
    for (const KeptPart& part : other.parts) note(part.rels);
    if (other.legacy_drawing) note(other.legacy_drawing->rels);
  };
  if (wb.passthrough) note_record(*wb.passthrough);
  for (const model::SheetSlot& slot : wb.sheets)
    if (slot->passthrough) note_record(*slot->passthrough);
  std::unordered_set<std::string> unreached;
  for (const auto& [key, part] : held)
    if (!reached.count(key) && !elsewhere.count(key)) unreached.insert(key);
  return unreached;
}

// The relationship and part behind a sheet's drawing element. `part` is set only together with
// `rel`, and `deferred` only together with `part`, so code that finds `deferred` true may
// dereference both.
struct SheetDrawing {
  const KeptRelationship* rel = nullptr;
  const KeptPart* part = nullptr;
  // Written after the sheet's own objects are known: its anchors move, or
  // the model's objects join it or leave it.
  bool deferred = false;
};

// The text of the kept drawing piece is a relationship id, which leads to a target and from there
// to the part of that name. When the record lacks that part, `rel` comes back alone and the
// drawing is not deferred.
SheetDrawing sheet_drawing(const model::Sheet& sheet, const Passthrough& record) {
  SheetDrawing drawing;
  for (const KeptXml& piece : record.xml) {
    if (piece.name != "drawing") continue;
    for (const KeptRelationship& r : record.rels) {
      if (r.id == piece.text && !r.external) drawing.rel = &r;
    }
  }
  if (!drawing.rel) return drawing;
  const std::string key = normalize_part_name(drawing.rel->target);
  for (const KeptPart& part : record.parts) {
    if (normalize_part_name(part.name) == key) drawing.part = &part;
  }
  if (drawing.part) {
    // Objects the kept anchors show may have been deleted since.
    const bool objects =
        !sheet.images.empty() || !sheet.charts.empty() || !sheet.shapes.empty() || !record.shadowed.empty();
    // Inserted or deleted rows and columns move the anchors, so they defer a drawing even on a
    // sheet without model objects.
    drawing.deferred = objects || !sheet.kept_line_changes.empty();
  }
  return drawing;
}

// The kept parts a save of the sheet leaves out: the query tables no written
// table fits any more, and the parts a deferred drawing no longer reaches.
std::unordered_set<std::string> unwritten_kept_parts(
    const model::Workbook& wb, const model::Sheet& sheet, const SheetDrawing& drawing,
    const std::optional<std::vector<std::string>>& drawing_rel_ids) {
  std::unordered_set<std::string> unreached;
  add_unfitting_query_parts(sheet, unreached);
  // Only a deferred drawing sheds relationships; one written unchanged still uses all of its own.
  if (drawing.deferred && drawing_rel_ids)
    unreached.merge(parts_left_unreached(wb, *sheet.passthrough, *drawing.part, *drawing_rel_ids));
  return unreached;
}

}  // namespace

// Tells ahead of the write which parts emit_sheet_kept_content leaves out, through the same
// helpers. Name reservation and the source notices depend on the two agreeing, so a new reason to
// leave a part out belongs in unwritten_kept_parts.
std::unordered_set<std::string> unreached_kept_parts(const model::Workbook& wb, const model::Sheet& sheet) {
  if (!sheet.passthrough) return {};
  const SheetDrawing drawing = sheet_drawing(sheet, *sheet.passthrough);
  std::optional<std::vector<std::string>> ids;
  if (drawing.deferred) ids = kept_drawing_rel_ids(sheet, *sheet.passthrough, *drawing.part);
  return unwritten_kept_parts(wb, sheet, drawing, ids);
}

// Writes the sheet's kept parts, then its relationships, and returns the names and ids the later
// steps need. Parts go first because links_resolve and the relationship targets read the names
// handed out while writing them. For a sheet with nothing kept, the context carries just the sheet
// name and the notice list.
SheetKeptContext emit_sheet_kept_content(const model::Workbook& wb, const model::Sheet& sheet,
                                         RelationshipList& sheet_rels, PackageWriter& writer) {
  SheetKeptContext context;
  context.sheet_name = sheet.name;
  context.notices = &writer.notices;
  if (!sheet.passthrough) return context;
  context.record = sheet.passthrough;
  const Passthrough& record = *sheet.passthrough;
  std::unordered_set<std::string> deferred;
  const SheetDrawing drawing = sheet_drawing(sheet, record);
  const KeptRelationship* drawing_rel = drawing.rel;
  const std::string drawing_key = drawing_rel ? normalize_part_name(drawing_rel->target) : std::string();
  context.drawing = drawing.part;
  context.drawing_deferred = drawing.deferred;
  if (context.drawing_deferred) {
    // A deferred drawing still gets its name from emit_kept_part_list, so relationships can point
    // at it, but neither its bytes nor its relationships part is written there.
    deferred.insert(drawing_key);
    context.drawing_rel_ids = kept_drawing_rel_ids(sheet, record, *context.drawing);
  }
  const std::unordered_set<std::string> unreached =
      unwritten_kept_parts(wb, sheet, drawing, context.drawing_rel_ids);
  if (unreached.empty()) {
    context.names = emit_kept_part_list(record.parts, writer, &deferred);
  } else {
    // Parts left unreached are neither written nor given a name, which the
    // parts written in their place may take.
    std::vector<KeptPart> parts;
    for (const KeptPart& part : record.parts)
      if (!unreached.count(normalize_part_name(part.name))) parts.push_back(part);
    context.names = emit_kept_part_list(parts, writer, &deferred);
  }
  // A relationship whose parts link to one no record holds any more (a pivot
  // cache the workbook could not keep) is left out: its parts stay unreached.
  std::vector<KeptRelationship> rels;
  for (const KeptRelationship& r : record.rels) {
    if (r.external || links_resolve(record, r, writer.kept.written_names, context.drawing,
                                    context.drawing_rel_ids ? &*context.drawing_rel_ids : nullptr)) {
      rels.push_back(r);
    } else {
      writer.notices.push(
          fmt::format("sheet \"{}\": kept {} was dropped on save: a part it uses was not kept", sheet.name,
                      rel_type_segment(r.type)));
    }
  }
  context.ids = emit_kept_relationships(rels, context.names, sheet_rels, &writer.kept.written_names);
  if (context.drawing) {
    // context.drawing is set only when sheet_drawing found a relationship, so drawing_rel is not
    // null here.
    auto id = context.ids.find(drawing_rel->id);
    auto name = context.names.find(drawing_key);
    if (id != context.ids.end() && name != context.names.end()) {
      context.drawing_rel_id = id->second;
      context.drawing_name = name->second;
    } else {
      // Without a written relationship the sheet cannot show the drawing, so later steps see none.
      context.drawing = nullptr;
    }
  }
  for (const KeptRelationship& r : rels) {
    // emit_kept_relationships gives no id to a relationship whose target has no written name.
    if (!context.ids.count(r.id)) {
      writer.notices.push(fmt::format("sheet \"{}\": kept {} was dropped on save: its part was not written",
                                      sheet.name, rel_type_segment(r.type)));
    }
  }
  return context;
}

// The kept pageSetup piece holds the relationship id as read. The result is the id given in this
// save, or none when that relationship was left out.
std::optional<std::string> kept_page_setup_rel_id(const SheetKeptContext& context) {
  if (!context.record) return std::nullopt;
  for (const KeptXml& piece : context.record->xml) {
    if (piece.name != "pageSetup") continue;
    auto it = context.ids.find(piece.text);
    if (it == context.ids.end()) return std::nullopt;
    return it->second;
  }
  return std::nullopt;
}

// Writes the kept VML drawing with its bytes unchanged and returns the id of the new relationship.
// Its relationships part keeps the ids as read, because the VML text still refers to them.
std::optional<std::string> emit_kept_legacy_drawing(const SheetKeptContext& context,
                                                    RelationshipList& sheet_rels, PackageWriter& writer) {
  if (!context.record || !context.record->legacy_drawing) return std::nullopt;
  const KeptPart& drawing = *context.record->legacy_drawing;
  const std::string written = unique_kept_part_name(drawing.name, writer.kept);
  add_part(writer, written, kVmlDrawingContentType, *drawing.bytes);
  add_kept_rels_part(context.names, drawing.rels, written, writer);
  return add_relationship(sheet_rels, "vmlDrawing", "/" + written);
}

// Joins the generated note shapes into the kept VML drawing, so that one part holds both. The kept
// text stays as it is except for blocks added to its idmap; a missing shape type and the
// renumbered shapes go in just before its closing tag. Without a kept drawing the generated text
// is returned as it is.
std::string write_notes_vml(const SheetKeptContext& context, std::string_view generated,
                            std::string_view part_name, PackageWriter& writer) {
  if (!context.record || !context.record->legacy_drawing) return std::string(generated);
  const KeptPart& drawing = *context.record->legacy_drawing;
  add_kept_rels_part(context.names, drawing.rels, part_name, writer);
  const std::string_view kept = *drawing.bytes;
  const size_t xml_end = kept.rfind("</xml>");
  if (xml_end == std::string_view::npos) {
    push_save_notice(context, fmt::format("sheet \"{}\": controls and embedded objects were dropped on save: "
                                          "the kept VML drawing has no end",
                                          context.sheet_name));
    return std::string(generated);
  }
  const std::vector<ByteSpan> shapes = vml_shape_spans(generated);
  const uint64_t blocks = vml_blocks_for(shapes.size());
  // The first block above every id of the kept shapes; the generated drawing's
  // own blocks when they lie higher, since the package reserved those for it.
  uint64_t first_block = largest_shape_number(kept) / kVmlBlockSize + 1;
  // With 3075 as the largest kept number, 3075 / 1,024 + 1 gives block 4; a generated drawing that
  // lists block 6 raises it to 6.
  first_block = std::max(first_block, uint64_t(first_idmap_block(generated)));
  // Nor may they take a block another sheet's kept drawing uses.
  first_block = first_free_vml_block(writer, context.record.get(), first_block, blocks);
  const uint64_t last_block = first_block + blocks - 1;
  // Later drawings of the package take blocks above the ones used here.
  if (last_block <= UINT32_MAX && last_block > writer.vml_block_count)
    writer.vml_block_count = uint32_t(last_block);

  std::string inserted;
  // A second definition of the shape type would repeat its id, so the generated one is copied only
  // when the kept text lacks it. The 14 added below is the length of the closing tag.
  if (kept.find("id=\"_x0000_t202\"") == std::string_view::npos) {
    const size_t type_at = generated.find("<v:shapetype");
    if (type_at != std::string_view::npos) {
      const size_t type_end = generated.find("</v:shapetype>", type_at);
      if (type_end != std::string_view::npos)
        inserted.append(generated.substr(type_at, type_end + 14 - type_at));
    }
  }
  for (size_t k = 0; k < shapes.size(); ++k) {
    const ByteSpan& span = shapes[k];
    // One block holds 1,023 notes: an id at offset 1,024 would be the next block's.
    const uint64_t id = (first_block + k / kNotesPerVmlBlock) * kVmlBlockSize + k % kNotesPerVmlBlock + 1;
    // With first_block 2, shape 0 gets 2 * 1,024 + 0 + 1 = 2049, shape 1,022 gets 3071, and shape
    // 1,023 starts block 3 with 3073.
    inserted += renumber_shape(generated.substr(span.begin, span.end - span.begin), id);
  }

  std::string head(kept.substr(0, xml_end));
  if (auto span = idmap_data_span(head)) {
    // A block the kept drawing lists already (the notes of the last save
    // took it) is not listed twice, so the list does not grow on each save.
    const std::vector<uint64_t> listed =
        listed_blocks(std::string_view(head).substr(span->first, span->second - span->first));
    std::string claimed;
    for (uint64_t b = first_block; b <= last_block; ++b) {
      if (std::find(listed.begin(), listed.end(), b) == listed.end()) claimed += fmt::format(",{}", b);
    }
    // Inserted at the closing quote: a list "1" with blocks 4 and 5 claimed becomes "1,4,5".
    head.insert(span->second, claimed);
  }
  std::string out = std::move(head);
  out += inserted;
  out.append(kept.substr(xml_end));
  return out;
}

// The outer loop fixes the order, because the worksheet schema wants these elements in this
// sequence, whatever order they were kept in.
std::string kept_sheet_fragments_xml(const SheetKeptContext& context) {
  std::string out;
  if (!context.record) return out;
  for (std::string_view kind : {"legacyDrawingHF", "picture", "oleObjects", "controls"}) {
    for (const KeptXml& piece : context.record->xml) {
      if (piece.name != kind) continue;
      if (auto text = rewrite_rel_ids(piece.text, context.ids)) {
        out += *text;
      } else {
        push_save_notice(context,
                         fmt::format("sheet \"{}\": {} were dropped on save: a part they use was not written",
                                     context.sheet_name, kind));
      }
    }
  }
  return out;
}

std::string kept_sheet_extensions_xml(const SheetKeptContext& context) {
  std::string out;
  if (!context.record) return out;
  for (const KeptXml& piece : context.record->xml) {
    // This piece is copied as it is, while relExt pieces hold relationship ids that must become
    // those of this save.
    if (piece.name == kKeptMacLayoutPiece) out += piece.text;
    if (piece.name != "relExt") continue;
    if (auto text = rewrite_rel_ids(piece.text, context.ids)) {
      out += *text;
    } else {
      push_save_notice(context,
                       fmt::format("sheet \"{}\": slicers or timelines were dropped on save: a part they "
                                   "use was not written",
                                   context.sheet_name));
    }
  }
  return out;
}

// Kept entries go before the last closing tag, so they follow those already listed. An empty list
// gets a wrapper of its own, and without kept entries the list comes back as given, so no empty
// extLst arises.
std::string merge_extension_list(std::string ext_list, std::string_view kept_entries) {
  if (kept_entries.empty()) return ext_list;
  if (ext_list.empty()) return fmt::format("<extLst>{}</extLst>", kept_entries);
  const size_t end = ext_list.rfind("</extLst>");
  if (end == std::string::npos) return ext_list;
  ext_list.insert(end, kept_entries);
  return ext_list;
}

}  // namespace xlsx

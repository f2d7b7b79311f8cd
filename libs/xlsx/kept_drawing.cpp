/*
 * Writes a sheet's drawing back by editing the text that was read rather than building it anew.
 * write_sheet_drawing drives the stages in order: anchors are shifted by the sheet's line changes,
 * anchors of changed objects are cut out, and a generated drawing with model objects is joined on
 * at the end. A stage that returns none leaves the text of the stage before it in force.
 * split_kept_objects decides which objects the kept text goes on showing; kept_drawing_rel_ids
 * uses the same split, so the relationships that are kept agree with the anchors that are kept.
 */
#include "xlsx/kept_drawing.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/cell_ref.h"
#include "model/sheet.h"
#include "model/workbook.h"
#include "package/package.h"
#include "package/xml/xml_tokenizer.h"
#include "package/xml/xml_write.h"
#include "xlsx/drawing/modelled_anchors.h"
#include "xlsx/drawing_parts.h"
#include "xlsx/drawing_writer.h"
#include "xlsx/package_names.h"
#include "xlsx/passthrough_capture.h"
#include "xlsx/rel_id_rewrite.h"

namespace xlsx {

namespace {

// A cell index written as the text of a "col" or "row" element.
struct IndexText {
  // Offset of the first digit in the whole drawing text, so that an edit replaces the digits alone
  // and leaves white space around them.
  size_t at = 0;
  size_t length = 0;
  int64_t value = 0;
  // Stays false when the element is missing or its text is not a plain number; such an index is
  // neither moved nor rewritten.
  bool found = false;
};

struct Marker {
  IndexText col;
  IndexText row;
};

enum class AnchorMove : uint8_t { MoveAndSize, MoveOnly, Stay };

struct AnchorText {
  AnchorMove move = AnchorMove::MoveAndSize;
  Marker from;
  Marker to;
};

// The element name decides first, so "editAs" counts only for a two-cell anchor. Without that
// attribute, or with another value such as "twoCell", the anchor moves and sizes.
AnchorMove anchor_move(std::string_view element, std::string_view attributes) {
  if (element == "absoluteAnchor") return AnchorMove::Stay;
  if (element == "oneCellAnchor") return AnchorMove::MoveOnly;
  XmlAttributeScanner scan(attributes);
  XmlRawAttribute a;
  while (scan.next(a)) {
    if (!a.ok || a.name != "editAs") continue;
    if (a.value == "absolute") return AnchorMove::Stay;
    if (a.value == "oneCell") return AnchorMove::MoveOnly;
  }
  return AnchorMove::MoveAndSize;
}

// Accepts digits with optional XML white space around them and leaves `out` untouched on failure.
// Text " 12 " at offset 500 gives at 501, length 2, value 12.
bool read_index(std::string_view text, size_t offset, IndexText& out) {
  size_t begin = 0;
  while (begin < text.size() && is_xml_space(text[begin])) ++begin;
  // Nine digits at most always fit the value; a tenth is left for the loop below, which refuses
  // the text.
  size_t end = begin;
  while (end < text.size() && end - begin < 9 && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == begin) return false;
  for (size_t i = end; i < text.size(); ++i) {
    if (!is_xml_space(text[i])) return false;
  }
  std::from_chars(text.data() + begin, text.data() + end, out.value);
  out.at = offset + begin;
  out.length = end - begin;
  out.found = true;
  return true;
}

// Where index `index` goes after the change; clamped to the sheet.
int64_t shifted_index(int64_t index, const model::KeptLineChange& change, int64_t last) {
  const int64_t at = change.at;
  const int64_t count = change.count;
  if (index < at) return index;
  // An index equal to the insertion point moves too: two lines inserted at 3 take index 3 to 5.
  if (change.insert) return std::min(index + count, last);
  // An index inside the deleted lines falls to the first line after them, which now sits at `at`.
  // With three lines deleted at 3, index 4 becomes 3 and index 7 becomes 4.
  if (index < at + count) return at;
  return index - count;
}

// Touches one axis only, the columns or the rows. Changes must be applied in order, as each one
// works on the indexes the one before it left.
void apply_change(AnchorText& anchor, const model::KeptLineChange& change) {
  if (anchor.move == AnchorMove::Stay) return;
  // Indexes count from zero, so the last valid one is the sheet's limit less one.
  const int64_t last = change.columns ? int64_t(core::kMaxCols) - 1 : int64_t(core::kMaxRows) - 1;
  IndexText& from = change.columns ? anchor.from.col : anchor.from.row;
  IndexText& to = change.columns ? anchor.to.col : anchor.to.row;
  if (!from.found) return;
  const int64_t moved_from = shifted_index(from.value, change, last);
  if (to.found) {
    if (anchor.move == AnchorMove::MoveAndSize) {
      to.value = shifted_index(to.value, change, last);
    } else {
      // The far corner follows the near one by the same distance, whatever happens between them.
      // With from 5 and to 8, two rows inserted at 6 leave both as they are, while an anchor that
      // also sizes gets to 10.
      to.value = std::clamp<int64_t>(to.value + (moved_from - from.value), 0, last);
    }
  }
  // Set last, because the distance above needs the old value.
  from.value = moved_from;
}

// One number to replace: the span of the old digits in the drawing text and the value to write
// there.
struct Edit {
  size_t at;
  size_t length;
  int64_t value;
};

// Changes alter only the value, so the span in `after` still points at the old digits. An index
// that ends where it began gives no edit and its text stays byte for byte.
void add_edit(std::vector<Edit>& edits, const IndexText& before, const IndexText& after) {
  if (after.found && after.value != before.value) edits.push_back({after.at, after.length, after.value});
}

// Null when the sheet no longer holds the chart, which the split then treats like a changed one.
const model::Chart* chart_with_id(const model::Sheet& sheet, uint32_t id) {
  for (const model::Chart& c : sheet.charts) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// The chart exactly as it was read, where it was read.
bool chart_as_read(const model::Chart& chart) {
  return chart.kept_source && chart.kept_source->chart.anchor == chart.anchor &&
         model::chart_source_xml(chart);
}

struct KeptObjectSplit {
  std::vector<uint32_t> kept_ids;         // objects the kept drawing writes
  std::vector<uint32_t> dropped_anchors;  // ascending
  // Shapes read from the file that were changed since: the model writes them.
  std::vector<const ShadowedObject*> changed_shapes;
};

// An object that is no longer on the sheet matches nothing below, so its anchor is dropped as
// well.
KeptObjectSplit split_kept_objects(const model::Sheet& sheet, std::span<const ShadowedObject> shadowed) {
  KeptObjectSplit split;
  for (const ShadowedObject& s : shadowed) {
    auto same_id = [&](const auto& object) { return object.id == s.id; };
    // Pictures and shapes read from a fallback stay with the content they
    // stand for; a free-form shape stays while it is as read.
    auto shape = std::find_if(sheet.shapes.begin(), sheet.shapes.end(), same_id);
    const bool stays = std::any_of(sheet.images.begin(), sheet.images.end(), same_id) ||
                       (shape != sheet.shapes.end() && (!s.shape_as_read || *s.shape_as_read == *shape));
    const model::Chart* chart = chart_with_id(sheet, s.id);
    // Extended charts are always written from the model: their kept part
    // names hidden workbook names that the save numbers anew.
    if (stays || (chart && !is_chartex_kind(chart->kind) && chart_as_read(*chart))) {
      split.kept_ids.push_back(s.id);
    } else {
      split.dropped_anchors.push_back(s.anchor);
      // A deleted shape is not listed, since the model has nothing to write for it.
      if (shape != sheet.shapes.end() && s.shape_as_read) split.changed_shapes.push_back(&s);
    }
  }
  // Several objects can share an anchor, so its number may be collected more than once: 4, 1, 4
  // becomes 1, 4.
  std::sort(split.dropped_anchors.begin(), split.dropped_anchors.end());
  split.dropped_anchors.erase(std::unique(split.dropped_anchors.begin(), split.dropped_anchors.end()),
                              split.dropped_anchors.end());
  // An anchor that also shows an object that stays is kept.
  std::erase_if(split.dropped_anchors, [&](uint32_t anchor) {
    // An anchor is cut as a whole. If anchor 2 shows a changed chart and an unchanged picture, the
    // chart puts it on the list and the picture takes it off again.
    for (const ShadowedObject& s : shadowed) {
      if (s.anchor == anchor &&
          std::find(split.kept_ids.begin(), split.kept_ids.end(), s.id) != split.kept_ids.end())
        return true;
    }
    return false;
  });
  return split;
}

// A chart written from the model no longer carries the parts its kept part
// linked to (style and colour parts, user shapes, embedded data): they are named.
void name_parts_left_behind(std::string_view before, std::string_view after, const KeptPart& drawing,
                            const Passthrough& record, std::string_view sheet_name, NoticeList& notices) {
  // Compares the ids used before and after the cut; one that is gone belonged to a removed anchor.
  // If either text cannot be read, no notice is given.
  auto old_ids = collect_rel_ids(before);
  auto new_ids = collect_rel_ids(after);
  if (!old_ids || !new_ids) return;
  for (const std::string& id : *old_ids) {
    if (std::find(new_ids->begin(), new_ids->end(), id) != new_ids->end()) continue;
    for (const KeptRelationship& rel : drawing.rels) {
      if (rel.id != id || rel.external) continue;
      for (const KeptPart& p : record.parts) {
        // Both names are normalized before they are compared. A part without relationships of its
        // own linked to nothing, so it needs no notice.
        if (normalize_part_name(p.name) != normalize_part_name(rel.target) || p.rels.empty()) continue;
        std::string kinds;
        for (const KeptRelationship& r : p.rels) {
          if (!kinds.empty()) kinds += ", ";
          kinds += rel_type_segment(r.type);
        }
        notices.push(
            fmt::format("sheet \"{}\": chart {} was changed and saved without the parts it linked to ({})",
                        sheet_name, p.name, kinds));
      }
    }
  }
}

}  // namespace

// Works in two passes: the first records where each index stands in the text, the second copies
// the text and replaces just the numbers that changed, so everything else stays as read.
std::optional<std::string> shift_drawing_anchors(std::string_view drawing,
                                                 std::span<const model::KeptLineChange> changes) {
  if (changes.empty()) return std::nullopt;
  std::vector<AnchorText> anchors;
  XmlTokenizer tokens(drawing);
  // Number of open elements. It tells anchors (1, children of the root) from their corners (2) and
  // the indexes in them (3), so equal names nested deeper, as inside a shape, are not taken for
  // them.
  size_t depth = 0;
  bool in_anchor = false;
  Marker* marker = nullptr;
  IndexText* index = nullptr;
  for (;;) {
    XmlToken t = tokens.next();
    if (t.kind == XmlTokenKind::Error) return std::nullopt;
    if (t.kind == XmlTokenKind::End) break;
    if (t.kind == XmlTokenKind::StartTag || t.kind == XmlTokenKind::EmptyTag) {
      const std::string_view name = xml_local_name(t.name);
      if (!in_anchor && depth == 1 &&
          (name == "twoCellAnchor" || name == "oneCellAnchor" || name == "absoluteAnchor")) {
        anchors.push_back({anchor_move(name, t.content), {}, {}});
        // An empty tag has no end tag to clear this flag, so it must not set it.
        in_anchor = t.kind == XmlTokenKind::StartTag;
      } else if (in_anchor && depth == 2 && (name == "from" || name == "to")) {
        marker = name == "from" ? &anchors.back().from : &anchors.back().to;
      } else if (marker && depth == 3 && (name == "col" || name == "row")) {
        index = name == "col" ? &marker->col : &marker->row;
      }
      if (t.kind == XmlTokenKind::StartTag) ++depth;
      continue;
    }
    if (t.kind == XmlTokenKind::Text && index) {
      read_index(t.content, t.offset, *index);
      continue;
    }
    if (t.kind != XmlTokenKind::EndTag) continue;
    if (depth == 0) return std::nullopt;
    --depth;
    // Depth is already lowered here, so it equals the level at which the closed element was
    // opened.
    if (depth == 3) index = nullptr;
    if (depth == 2) marker = nullptr;
    if (depth == 1) in_anchor = false;
  }

  std::vector<Edit> edits;
  for (const AnchorText& before : anchors) {
    // The original is kept for comparison after all changes. Two rows inserted at 3 and deleted
    // again take index 5 to 7 and back to 5, which leaves nothing to edit.
    AnchorText after = before;
    for (const model::KeptLineChange& change : changes) apply_change(after, change);
    add_edit(edits, before.from.col, after.from.col);
    add_edit(edits, before.from.row, after.from.row);
    add_edit(edits, before.to.col, after.to.col);
    add_edit(edits, before.to.row, after.to.row);
  }
  if (edits.empty()) return std::nullopt;
  // Copying only moves forward through the text, while edits were collected by column and row, an
  // order the text need not follow.
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
  std::string out;
  out.reserve(drawing.size() + edits.size() * 4);
  size_t copied = 0;
  for (const Edit& e : edits) {
    // For "<col>9</col>" with 9 becoming 11, this copies the five characters of the tag, writes
    // "11" and goes on from offset 6.
    out.append(drawing.substr(copied, e.at - copied));
    out += std::to_string(e.value);
    copied = e.at + e.length;
  }
  out.append(drawing.substr(copied));
  return out;
}

// Ids are renamed before anything is joined, so a generated id cannot be mistaken for one of the
// kept drawing's own.
std::optional<std::string> merge_drawing_anchors(std::string_view kept, std::string_view generated,
                                                 const RelIdMap& renamed) {
  auto rewritten = rewrite_rel_ids(generated, renamed);
  if (!rewritten) return std::nullopt;
  const std::string_view text = *rewritten;
  NamespaceDecls namespaces;
  std::string anchors;
  XmlTokenizer tokens(text);
  size_t depth = 0;
  for (;;) {
    XmlToken t = tokens.next();
    if (t.kind == XmlTokenKind::Error) return std::nullopt;
    if (t.kind == XmlTokenKind::End) break;
    if (t.kind == XmlTokenKind::EndTag) {
      if (depth == 0) return std::nullopt;
      --depth;
      continue;
    }
    if (t.kind != XmlTokenKind::StartTag && t.kind != XmlTokenKind::EmptyTag) continue;
    // The root itself is not copied, so its prefixed namespace declarations are collected here to
    // go on each child instead.
    if (depth == 0) {
      XmlAttributeScanner attrs(t.content);
      XmlRawAttribute a;
      while (attrs.next(a)) {
        if (a.ok && a.name.substr(0, 6) == "xmlns:") namespaces.emplace_back(a.name.substr(6), a.value);
      }
      if (t.kind == XmlTokenKind::StartTag) ++depth;
      continue;
    }
    // A child of the root, whole.
    const size_t begin = t.offset;
    // Reads on to the matching end tag, counting nested elements, so the outer loop never sees the
    // inside of a child and its depth stays at 1.
    if (t.kind == XmlTokenKind::StartTag) {
      for (size_t inner = 1; inner > 0;) {
        XmlToken u = tokens.next();
        if (u.kind == XmlTokenKind::Error || u.kind == XmlTokenKind::End) return std::nullopt;
        if (u.kind == XmlTokenKind::StartTag) ++inner;
        if (u.kind == XmlTokenKind::EndTag) --inner;
      }
    }
    anchors += with_root_namespaces(text.substr(begin, tokens.position() - begin), namespaces);
  }
  // The last end tag is taken as the root's, which makes the added anchors its last children. A
  // kept root written as an empty tag has none, and the merge fails.
  const size_t root_end = kept.rfind("</");
  if (root_end == std::string_view::npos) return std::nullopt;
  std::string out;
  out.reserve(kept.size() + anchors.size());
  out.append(kept.substr(0, root_end));
  out += anchors;
  out.append(kept.substr(root_end));
  return out;
}

std::optional<std::vector<std::string>> kept_drawing_rel_ids(const model::Sheet& sheet,
                                                             const Passthrough& record,
                                                             const KeptPart& drawing) {
  const KeptObjectSplit split = split_kept_objects(sheet, record.shadowed);
  // The bytes as read are enough here: shifting anchors rewrites only column and row numbers,
  // never ids.
  if (split.dropped_anchors.empty()) return collect_rel_ids(*drawing.bytes);
  auto cut = remove_drawing_anchors(*drawing.bytes, split.dropped_anchors);
  if (!cut) return std::nullopt;
  return collect_rel_ids(*cut);
}

std::string write_sheet_drawing(const model::Workbook& workbook, size_t sheet_index, PackageWriter& package,
                                RelationshipList& sheet_relationships, const SheetKeptContext& kept) {
  if (!kept.drawing) return write_drawing_parts(workbook, sheet_index, package, sheet_relationships);
  const std::string element = "<drawing r:id=\"" + kept.drawing_rel_id + "\"/>";
  // When the drawing is not deferred, only the element is returned and no part is added here.
  if (!kept.drawing_deferred) return element;

  const model::Sheet& sheet = *workbook.sheets[sheet_index];
  const KeptPart& part = *kept.drawing;
  std::string text;
  // Says which text is current: `text` when true, the bytes as read otherwise. While it stays
  // false, the part can be written just as it was.
  bool changed = false;
  if (auto shifted = shift_drawing_anchors(*part.bytes, sheet.kept_line_changes)) {
    text = std::move(*shifted);
    changed = true;
  }

  // A kept anchor goes on showing its objects while they are as read; the
  // anchor of a chart that was changed, moved or deleted leaves the drawing
  // and the model writes the chart.
  const KeptObjectSplit split =
      split_kept_objects(sheet, kept.record ? kept.record->shadowed : std::span<const ShadowedObject>());
  if (!split.dropped_anchors.empty()) {
    const std::string_view before = changed ? std::string_view(text) : std::string_view(*part.bytes);
    if (auto cut = remove_drawing_anchors(before, split.dropped_anchors)) {
      // Must run before `text` is replaced below, since `before` may be a view into it. The record
      // is present here, because dropped anchors come only from its shadowed objects.
      name_parts_left_behind(before, *cut, part, *kept.record, sheet.name, package.notices);
      for (const ShadowedObject* s : split.changed_shapes) {
        if (s->not_held.empty()) continue;
        package.notices.push(fmt::format(
            "sheet \"{}\": shape \"{}\" was changed and saved without what the model does not hold of it: {}",
            sheet.name, s->name.empty() ? std::to_string(s->id) : s->name, s->not_held));
      }
      text = std::move(*cut);
      changed = true;
    }
  }

  std::string added_rels;
  if (auto generated =
          build_drawing_part(workbook, sheet_index, package, chart_part_writers(), split.kept_ids)) {
    // Generated ids start from their own numbering, so each gets a new one that no kept
    // relationship uses. With kept ids rId1, rId2 and rId4 the count starts at 3, rId4 is passed
    // over and the first new id is rId5.
    std::unordered_set<std::string> taken;
    for (const KeptRelationship& r : part.rels) taken.insert(r.id);
    RelIdMap renamed;
    uint64_t next = part.rels.size();
    for (const RelationshipEntry& entry : generated->rels.entries) {
      std::string id;
      do {
        id = fmt::format("rId{}", ++next);
      } while (taken.count(id));
      taken.insert(id);
      renamed.emplace(entry.id, id);
      added_rels += fmt::format("<Relationship Id=\"{}\" Type=\"{}\" Target=\"", id, entry.type_uri);
      // Click hyperlinks of pictures and shapes are addresses, not parts.
      if (entry.external) {
        append_xml_escaped_attr(added_rels, entry.target);
        added_rels += "\" TargetMode=\"External\"/>";
      } else {
        // Generated targets are relative to xl/drawings, but the kept drawing may lie in another
        // folder. An absolute target such as "/xl/charts/chart1.xml" holds from anywhere.
        append_xml_escaped_attr(added_rels, "/" + resolve_relationship_target("xl/drawings", entry.target));
        added_rels += "\"/>";
      }
    }
    auto merged = merge_drawing_anchors(changed ? std::string_view(text) : std::string_view(*part.bytes),
                                        generated->xml, renamed);
    if (merged) {
      text = std::move(*merged);
      changed = true;
    } else {
      // The text kept has none of the new ids, so their relationships must not be written either.
      added_rels.clear();
      package.notices.push(
          fmt::format("sheet \"{}\": pictures, charts and shapes were not saved: the sheet's "
                      "drawing could not be joined with them",
                      sheet.name));
    }
  }

  if (changed) {
    add_part(package, kept.drawing_name, part.content_type, std::move(text));
  } else if (part.stored) {
    add_stored_part(package, kept.drawing_name, part.content_type, part.stored);
  } else {
    add_part(package, kept.drawing_name, part.content_type, *part.bytes);
  }
  // Relationships of anchors that left the drawing go with them: the parts
  // they led to were not written.
  std::vector<KeptRelationship> used_rels = part.rels;
  // Without a list of used ids, every relationship of the part is kept.
  if (kept.drawing_rel_ids) {
    std::erase_if(used_rels, [&](const KeptRelationship& r) {
      return std::find(kept.drawing_rel_ids->begin(), kept.drawing_rel_ids->end(), r.id) ==
             kept.drawing_rel_ids->end();
    });
  }
  if (!used_rels.empty() || !added_rels.empty()) {
    std::string rels = kept_rels_xml(used_rels, kept.names, &package.kept.written_names);
    // The new entries go inside the root element, after the kept ones.
    if (size_t end = rels.rfind("</Relationships>"); end != std::string::npos) rels.insert(end, added_rels);
    auto [folder, file] = split_part_path(kept.drawing_name);
    // For "xl/drawings/drawing1.xml" the name is "xl/drawings/_rels/drawing1.xml.rels", where the
    // package format looks for a part's relationships.
    add_part(
        package,
        folder.empty() ? fmt::format("_rels/{}.rels", file) : fmt::format("{}/_rels/{}.rels", folder, file),
        std::nullopt, std::move(rels));
  }
  return element;
}

}  // namespace xlsx

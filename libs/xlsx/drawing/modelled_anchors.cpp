/*
 * Cuts the anchors that the model already holds out of a sheet's kept drawings, then prunes what
 * only they needed. The drawing text is edited by position as tokens are read, so the bytes
 * outside the removed anchors stay as they were. Relationship ids no longer mentioned in the text
 * are dropped, and two walks over the relationship graph, one from the dropped links and one from
 * the links that remain, decide which parts leave the record. Changes are made to a copy, since
 * the record itself is shared and constant.
 */
#include "xlsx/drawing/modelled_anchors.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "package/package.h"
#include "package/xml/xml_tokenizer.h"
#include "xlsx/package_names.h"
#include "xlsx/rel_id_rewrite.h"

namespace xlsx {
namespace {

// Cuts at the last colon, so "xdr:twoCellAnchor" gives "twoCellAnchor" and a name without a prefix
// is returned whole. The result points into the argument.
std::string_view unprefixed_tag(std::string_view name) {
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool names_anchor(std::string_view tag) {
  const std::string_view name = unprefixed_tag(tag);
  return name == "twoCellAnchor" || name == "oneCellAnchor" || name == "absoluteAnchor";
}

// Normalised names of the parts reached from `starts` through the record's parts.
std::unordered_set<std::string> reached_parts(const Passthrough& record,
                                              const std::vector<const KeptRelationship*>& starts) {
  std::unordered_map<std::string, const KeptPart*> by_name;
  // When two names normalise alike, the first part wins.
  for (const KeptPart& p : record.parts) by_name.try_emplace(normalize_part_name(p.name), &p);
  std::unordered_set<std::string> seen;
  std::vector<const KeptRelationship*> queue = starts;
  while (!queue.empty()) {
    const KeptRelationship* r = queue.back();
    queue.pop_back();
    if (r->external) continue;
    std::string name = normalize_part_name(r->target);
    // The set also ends cycles: parts that link back to each other are followed once. A target
    // that the record has no part for still counts as reached, but leads nowhere.
    if (!seen.insert(name).second) continue;
    auto it = by_name.find(name);
    if (it == by_name.end()) continue;
    for (const KeptRelationship& next : it->second->rels) queue.push_back(&next);
  }
  return seen;
}

}  // namespace

// `positions` must be ascending, because one cursor walks it alongside the anchors. With anchors
// A, B, C and positions {1}, the text before B is copied, `copied` moves past B, and the final
// append adds the rest with C; `remaining` grows by 2. It is added to, not reset, so the caller
// starts it at zero.
std::optional<std::string> remove_drawing_anchors(std::string_view drawing,
                                                  std::span<const uint32_t> positions, uint32_t* remaining) {
  std::string out;
  out.reserve(drawing.size());
  XmlTokenizer tokens(drawing);
  size_t depth = 0;
  size_t copied = 0;
  uint32_t position = 0;
  size_t next = 0;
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
    // Depth 1 means a direct child of the root. An element with an anchor's name anywhere deeper
    // is not counted, which keeps the positions in step with those of the root's anchors.
    if (depth != 1 || !names_anchor(t.name)) {
      if (t.kind == XmlTokenKind::StartTag) ++depth;
      continue;
    }
    const uint32_t at = position++;
    const bool drop = next < positions.size() && positions[next] == at;
    if (drop) ++next;
    if (t.kind == XmlTokenKind::StartTag) {
      // Consumes the whole anchor up to its end tag, so `depth` stays at 1 and tokens.position()
      // then lies just past the element.
      for (size_t inner = 1; inner > 0;) {
        XmlToken u = tokens.next();
        if (u.kind == XmlTokenKind::Error || u.kind == XmlTokenKind::End) return std::nullopt;
        if (u.kind == XmlTokenKind::StartTag) ++inner;
        if (u.kind == XmlTokenKind::EndTag) --inner;
      }
    }
    if (!drop && remaining) ++*remaining;
    if (drop) {
      out.append(drawing.substr(copied, t.offset - copied));
      copied = tokens.position();
    }
  }
  if (depth != 0) return std::nullopt;
  out.append(drawing.substr(copied));
  return out;
}

PassthroughRecord drop_modelled_anchors(PassthroughRecord record, std::span<const ModelledAnchors> drawings,
                                        KeptNames& kept_names) {
  if (!record) return record;
  bool any = false;
  for (const ModelledAnchors& d : drawings) any = any || !d.anchors.empty() || !d.shadowed.empty();
  // With nothing to take out or record, the same shared record goes back uncopied.
  if (!any) return record;

  Passthrough copy = *record;
  for (const ModelledAnchors& d : drawings) {
    const std::string name = normalize_part_name(d.part);
    const bool kept = std::any_of(copy.parts.begin(), copy.parts.end(),
                                  [&](const KeptPart& p) { return normalize_part_name(p.name) == name; });
    if (!kept) continue;
    // Positions count the anchors that stay.
    for (ShadowedObject s : d.shadowed) {
      // Subtracts the removed anchors that come before this one: with anchors {0, 2} removed,
      // position 3 becomes 3 - 2 = 1.
      s.anchor -=
          uint32_t(std::lower_bound(d.anchors.begin(), d.anchors.end(), s.anchor) - d.anchors.begin());
      copy.shadowed.push_back(s);
    }
  }
  // Holds copies, not pointers, because the vectors these links come from are erased from below.
  std::vector<KeptRelationship> dropped;  // links that may have been the only way to a part
  for (const ModelledAnchors& d : drawings) {
    if (d.anchors.empty()) continue;
    const std::string name = normalize_part_name(d.part);
    auto part = std::find_if(copy.parts.begin(), copy.parts.end(),
                             [&](const KeptPart& p) { return normalize_part_name(p.name) == name; });
    if (part == copy.parts.end() || !part->bytes) continue;
    uint32_t remaining = 0;
    auto text = remove_drawing_anchors(*part->bytes, d.anchors, &remaining);
    // If the text or its ids cannot be read, the drawing keeps its bytes and all its
    // relationships.
    if (!text) continue;
    auto ids = collect_rel_ids(*text);
    if (!ids) continue;
    const std::unordered_set<std::string> used(ids->begin(), ids->end());
    for (const KeptRelationship& r : part->rels) {
      if (!used.count(r.id)) dropped.push_back(r);
    }
    std::erase_if(part->rels, [&](const KeptRelationship& r) { return !used.count(r.id); });
    part->bytes = std::make_shared<const std::string>(std::move(*text));
    part->stored = nullptr;

    // Nothing left to show: the sheet no longer links to the drawing.
    if (d.other_children != 0 || remaining != 0) continue;
    // The drawing part is not erased here. Its own links and the links to it join `dropped`, and
    // the pruning at the end removes it if nothing else reaches it.
    for (const KeptRelationship& r : part->rels) dropped.push_back(r);
    std::vector<std::string> link_ids;
    for (const KeptRelationship& r : copy.rels) {
      if (!r.external && normalize_part_name(r.target) == name) {
        link_ids.push_back(r.id);
        dropped.push_back(r);
      }
    }
    std::erase_if(copy.rels, [&](const KeptRelationship& r) {
      return std::find(link_ids.begin(), link_ids.end(), r.id) != link_ids.end();
    });
    // A kept "drawing" element holds the relationship id as its text; left behind, it would name a
    // link that is gone.
    std::erase_if(copy.xml, [&](const KeptXml& x) {
      return x.name == "drawing" && std::find(link_ids.begin(), link_ids.end(), x.text) != link_ids.end();
    });
  }
  // No link was lost, so no part can have become unreachable and the walks are not needed.
  if (dropped.empty()) return std::make_shared<const Passthrough>(std::move(copy));

  std::vector<const KeptRelationship*> roots;
  for (const KeptRelationship& r : copy.rels) roots.push_back(&r);
  if (copy.legacy_drawing) {
    for (const KeptRelationship& r : copy.legacy_drawing->rels) roots.push_back(&r);
  }
  // Must run after all links are removed and before parts are erased: the walk follows pointers
  // into copy.rels and copy.parts. The result owns its names, so it outlives the erasing.
  const std::unordered_set<std::string> still = reached_parts(copy, roots);
  std::vector<const KeptRelationship*> cut;
  for (const KeptRelationship& r : dropped) cut.push_back(&r);
  // Walks the original record, where the drawings still have all their relationships. Only parts
  // found this way may go; one that no dropped link led to stays even if nothing reaches it.
  const std::unordered_set<std::string> candidates = reached_parts(*record, cut);
  std::erase_if(copy.parts, [&](const KeptPart& p) {
    const std::string n = normalize_part_name(p.name);
    if (!candidates.count(n) || still.count(n)) return false;
    kept_names.erase(n);
    return true;
  });
  if (copy.rels.empty() && copy.parts.empty() && copy.xml.empty() && !copy.legacy_drawing) return nullptr;
  return std::make_shared<const Passthrough>(std::move(copy));
}

}  // namespace xlsx

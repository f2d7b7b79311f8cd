/*
 * Gathers worksheet content that the model does not hold, so that it can be written back on save.
 * capture_sheet_passthrough first keeps part trees by relationship (drawings, slicers, timelines,
 * query tables), then has the sheet's markup scanned into a PartRootScan and matches the pieces
 * found there with the relationships. The order matters, because the second step looks up in
 * record.rels what the first one kept. The byte budget in SourceContentTypes and the set of kept
 * names are passed by reference through the calls, so what one sheet uses up is gone for the next.
 * Failures end as notices or as absent pieces, not as errors.
 */
#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>

#include "core/ascii.h"
#include "package/package.h"
#include "package/xml/utf8_scan.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_reader.h"
#include "package/xml/xml_tokenizer.h"
#include "xlsx/package_names.h"
#include "xlsx/passthrough_capture.h"
#include "xlsx/rel_id_rewrite.h"
#include "xlsx/worksheet_ext_writer.h"

namespace xlsx {

namespace {

// Limit of 4 MiB on the text of one kept element or extension entry. It is compared before
// namespace declarations are added, and a longer piece is left out without a notice while the scan
// goes on.
constexpr uint64_t kMaxFragmentBytes = 4'194'304;

// The first attribute with a prefix and the local name "id", such as r:id.
std::optional<std::string> element_rel_id_attr(std::string_view attribute_area) {
  // The prefix is required but not resolved: r:id="rId5" gives "rId5", while a plain id="3" is
  // passed over. The first match ends the search, even when its value cannot be decoded, which
  // gives none.
  XmlAttributeScanner scan(attribute_area);
  XmlRawAttribute a;
  while (scan.next(a)) {
    if (!a.ok) continue;
    size_t colon = a.name.find(':');
    if (colon == std::string_view::npos || a.name.substr(colon + 1) != "id") continue;
    std::string value;
    if (!append_xml_text(value, a.value)) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

}  // namespace

namespace {

// Moves the tokens to the end tag of the element just started, found by its
// text rather than by reading what the element holds (a sheet's rows: the
// markup of cells never holds "</sheetData"). False when the text ends
// first.
bool skip_to_end_tag(XmlTokenizer& tokens, std::string_view qualified_name) {
  // The text is searched in windows of 1 MiB, so a large element is passed without making a token
  // of each cell.
  constexpr size_t kWindow = size_t(1) << 20;
  // An owned copy, since the name may be a view into text that is released below. It keeps the
  // prefix, so "x:sheetData" is closed by "</x:sheetData", and it has no '>', so blanks before
  // that sign do not matter.
  const std::string end = "</" + std::string(qualified_name);
  for (;;) {
    const std::string_view ahead = tokens.ahead(kWindow);
    const size_t at = ahead.find(end);
    if (at != std::string_view::npos) {
      tokens.skip(at);
      return true;
    }
    // A window that comes back short means that the text has ended, so looking further cannot find
    // the tag.
    if (ahead.size() < kWindow) return false;
    // For "</sheetData", 11 bytes long, a full window moves on by 1,048,576 - 11 + 1 = 1,048,566
    // bytes. The last 10 bytes are searched again, enough for a tag cut at the edge and too few to
    // find a whole one twice.
    tokens.skip(ahead.size() - end.size() + 1);  // a partial match may straddle the window
    if (tokens.may_release()) tokens.release_passed();
  }
}

}  // namespace

bool scan_part_root(std::string_view text, PartRootScan& scan) {
  XmlTokenizer tokens(text);
  return scan_part_root(tokens, scan);
}

bool scan_part_root(XmlTokenizer& tokens, PartRootScan& scan) {
  // Depth 0 is outside the root, 1 is between the root's children, and 2 or more is inside a child
  // that is passed over. Branches that read a child through to its end tag leave the depth at 1.
  size_t depth = 0;
  bool root_seen = false;
  // The text held from the offset `begin` of the whole text to the next
  // token; views into it die when passed text is released.
  auto held_since = [&](size_t begin) {
    // Offsets count from the start of the whole text, the buffer from the first byte still held.
    // With 1,000 bytes released, an element at offset 1,200 starts at 200 in the buffer. The
    // offset must not lie in released text.
    const size_t from = begin - tokens.held_from();
    return std::string_view(tokens.text_begin() + from, tokens.position() - from);
  };
  // The exact text from `begin` to the end of the element just started;
  // none when the markup breaks or the archive ends first.
  auto element_text = [&](size_t begin) -> std::optional<std::string_view> {
    // Starts at 1 because the element's own start tag has already been read. Nothing is released
    // inside this loop, so the text from `begin` on is still there when it is returned.
    size_t inner = 1;
    while (inner > 0) {
      XmlToken t = tokens.next();
      if (t.kind == XmlTokenKind::Error || t.kind == XmlTokenKind::End) return std::nullopt;
      if (t.kind == XmlTokenKind::StartTag) ++inner;
      if (t.kind == XmlTokenKind::EndTag) --inner;
    }
    return held_since(begin);
  };
  for (;;) {
    // Between the root's children nothing is held on to: a streamed part
    // drops what was passed (its cells, mostly).
    if (tokens.may_release()) tokens.release_passed();
    XmlToken token = tokens.next();
    switch (token.kind) {
      case XmlTokenKind::End:
        return true;
      case XmlTokenKind::Error:
        return false;
      case XmlTokenKind::EndTag:
        // The end of a passed-over child brings the depth from 2 back to 1. The root's own end tag
        // brings it to 0 and finishes the scan, so whatever follows the root is not read.
        if (depth > 0 && --depth == 0 && root_seen) return true;
        continue;
      case XmlTokenKind::StartTag:
      case XmlTokenKind::EmptyTag:
        break;
      default:
        continue;
    }
    const bool empty = token.kind == XmlTokenKind::EmptyTag;
    if (depth == 0) {
      if (root_seen) return true;
      root_seen = true;
      XmlAttributeScanner attrs(token.content);
      XmlRawAttribute a;
      while (attrs.next(a)) {
        // Only prefixed declarations are collected; the default namespace, "xmlns" without a
        // colon, is not. Values are kept raw and later written between double quotes, so one that
        // contains a double quote (possible in a single-quoted attribute) would break the start
        // tag and is passed over.
        if (!a.ok || a.name.substr(0, 6) != "xmlns:" || a.value.find('"') != std::string_view::npos) continue;
        scan.namespaces.emplace_back(std::string(a.name.substr(6)), std::string(a.value));
      }
      if (empty) return true;
      ++depth;
      continue;
    }
    // Deeper elements are only counted, so one that happens to be called "drawing" or "picture"
    // inside another child is not taken for a child of the root.
    if (depth > 1) {
      if (!empty) ++depth;
      continue;
    }
    const std::string_view name = xml_local_name(token.name);
    const size_t begin = token.offset;
    // Only the relationship id is taken from these three, and a repeated element replaces the
    // earlier id. They carry on to the code below the chain, which counts the depth when the
    // element is not an empty tag.
    if (name == "legacyDrawing") {
      scan.legacy_drawing_id = element_rel_id_attr(token.content);
    } else if (name == "pageSetup") {
      scan.page_setup_id = element_rel_id_attr(token.content);
    } else if (name == "drawing") {
      scan.drawing_id = element_rel_id_attr(token.content);
    } else if (name == "legacyDrawingHF" || name == "pivotCaches") {
      if (empty) {
        scan.elements.emplace_back(std::string(name),
                                   with_root_namespaces(held_since(begin), scan.namespaces));
        continue;
      }
      auto whole = element_text(begin);
      if (!whole) return false;
      if (whole->size() <= kMaxFragmentBytes)
        scan.elements.emplace_back(std::string(name), with_root_namespaces(*whole, scan.namespaces));
      continue;
    } else if (name == "extLst" && !empty) {
      // Each entry of the extension list, whole.
      for (;;) {
        XmlToken t = tokens.next();
        if (t.kind == XmlTokenKind::Error) return false;
        if (t.kind == XmlTokenKind::End) return true;
        if (t.kind == XmlTokenKind::EndTag) break;
        if (t.kind == XmlTokenKind::EmptyTag) continue;
        if (t.kind != XmlTokenKind::StartTag) continue;
        auto whole = element_text(t.offset);
        if (!whole) return false;
        if (xml_local_name(t.name) == "ext" && whole->size() <= kMaxFragmentBytes)
          scan.extensions.push_back(with_root_namespaces(*whole, scan.namespaces));
      }
      continue;
    }
    // A picture is complete as an empty tag with its relationship id. The other three matter only
    // for what they contain, so their empty form is ignored.
    const bool fragment =
        name == "picture" ||
        (!empty && (name == "controls" || name == "oleObjects" || name == "AlternateContent"));
    if (empty) {
      if (fragment) keep_sheet_fragment(scan.fragments, held_since(token.offset), name, scan.namespaces);
      continue;
    }
    if (!fragment) {
      ++depth;
      if (name == "sheetData" && !skip_to_end_tag(tokens, token.name)) return true;
      continue;
    }
    auto whole = element_text(begin);
    if (!whole) return true;
    if (whole->size() <= kMaxFragmentBytes)
      keep_sheet_fragment(scan.fragments, *whole, name, scan.namespaces);
  }
}

namespace {

// Background pictures do not depend on the VML drawing, so they survive when it cannot be kept;
// controls and embedded objects go.
void drop_unless_pictures(std::vector<SheetFragment>& fragments) {
  std::erase_if(fragments, [](const SheetFragment& f) { return f.kind != "picture"; });
}

// Keeps the sheet's VML drawing without its note shapes, or gives the reason.
// With `only_with_shapes`, a drawing left with no shape (one of notes only)
// is not kept and is no failure.
core::Result<void> capture_legacy_drawing(SourceContentTypes& types, Package& package, Passthrough& record,
                                          const PartRootScan& scan, const std::vector<KeptRelationship>& rels,
                                          KeptNames& kept_names, std::vector<std::string>& vml_part_names,
                                          bool only_with_shapes) {
  // The sheet's "legacyDrawing" id must match an internal relationship; an external target is no
  // part of the package and cannot be read.
  const KeptRelationship* rel = nullptr;
  if (scan.legacy_drawing_id) {
    for (const KeptRelationship& r : rels) {
      if (!r.external && r.id == *scan.legacy_drawing_id) {
        rel = &r;
        break;
      }
    }
  }
  // capture_sheet_parts compares this text, and the ending " is missing" used below, to tell an
  // absent drawing from a failed one. Changing either wording changes which notices are given.
  if (!rel) return core::fail("the sheet has no VML drawing");
  if (types.bytes_left == 0) return core::fail("it is too large");
  // The read is capped by the smaller of the remaining budget and the small-part cap. With 5 MiB
  // left the limit is 5 MiB; with 200 MiB left it is 16 MiB.
  auto bytes = read_part_bytes(package, rel->target, std::min(types.bytes_left, kKeptSmallPartCap));
  if (!bytes) {
    if (bytes.error().is_too_large()) return core::fail("it is too large");
    return core::fail(xlsx_error_text(bytes.error()));
  }
  if (!bytes->has_value()) return core::fail(fmt::format("{} is missing", rel->target));
  const std::string& vml = **bytes;
  if (find_utf8_fault(vml)) {
    // The bytes were read, so they are charged even though the drawing is rejected. The
    // subtraction stops at zero, because an unsigned counter would otherwise wrap round to a huge
    // budget.
    types.bytes_left = types.bytes_left > vml.size() ? types.bytes_left - vml.size() : 0;
    return core::fail("the VML drawing is not UTF-8");
  }
  std::string stripped = strip_note_shapes(vml);
  // A drawing of notes alone is kept by nobody: it costs no budget.
  if (only_with_shapes && vml_shape_spans(stripped).empty()) return {};
  // The charge is the size of the source text, not of the shorter text left after the note shapes
  // are removed.
  types.bytes_left = types.bytes_left > vml.size() ? types.bytes_left - vml.size() : 0;
  auto vml_rels = read_kept_part_rels(package, rel->target);
  if (!vml_rels) return vml_rels.failure();
  // The drawing's parts go to a separate record first, so that their names can be listed in
  // vml_part_names. The caller needs that list to take exactly these parts out again if nothing
  // ends up using the drawing.
  Passthrough scratch;
  if (auto kept = keep_part_tree(types, package, scratch, *vml_rels, kept_names, {}); !kept) return kept;
  for (KeptPart& p : scratch.parts) {
    vml_part_names.push_back(p.name);
    record.parts.push_back(std::move(p));
  }
  // Set only after the whole tree was kept, so a failure above leaves the record without a VML
  // drawing. The drawing's relationships travel with it in this part.
  record.legacy_drawing = KeptPart{rel->target,
                                   std::string(kVmlDrawingContentType),
                                   std::move(vml_rels).value(),
                                   std::make_shared<const std::string>(std::move(stripped)),
                                   nullptr,
                                   {}};
  return {};
}

core::Result<void> keep_fragment_parts(SourceContentTypes& types, Package& package, Passthrough& record,
                                       const SheetFragment& fragment,
                                       const std::vector<KeptRelationship>& rels, KeptNames& kept_names) {
  auto ids = collect_rel_ids(fragment.text);
  if (!ids) return core::fail("its XML is damaged");
  // All the fragment's relationships go into one call, so they are kept or refused together. An id
  // used twice starts the tree once: rId3, rId3, rId4 gives two starts. A single unknown id
  // refuses the fragment.
  std::vector<KeptRelationship> starts;
  std::unordered_set<std::string> seen;
  for (const std::string& id : *ids) {
    const KeptRelationship* rel = find_kept_relationship(rels, id);
    if (!rel) return core::fail("it refers to a missing relationship");
    if (seen.insert(id).second) starts.push_back(*rel);
  }
  return keep_part_tree(types, package, record, starts, kept_names, {});
}

// Picks the relationships that capture_sheet_passthrough keeps through keep_object_tree; external
// ones have no part to keep.
bool is_sheet_object_rel(const KeptRelationship& r) {
  if (r.external) return false;
  for (std::string_view s : {"drawing", "slicer", "timeline"}) {
    if (rel_type_is(r, s)) return true;
  }
  return false;
}

// Where the drawing's objects went when its part tree could not be kept:
// those the model holds stay, the rest are named.
void name_dropped_drawing(std::string_view sheet_name, const KeptRelationship& rel, std::string_view reason,
                          const ModelledAnchors& drawing, NoticeList& notices) {
  // When the model holds every object of the drawing, the user loses nothing visible and no notice
  // is given.
  const uint32_t lost = objects_not_modelled(drawing);
  if (lost == 0) return;
  notices.push(fmt::format("sheet \"{}\": {} {} of drawing {} {} dropped: {}", sheet_name, lost,
                           lost == 1 ? "object" : "objects", rel.target, lost == 1 ? "was" : "were", reason));
}

// Keeps a drawing, slicer or timeline with everything it
// reaches; a link to a part that is missing or misnamed is left out alone.
// `modelled`: what the model took from it, when it is a drawing it read.
bool keep_object_tree(SourceContentTypes& types, Package& package, Passthrough& record,
                      const KeptRelationship& rel, KeptNames& kept_names, std::string_view sheet_name,
                      NoticeList& notices, const ModelledAnchors* modelled = nullptr) {
  std::vector<std::string> left_out;
  KeepRules rules;
  rules.allowed = kept_object_rel_types();
  rules.skip_broken = true;
  rules.left_out = &left_out;
  const std::string_view segment = rel_type_segment(rel.type);
  auto kept = keep_part_tree_with(types, package, record, std::span(&rel, 1), kept_names, rules);
  if (!kept) {
    // For a drawing the model has read, the notice counts only the objects that are lost;
    // otherwise it names the whole target.
    if (modelled)
      name_dropped_drawing(sheet_name, rel, kept.error(), *modelled, notices);
    else
      notices.push(
          fmt::format("sheet \"{}\": {} {} was dropped: {}", sheet_name, segment, rel.target, kept.error()));
    return false;
  }
  for (const std::string& name : left_out)
    notices.push(
        fmt::format("sheet \"{}\": a link to {} was left out: the part is missing or its name is not valid",
                    sheet_name, name));
  // Success of the tree is not enough: with skip_broken the starting relationship itself may be
  // the one left out. Only its presence in the record shows that the object can be reached.
  return find_kept_relationship(record.rels, rel.id) != nullptr;
}

// Keeps the parts an extension-list entry refers to; false when some cannot be kept.
bool keep_extension_parts(SourceContentTypes& types, Package& package, Passthrough& record,
                          std::string_view text, const std::vector<KeptRelationship>& rels,
                          KeptNames& kept_names, std::string_view sheet_name, NoticeList& notices) {
  auto ids = collect_rel_ids(text);
  if (!ids) return false;
  for (const std::string& id : *ids) {
    // Slicers and timelines were usually kept by relationship before the scan, and keeping them
    // again would repeat the work.
    if (find_kept_relationship(record.rels, id)) continue;
    const KeptRelationship* rel = find_kept_relationship(rels, id);
    if (!rel || !keep_object_tree(types, package, record, *rel, kept_names, sheet_name, notices))
      return false;
  }
  return true;
}

bool is_listed(std::span<const std::string> ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The root's children of the sheet part, scanned as the part is inflated
// (a large sheet is never held whole); false when it cannot be read.
bool scan_sheet_part(Package& package, std::string_view sheet_part, uint64_t cells, PartRootScan& scan) {
  auto part = open_part_stream(package, sheet_part, kMaxPartBytes, true);
  if (!part || !*part) return false;
  PartStream& stream = **part;
  // The cell count is turned into credit for the stream, which lets a sheet whose many cells were
  // already read run past the usual caps here as well.
  stream.earn_with([cells] { return streamed_part_credit(cells); });
  bool scanned = false;
  // Text that needs conversion cannot be scanned as it arrives, so it is read and decoded whole.
  // The scan stores its own strings, so the decoded buffer may go away after the call.
  if (stream.needs_conversion()) {
    auto whole = stream.read_whole();
    return whole && scan_part_root(decode_xml_bytes(*whole).view(), scan);
  }
  {
    // The tokenizer draws on the stream, so its scope is closed before the stream is finished.
    XmlTokenizer tokens(stream.arrived(), &stream);
    scanned = scan_part_root(tokens, scan);
  }
  auto verdict = stream.finish();
  // A failure here rejects the part even if the scan went well. An empty verdict confirms the
  // streamed scan; one with bytes replaces it.
  if (!verdict) return false;
  if (!*verdict) return scanned;
  // The scan adds to its lists, so results of the first pass must be cleared or namespaces,
  // elements and extensions would appear twice.
  scan = PartRootScan{};
  return scan_part_root(decode_xml_bytes(**verdict).view(), scan);
}

void capture_sheet_parts(SourceContentTypes& types, Package& package, std::string_view sheet_part,
                         std::string_view sheet_name, KeptNames& kept_names, NoticeList& notices,
                         const std::vector<KeptRelationship>& rels, Passthrough& record,
                         std::span<const std::string> modelled, uint64_t cells) {
  const std::string unreadable = fmt::format(
      "sheet \"{}\": controls, embedded objects and drawings could not be read and were dropped", sheet_name);
  PartRootScan scan;
  if (!scan_sheet_part(package, sheet_part, cells, scan)) {
    notices.push(unreadable);
    return;
  }

  if (scan.page_setup_id) {
    // The piece stores only the relationship id, not the element's text. It is added once the
    // printer settings part is kept, so the id has something to lead to.
    const KeptRelationship* rel = find_kept_relationship(rels, *scan.page_setup_id);
    if (rel && rel_type_is(*rel, "printerSettings")) {
      if (auto kept = keep_part_tree(types, package, record, std::span(rel, 1), kept_names, {}); kept) {
        record.xml.push_back({"pageSetup", *scan.page_setup_id});
      } else {
        notices.push(
            fmt::format("sheet \"{}\": printer settings were dropped: {}", sheet_name, kept.error()));
      }
    }
  }

  // The drawing's tree was kept or refused before this scan, so a look-up decides. A refused
  // drawing gets no piece, and neither does one the model took over.
  if (scan.drawing_id && find_kept_relationship(record.rels, *scan.drawing_id))
    record.xml.push_back({"drawing", *scan.drawing_id});

  for (auto& [name, text] : scan.elements) {
    if (name != "legacyDrawingHF") continue;
    auto ids = collect_rel_ids(text);
    // The element is kept only when it names at least one relationship and each of them can be
    // kept; the first failure stops the loop. "vmlDrawing" is allowed here so that it counts as
    // unmodelled.
    bool kept = ids.has_value() && !ids->empty();
    static constexpr std::string_view kHeaderDrawingTypes[] = {"vmlDrawing"};
    for (size_t i = 0; kept && i < ids->size(); ++i) {
      const KeptRelationship* rel = find_kept_relationship(rels, (*ids)[i]);
      if (!rel) {
        kept = false;
        break;
      }
      if (find_kept_relationship(record.rels, rel->id)) continue;
      kept = keep_part_tree(types, package, record, std::span(rel, 1), kept_names, kHeaderDrawingTypes).ok();
    }
    if (kept) {
      record.xml.push_back({"legacyDrawingHF", std::move(text)});
    } else {
      notices.push(fmt::format("sheet \"{}\": header and footer pictures were dropped", sheet_name));
    }
  }

  for (std::string& text : scan.extensions) {
    auto ids = collect_rel_ids(text);
    if (!ids || ids->empty()) continue;
    // An entry is passed over without a notice when it has no relationship ids or when the model
    // holds all of them. One id outside `modelled` is enough to handle the entry whole.
    if (std::all_of(ids->begin(), ids->end(), [&](const std::string& id) { return is_listed(modelled, id); }))
      continue;
    if (keep_extension_parts(types, package, record, text, rels, kept_names, sheet_name, notices)) {
      record.xml.push_back({"relExt", std::move(text)});
    } else {
      notices.push(fmt::format(
          "sheet \"{}\": slicers or timelines were dropped: a part they use cannot be kept", sheet_name));
    }
  }

  std::vector<std::string> vml_part_names;
  // After the scan a fragment is a picture, "oleObjects" or "controls"; the last two need their
  // shapes from the VML drawing, which is therefore captured before the fragments.
  bool needs_vml = false;
  for (const SheetFragment& f : scan.fragments) needs_vml = needs_vml || f.kind != "picture";
  // Form controls of the older kind live in the VML drawing alone, with no
  // element of the sheet naming them.
  const bool vml_only = !needs_vml && scan.legacy_drawing_id.has_value();
  if (needs_vml || vml_only) {
    if (auto kept =
            capture_legacy_drawing(types, package, record, scan, rels, kept_names, vml_part_names, vml_only);
        !kept) {
      // Without control elements, a drawing that is not there held nothing to keep.
      const bool absent =
          kept.error() == "the sheet has no VML drawing" || kept.error().ends_with(" is missing");
      if (!(vml_only && absent))
        notices.push(fmt::format("sheet \"{}\": controls and embedded objects were dropped: {}", sheet_name,
                                 kept.error()));
      drop_unless_pictures(scan.fragments);
    }
  }

  for (SheetFragment& f : scan.fragments) {
    if (auto kept = keep_fragment_parts(types, package, record, f, rels, kept_names); !kept) {
      notices.push(fmt::format("sheet \"{}\": {} were dropped: {}", sheet_name, f.kind, kept.error()));
      continue;
    }
    record.xml.push_back({f.kind, std::move(f.text)});
  }

  // The VML drawing must have a user: control or object elements that were really kept, or the
  // older controls it contains itself. If the parts of "controls" were refused after the drawing
  // was kept, and no other such piece remains, the drawing and its parts are taken out again.
  bool objects = vml_only && record.legacy_drawing;
  for (const KeptXml& piece : record.xml)
    objects = objects || piece.name == "controls" || piece.name == "oleObjects";
  if (objects) {
    notices.push(fmt::format(
        "sheet \"{}\": embedded objects and form controls are not shown; they are kept for saving",
        sheet_name));
  } else if (record.legacy_drawing) {
    // Nothing refers to the drawing any more: its parts would be written with no way to reach them.
    record.legacy_drawing.reset();
    std::erase_if(record.parts, [&](const KeptPart& p) {
      for (const std::string& n : vml_part_names) {
        if (n == p.name) return true;
      }
      return false;
    });
  }
}

}  // namespace

std::string with_root_namespaces(std::string_view text, const NamespaceDecls& root_namespaces) {
  // Finds the end of the element name, just after which the declarations are inserted. With the
  // prefix r missing, "<controls><control/>" becomes "<controls xmlns:r=\"...\"><control/>".
  size_t name_end = 1;
  while (name_end < text.size()) {
    char c = text[name_end];
    if (is_xml_space(c) || c == '\v' || c == '\f' || c == '/' || c == '>') break;
    ++name_end;
  }
  const std::string_view start_tag = text.substr(0, text.find('>'));
  std::string extra;
  for (const auto& [prefix, uri] : root_namespaces) {
    // Declaring a prefix twice in one tag would make it malformed, so the tag's own declaration
    // wins. The '=' in the search text keeps "xmlns:r=" from matching "xmlns:r2=".
    if (start_tag.find(fmt::format("xmlns:{}=", prefix)) != std::string_view::npos) continue;
    extra += fmt::format(" xmlns:{}=\"{}\"", prefix, uri);
  }
  std::string full;
  full.reserve(text.size() + extra.size());
  full.append(text.substr(0, name_end));
  full += extra;
  full.append(text.substr(name_end));
  return full;
}

void keep_sheet_fragment(std::vector<SheetFragment>& fragments, std::string_view text, std::string_view local,
                         const NamespaceDecls& root_namespaces) {
  std::string full = with_root_namespaces(text, root_namespaces);
  std::string kind(local);
  // The wrapper is classed by the first child of its "Choice" but kept whole, with its
  // alternatives. One whose Choice starts with "controls" gets the kind "controls", so a later
  // plain "controls" element is a duplicate and is ignored.
  if (local == "AlternateContent") {
    auto parsed = parse_xml(full);
    if (!parsed) return;
    const XmlElement* choice = child(*parsed, "Choice");
    if (!choice || choice->children.empty()) return;
    kind = choice->children.front().name;
  }
  if (kind != "oleObjects" && kind != "controls" && kind != "picture") return;
  for (const SheetFragment& f : fragments) {
    if (f.kind == kind) return;
  }
  fragments.push_back({std::move(kind), std::move(full)});
}

std::vector<ByteSpan> vml_shape_spans(std::string_view vml) {
  std::vector<ByteSpan> spans;
  size_t pos = 0;
  for (;;) {
    size_t at = vml.find("<v:shape", pos);
    if (at == std::string_view::npos) return spans;
    // "<v:shape" is 8 characters long and also begins "<v:shapetype", so the next character
    // decides: a blank, '/' or '>' ends the name, while the 't' of "shapetype" makes the search go
    // on.
    const size_t after = at + 8;
    if (after >= vml.size()) return spans;
    const char c = vml[after];
    if (!(is_xml_space(c) || c == '/' || c == '>')) {
      pos = after;
      continue;
    }
    size_t gt = vml.find('>', after);
    if (gt == std::string_view::npos) return spans;
    size_t end;
    // In "<v:shape/>" at offset 0 the '>' is at 9 with '/' before it, so the span is 0 to 10.
    // Otherwise it runs past "</v:shape>", 10 characters. A shape without an end stops the search,
    // and the spans found so far are returned.
    if (vml[gt - 1] == '/') {
      end = gt + 1;
    } else {
      size_t close = vml.find("</v:shape>", gt + 1);
      if (close == std::string_view::npos) return spans;
      end = close + 10;
    }
    spans.push_back({at, end});
    pos = end;
  }
}

std::string strip_note_shapes(std::string_view vml) {
  std::string out;
  out.reserve(vml.size());
  size_t copied = 0;
  // The spans are ascending and do not overlap, so one mark for what has been copied is enough.
  // For text A, a note, B, a control, C, the output is A, B, the control and C.
  for (const ByteSpan& span : vml_shape_spans(vml)) {
    if (vml.substr(span.begin, span.end - span.begin).find("ObjectType=\"Note\"") == std::string_view::npos)
      continue;
    out.append(vml.substr(copied, span.begin - copied));
    copied = span.end;
  }
  out.append(vml.substr(copied));
  return out;
}

PassthroughRecord capture_sheet_passthrough(SourceContentTypes& types, Package& package,
                                            std::string_view sheet_part, std::string_view sheet_name,
                                            KeptNames& kept_names, NoticeList& notices,
                                            std::span<const std::string> modelled, uint64_t cells,
                                            std::span<const ModelledAnchors> drawings) {
  if (!types.enabled) return nullptr;
  auto rels = read_kept_part_rels(package, sheet_part);
  if (!rels) {
    notices.push(
        fmt::format("sheet \"{}\": relationships could not be read ({}); unmodelled content was dropped",
                    sheet_name, rels.error()));
    return nullptr;
  }
  Passthrough record;
  // The sheet part is read again only when a relationship hints that its markup holds something to
  // keep. A sheet with nothing but a query table is not scanned.
  bool has_objects = false;
  bool scan_sheet = false;
  for (const KeptRelationship& r : *rels) {
    const std::string_view segment = rel_type_segment(r.type);
    for (std::string_view s : {"oleObject", "ctrlProp", "control", "image", "package", "printerSettings"})
      has_objects = has_objects || core::ascii_iequals(segment, s);
    for (std::string_view s : {"drawing", "vmlDrawing", "slicer", "timeline"})
      scan_sheet = scan_sheet || core::ascii_iequals(segment, s);
    if (is_sheet_object_rel(r)) {
      // Relationships the model took over are not kept, but they have already set scan_sheet, so
      // the rest of the markup is still looked at.
      if (is_listed(modelled, r.id)) continue;
      const ModelledAnchors* read = nullptr;
      if (rel_type_is(r, "drawing"))
        for (const ModelledAnchors& d : drawings)
          if (normalize_part_name(d.part) == normalize_part_name(r.target)) read = &d;
      keep_object_tree(types, package, record, r, kept_names, sheet_name, notices, read);
      continue;
    }
    if (!core::ascii_iequals(segment, "queryTable") && !core::ascii_iequals(segment, "tableSingleCells"))
      continue;
    if (auto kept = keep_part_tree(types, package, record, std::span(&r, 1), kept_names, {}); !kept)
      notices.push(fmt::format("sheet \"{}\": {} was dropped: {}", sheet_name, segment, kept.error()));
  }
  if (has_objects || scan_sheet)
    capture_sheet_parts(types, package, sheet_part, sheet_name, kept_names, notices, *rels, record, modelled,
                        cells);
  // A null record tells the caller that the sheet has nothing to put back.
  if (record.rels.empty() && record.parts.empty() && record.xml.empty() && !record.legacy_drawing)
    return nullptr;
  return std::make_shared<const Passthrough>(std::move(record));
}

namespace {

// The namespace declarations of a start tag's attribute area.
void add_namespace_decls(std::string_view attribute_area, NamespaceDecls& decls) {
  XmlAttributeScanner attrs(attribute_area);
  XmlRawAttribute a;
  while (attrs.next(a)) {
    if (!a.ok || a.name.substr(0, 6) != "xmlns:" || a.value.find('"') != std::string_view::npos) continue;
    decls.emplace_back(std::string(a.name.substr(6)), std::string(a.value));
  }
}

// The "conditionalFormatting" children at `positions` of the conditional
// formats extension `ext`, each whole with the namespaces it was written in.
void take_kept_formats(std::string_view ext, std::span<const uint32_t> positions, std::vector<KeptXml>& out) {
  XmlTokenizer tokens(ext);
  NamespaceDecls decls;
  size_t depth = 0;
  uint32_t position = 0;
  for (;;) {
    XmlToken t = tokens.next();
    if (t.kind == XmlTokenKind::Error || t.kind == XmlTokenKind::End) return;
    if (t.kind == XmlTokenKind::EndTag) {
      if (depth == 0 || --depth == 0) return;
      continue;
    }
    if (t.kind != XmlTokenKind::StartTag && t.kind != XmlTokenKind::EmptyTag) continue;
    const std::string_view name = xml_local_name(t.name);
    const bool empty = t.kind == XmlTokenKind::EmptyTag;
    // A piece is cut out of its surroundings, so the declarations of the entry and of the list
    // inside it are gathered for it. Those on the format itself are already part of its text.
    if (depth <= 1) add_namespace_decls(t.content, decls);
    if (depth == 2 && name == "conditionalFormatting") {
      // Each format is counted, whether wanted or not, to keep the numbering in step with
      // `positions`. Of three formats, positions 0 and 2 take the first and the third.
      const uint32_t at = position++;
      const size_t begin = t.offset;
      for (size_t inner = empty ? 0 : 1; inner > 0;) {
        XmlToken u = tokens.next();
        if (u.kind == XmlTokenKind::Error || u.kind == XmlTokenKind::End) return;
        if (u.kind == XmlTokenKind::StartTag) ++inner;
        if (u.kind == XmlTokenKind::EndTag) --inner;
      }
      const std::string_view text = ext.substr(begin, tokens.position() - begin);
      if (std::find(positions.begin(), positions.end(), at) != positions.end() &&
          text.size() <= kMaxFragmentBytes)
        out.push_back({std::string(kKeptX14FormatPiece), with_root_namespaces(text, decls)});
      continue;
    }
    if (!empty) ++depth;
  }
}

}  // namespace

std::vector<KeptXml> capture_x14_formats(Package& package, std::string_view sheet_part, uint64_t cells,
                                         std::span<const uint32_t> positions) {
  std::vector<KeptXml> kept;
  // Without positions the sheet part is not opened a second time.
  if (positions.empty()) return kept;
  PartRootScan scan;
  if (!scan_sheet_part(package, sheet_part, cells, scan)) return kept;
  for (const std::string& ext : scan.extensions) {
    const std::string_view start = std::string_view(ext).substr(0, ext.find('>'));
    // The URI is looked for in the start tag only, so the same text deeper in an entry does not
    // count. Positions refer to the first matching entry, and the search ends there.
    if (start.find(kDataBarExtListUri) == std::string_view::npos) continue;
    take_kept_formats(ext, positions, kept);
    break;
  }
  return kept;
}

}  // namespace xlsx

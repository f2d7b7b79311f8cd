#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <utility>

#include "model/sheet.h"
#include "xlsx/notes_vml_writer.h"
#include "xlsx/passthrough_capture.h"
#include "xlsx/passthrough_write.h"

namespace xlsx {

namespace {

constexpr std::string_view kShapeIdPrefix = "_x0000_s";

void push_save_notice(const SheetKeptContext& context, std::string text) {
  if (context.notices) context.notices->push(std::move(text));
}

// The largest number of at most 18 digits written right after "_x0000_s".
uint64_t largest_shape_number(std::string_view vml) {
  uint64_t largest = 0;
  size_t pos = 0;
  while ((pos = vml.find(kShapeIdPrefix, pos)) != std::string_view::npos) {
    pos += kShapeIdPrefix.size();
    size_t end = pos;
    while (end < vml.size() && end - pos < 18 && vml[end] >= '0' && vml[end] <= '9') ++end;
    uint64_t value = 0;
    if (end > pos && std::from_chars(vml.data() + pos, vml.data() + end, value).ec == std::errc()) {
      largest = std::max(largest, value);
    }
  }
  return largest;
}

// The first block the "o:idmap" of a generated drawing lists, or 0.
uint32_t first_idmap_block(std::string_view vml) {
  size_t idmap = vml.find("<o:idmap");
  if (idmap == std::string_view::npos) return 0;
  size_t data = vml.find("data=", idmap);
  if (data == std::string_view::npos || data + 6 >= vml.size()) return 0;
  const char* begin = vml.data() + data + 6;
  uint32_t block = 0;
  std::from_chars(begin, vml.data() + vml.size(), block);
  return block;
}

// The shape with its id attribute renumbered, when the id is a VML shape id.
std::string renumber_shape(std::string_view shape, uint64_t number) {
  size_t pos = 0;
  while ((pos = shape.find("id=", pos)) != std::string_view::npos) {
    const bool whole_name = pos > 0 && (shape[pos - 1] == ' ' || shape[pos - 1] == '\t' ||
                                        shape[pos - 1] == '\n' || shape[pos - 1] == '\r');
    const size_t quote_at = pos + 3;
    pos = quote_at;
    if (!whole_name || quote_at >= shape.size() || (shape[quote_at] != '"' && shape[quote_at] != '\''))
      continue;
    const char quote = shape[quote_at];
    const size_t close = shape.find(quote, quote_at + 1);
    if (close == std::string_view::npos) break;
    std::string_view value = shape.substr(quote_at + 1, close - quote_at - 1);
    if (value.substr(0, kShapeIdPrefix.size()) != kShapeIdPrefix) continue;
    std::string out(shape.substr(0, quote_at + 1));
    out += kShapeIdPrefix;
    out += std::to_string(number);
    out.append(shape.substr(close));
    return out;
  }
  return std::string(shape);
}

}  // namespace

SheetKeptContext emit_sheet_kept_content(const model::Sheet& sheet, RelationshipList& sheet_rels,
                                         PackageWriter& writer) {
  SheetKeptContext context;
  context.sheet_name = sheet.name;
  context.notices = &writer.notices;
  if (!sheet.passthrough) return context;
  context.record = sheet.passthrough;
  const Passthrough& record = *sheet.passthrough;
  context.names = emit_kept_part_list(record.parts, writer);
  context.ids = emit_kept_relationships(record.rels, context.names, sheet_rels, &writer.kept.written_names);
  for (const KeptRelationship& r : record.rels) {
    if (!context.ids.count(r.id)) {
      writer.notices.push(fmt::format("sheet \"{}\": kept {} was dropped on save: its part was not written",
                                      sheet.name, rel_type_segment(r.type)));
    }
  }
  return context;
}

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

std::optional<std::string> emit_kept_legacy_drawing(const SheetKeptContext& context,
                                                    RelationshipList& sheet_rels, PackageWriter& writer) {
  if (!context.record || !context.record->legacy_drawing) return std::nullopt;
  const KeptPart& drawing = *context.record->legacy_drawing;
  const std::string written = unique_kept_part_name(drawing.name, writer.kept);
  add_part(writer, written, kVmlDrawingContentType, *drawing.bytes);
  add_kept_rels_part(context.names, drawing.rels, written, writer);
  return add_relationship(sheet_rels, "vmlDrawing", "/" + written);
}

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
  first_block = std::max(first_block, uint64_t(first_idmap_block(generated)));
  const uint64_t last_block = first_block + blocks - 1;
  // Later drawings of the package take blocks above the ones used here.
  if (last_block <= UINT32_MAX && last_block > writer.vml_block_count)
    writer.vml_block_count = uint32_t(last_block);

  std::string inserted;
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
    inserted += renumber_shape(generated.substr(span.begin, span.end - span.begin), id);
  }

  std::string claimed;
  for (uint64_t b = first_block; b <= last_block; ++b) claimed += fmt::format(",{}", b);
  std::string head(kept.substr(0, xml_end));
  if (size_t idmap = head.find("<o:idmap"); idmap != std::string::npos) {
    if (size_t data = head.find("data=", idmap); data != std::string::npos && data + 5 < head.size()) {
      const char quote = head[data + 5];
      if (quote == '"' || quote == '\'') {
        if (size_t close = head.find(quote, data + 6); close != std::string::npos)
          head.insert(close, claimed);
      }
    }
  }
  std::string out = std::move(head);
  out += inserted;
  out.append(kept.substr(xml_end));
  return out;
}

std::string kept_sheet_fragments_xml(const SheetKeptContext& context) {
  std::string out;
  if (!context.record) return out;
  for (std::string_view kind : {"picture", "oleObjects", "controls"}) {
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

}  // namespace xlsx

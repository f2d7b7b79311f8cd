/*
 * Follows the chain of rich-value parts from the workbook's sheet metadata to image bytes and
 * returns one entry per value-metadata record, in record order, null where no picture was found.
 * The parts are located through relationships and parsed first, then every rich value is resolved
 * to a picture, and last the metadata records are mapped onto those pictures by index. Missing or
 * damaged data mostly leaves a notice and an empty list or null entry, while an oversized metadata
 * part or too many records is returned as an error. One cache and one running byte total serve all
 * pictures of a call.
 */
#include "xlsx/cell_pictures_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "core/ascii.h"
#include "package/xml/xml_reader.h"
#include "xlsx/cell_picture_image.h"
#include "xlsx/import_context.h"

namespace xlsx {

namespace {

// Matched exactly, both as the name of a metadata type and as the name of the future-metadata list
// that goes with it.
constexpr std::string_view kRichValueTypeName = "XLRICHVALUE";
constexpr std::string_view kUnsupportedRichValues =
    "some rich values are unsupported or malformed; their scalar fallbacks were retained (cell pictures may "
    "be "
    "missing)";

// An optional "+", then decimal digits only, without overflow.
std::optional<uint64_t> parse_plain_u64(std::string_view text) {
  text = trim_unicode_space(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (!core::is_ascii_digit(c)) return std::nullopt;
    const uint64_t digit = uint64_t(c - '0');
    // Tests for overflow before multiplying, since unsigned arithmetic would wrap silently. With
    // 1844674407370955161 read so far, a next digit of 5 gives UINT64_MAX and passes, while 6 is
    // refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// The picture of one value-metadata record; null when any link is missing.
model::CellPicturePtr picture_of_value_record(const XmlElement& bk, uint32_t rich_value_type,
                                              const std::vector<std::optional<uint32_t>>& future,
                                              const std::vector<model::CellPicturePtr>& rich_values) {
  // The first "rc" of the rich-value type decides; when its links are broken, later ones are not
  // tried.
  for (const XmlElement& rc : bk.children) {
    if (rc.name != "rc") continue;
    auto t = attr_u32(rc, "t");
    if (!t || *t != rich_value_type) continue;
    auto v = attr_u32(rc, "v");
    // Two zero-based lookups follow: "v" selects a future-metadata block, and the number in that
    // block selects the rich value. With v = 2 and future[2] = 5, the result is rich_values[5].
    if (!v || *v >= future.size()) return nullptr;
    const std::optional<uint32_t>& index = future[*v];
    if (!index || *index >= rich_values.size()) return nullptr;
    return rich_values[*index];
  }
  return nullptr;
}

// The rich-value type number (from 1) of the metadata part; 0 when it has
// none or it is declared twice.
XlsxResult<uint32_t> rich_value_type_number(NoticeList& notices, const XmlElement& metadata_types) {
  auto types = collect_cell_picture_records(notices, metadata_types, "metadataType");
  if (!types) return std::move(types).error();
  uint32_t found = 0;
  for (size_t i = 0; i < types->size(); ++i) {
    if (attr(*(*types)[i], "name") != kRichValueTypeName) continue;
    if (found != 0) {
      notices.push("duplicate XLRICHVALUE metadata types; cell pictures were not loaded");
      return 0u;
    }
    // Stored from 1 because the "t" of a record counts that way, which leaves 0 free to mean none:
    // the third type gives 3.
    found = uint32_t(i + 1);
  }
  return found;
}

// `combined` changes only once the read has succeeded; entries are added behind those already
// there.
XlsxStatus append_relationships(Package& package, std::string_view part_name,
                                std::vector<Relationship>& combined) {
  auto more = read_relationships(package, part_name);
  if (!more) return std::move(more).error();
  combined.insert(combined.end(), std::make_move_iterator(more->begin()),
                  std::make_move_iterator(more->end()));
  return {};
}

}  // namespace

// The first extension with the expected URI, compared without regard to case, decides. If it lacks
// an "rvb" or a readable "i", the block has no index.
std::optional<uint32_t> rich_value_index_of_block(const XmlElement& bk) {
  const XmlElement* ext_list = child(bk, "extLst");
  if (!ext_list) return std::nullopt;
  for (const XmlElement& ext : ext_list->children) {
    if (ext.name != "ext") continue;
    auto uri = attr(ext, "uri");
    if (!uri || !core::ascii_iequals(*uri, kRichValueBlockExtensionUri)) continue;
    const XmlElement* rvb = child(ext, "rvb");
    if (!rvb) return std::nullopt;
    return attr_u32(*rvb, "i");
  }
  return std::nullopt;
}

std::string cell_picture_failure_notice(const XlsxError& error) {
  return fmt::format("cell-picture data could not be read ({}); scalar fallbacks were retained",
                     xlsx_error_text(error));
}

// Returns none without a notice when no relationship has the type, leaving it to the caller to
// decide whether that deserves one. An external or conflicting relationship is reported here.
std::optional<std::string> rich_data_target(NoticeList& notices,
                                            const std::vector<Relationship>& relationships,
                                            std::string_view type) {
  std::optional<std::string> candidate;
  for (const Relationship& r : relationships) {
    if (r.type != type) continue;
    if (r.external) {
      notices.push(
          fmt::format("external {} relationship is unsupported; cell pictures may be missing", type));
      return std::nullopt;
    }
    // Targets are compared in normalised form, so repeated relationships to one part do not
    // conflict even if spelled differently.
    if (candidate && normalize_part_name(*candidate) != normalize_part_name(r.target)) {
      notices.push(fmt::format("conflicting {} relationships; cell pictures may be missing", type));
      return std::nullopt;
    }
    candidate = r.target;
  }
  return candidate;
}

// The returned pointers refer to the children of `parent`, which must outlive them and stay
// unchanged.
XlsxResult<std::vector<const XmlElement*>> collect_cell_picture_records(NoticeList& notices,
                                                                        const XmlElement& parent,
                                                                        std::string_view child_name) {
  std::vector<const XmlElement*> records;
  for (const XmlElement& c : parent.children) {
    if (c.name != child_name) continue;
    // Tested before adding, so exactly kMaxCellPictureRecords records are still accepted.
    if (records.size() == kMaxCellPictureRecords) {
      return XlsxError::too_large("too many cell-picture metadata records");
    }
    records.push_back(&c);
  }
  if (attr(parent, "count")) {
    // The declared count is only checked, not used: a wrong or unreadable one gives a notice, and
    // the records actually present are returned.
    auto count = attr_u32(parent, "count");
    if (!count || *count != records.size()) {
      notices.push(fmt::format("cell-picture {} count does not match its records", parent.name));
    }
  }
  return records;
}

// There are three outcomes: an error only for a part that is too large, an empty optional with a
// notice for one that is missing, damaged or has another root, and otherwise the parsed root.
XlsxResult<std::optional<XmlElement>> read_cell_picture_part(Package& package, NoticeList& notices,
                                                             std::string_view part_name,
                                                             std::string_view expected_root) {
  auto bytes = read_part_bytes(package, part_name, kMaxCellPicturePartBytes);
  if (!bytes) {
    if (bytes.error().is_too_large()) return std::move(bytes).error();
    notices.push(fmt::format("missing or damaged cell-picture part {}: {}", part_name,
                             xlsx_error_text(bytes.error())));
    return std::optional<XmlElement>();
  }
  // The read can succeed and still hold no bytes; there is no error text to add then.
  if (!bytes->has_value()) {
    notices.push(fmt::format("missing or damaged cell-picture part {}: ", part_name));
    return std::optional<XmlElement>();
  }
  auto root = parse_xml(**bytes);
  if (!root || root->name != expected_root) {
    notices.push(fmt::format("invalid cell-picture part {}", part_name));
    return std::optional<XmlElement>();
  }
  return std::optional<XmlElement>(std::move(root).value());
}

// Keys and values belong together by position, and the key's "t" must be exactly the expected
// letter. The view returned points into the text of the value element and is valid only as long as
// that element.
std::optional<std::string_view> rich_value_field(const std::vector<const XmlElement*>& keys,
                                                 const std::vector<const XmlElement*>& values,
                                                 std::string_view key, char type_letter) {
  const size_t paired = std::min(keys.size(), values.size());
  std::optional<size_t> chosen;
  for (size_t i = 0; i < paired; ++i) {
    if (attr(*keys[i], "n") != key) continue;
    if (chosen) return std::nullopt;  // an ambiguous key names nothing
    chosen = i;
  }
  if (!chosen) return std::nullopt;
  auto type = attr(*keys[*chosen], "t");
  if (!type || type->size() != 1 || (*type)[0] != type_letter) return std::nullopt;
  return std::string_view(values[*chosen]->text);
}

model::CellPicturePtr read_cell_picture(Package& package, NoticeList& notices, const XmlElement& rv,
                                        const std::vector<const XmlElement*>& structures,
                                        const std::vector<const XmlElement*>& rels,
                                        const std::vector<Relationship>& image_relationships,
                                        CellPictureCache& cache, uint64_t& budget) {
  auto s = attr_u32(rv, "s");
  if (!s || *s >= structures.size()) return nullptr;
  const XmlElement& structure = *structures[*s];
  if (attr(structure, "t") != "_localImage") return nullptr;

  const std::vector<const XmlElement*> keys = children_named(structure, "k");
  const std::vector<const XmlElement*> values = children_named(rv, "v");
  // Since fields are paired by position, a differing count could attach values to the wrong keys,
  // so the whole rich value is refused.
  if (keys.size() != values.size()) return nullptr;

  auto identifier_text = rich_value_field(keys, values, "_rvRel:LocalImageIdentifier", 'i');
  if (!identifier_text) return nullptr;
  auto identifier = parse_plain_u64(*identifier_text);
  // The identifier is a zero-based index into the "rel" list; that entry's "id" then names the
  // image relationship.
  if (!identifier || *identifier >= rels.size()) return nullptr;

  auto rel_id = attr(*rels[size_t(*identifier)], "id");
  if (!rel_id) return nullptr;
  const Relationship* image = nullptr;
  bool duplicate_id = false;
  for (const Relationship& r : image_relationships) {
    if (r.id != *rel_id) continue;
    // The search goes on past the first match to detect a repeated id, which would leave the
    // target ambiguous.
    if (image) {
      duplicate_id = true;
      break;
    }
    image = &r;
  }
  if (!image) return nullptr;
  if (duplicate_id || image->type != "image" || image->external) {
    notices.push("a cell picture has an external or invalid image relationship; kept its scalar fallback");
    return nullptr;
  }

  // The alternative text is optional and becomes empty when absent. It is part of the cache key
  // because the picture object carries it: one image with two texts makes two objects, and its
  // bytes count twice.
  std::string alt(rich_value_field(keys, values, "Text", 's').value_or(std::string_view()));
  auto key = std::make_pair(normalize_part_name(image->target), std::move(alt));
  // A hit shares the existing object and adds nothing to the byte total. Failures are not cached,
  // so a broken image is tried again for the next rich value that names it.
  if (auto hit = cache.find(key); hit != cache.end()) return hit->second;

  auto bytes = read_part_bytes(package, image->target, kMaxCellPicturePartBytes);
  if (!bytes || !bytes->has_value()) {
    const std::string reason = bytes ? std::string() : xlsx_error_text(bytes.error());
    notices.push(fmt::format("missing, damaged or oversized cell picture {}: {}; kept its scalar fallback",
                             image->target, reason));
    return nullptr;
  }
  const std::string& data = **bytes;
  auto kind = cell_picture_image_kind(data);
  if (!kind) {
    notices.push(
        "a cell picture is not a supported PNG/JPEG or exceeds 8192 pixels per side / 16 million pixels; "
        "kept "
        "its scalar fallback");
    return nullptr;
  }
  const uint64_t size = data.size();
  // The sum saturates instead of wrapping, so it cannot come out small and slip under the limit.
  const uint64_t total = budget > UINT64_MAX - size ? UINT64_MAX : budget + size;
  if (total > kMaxCellPictureTotalBytes) {
    notices.push(
        "cell pictures exceed the 128 MiB workbook limit; remaining pictures kept their scalar fallbacks");
    return nullptr;
  }
  // Updated only after the limit check, so the total covers just the pictures that were loaded.
  budget = total;

  auto picture = std::make_shared<model::CellPicture>();
  picture->data.assign(data.begin(), data.end());
  picture->mime = std::string(kind->mime);
  picture->alt = key.second;
  model::CellPicturePtr shared = std::move(picture);
  // The key is moved away here, so its text has to be copied into the picture before this step.
  cache.emplace(std::move(key), shared);
  return shared;
}

XlsxResult<CellPictureList> read_cell_pictures(Package& package, NoticeList& notices,
                                               const std::vector<Relationship>& workbook_relationships) {
  const CellPictureList none;

  auto metadata_name = rich_data_target(notices, workbook_relationships, "sheetMetadata");
  // A workbook without sheet metadata simply has no cell pictures, so no notice is added.
  if (!metadata_name) return none;
  auto metadata = read_cell_picture_part(package, notices, *metadata_name, "metadata");
  if (!metadata) return std::move(metadata).error();
  // No notice is needed here or after the other part reads, since read_cell_picture_part has
  // already given one.
  if (!metadata->has_value()) return none;
  const XmlElement& root = **metadata;

  const XmlElement* metadata_types = child(root, "metadataTypes");
  if (!metadata_types) return none;
  auto type_number = rich_value_type_number(notices, *metadata_types);
  if (!type_number) return std::move(type_number).error();
  if (*type_number == 0) return none;

  // The list grows along the chain, from the workbook to the metadata part to the data part, so
  // that a part is found whichever of these declares it.
  std::vector<Relationship> combined = workbook_relationships;
  if (auto st = append_relationships(package, *metadata_name, combined); !st) return std::move(st).error();
  auto data_name = rich_data_target(notices, combined, "rdRichValue");
  if (!data_name) {
    notices.push("missing rich-value data relationship; cell pictures were not loaded");
    return none;
  }
  // Has to come before the next two lookups, which may depend on the data part's own
  // relationships.
  if (auto st = append_relationships(package, *data_name, combined); !st) return std::move(st).error();
  auto structure_name = rich_data_target(notices, combined, "rdRichValueStructure");
  auto rel_list_name = rich_data_target(notices, combined, "richValueRel");
  if (!structure_name || !rel_list_name) {
    notices.push("missing rich-value structure or image relationships; cell pictures were not loaded");
    return none;
  }

  auto data_part = read_cell_picture_part(package, notices, *data_name, "rvData");
  if (!data_part) return std::move(data_part).error();
  if (!data_part->has_value()) return none;
  auto structure_part = read_cell_picture_part(package, notices, *structure_name, "rvStructures");
  if (!structure_part) return std::move(structure_part).error();
  if (!structure_part->has_value()) return none;
  auto rel_list_part = read_cell_picture_part(package, notices, *rel_list_name, "richValueRels");
  if (!rel_list_part) return std::move(rel_list_part).error();
  if (!rel_list_part->has_value()) return none;

  // Kept apart from `combined` because relationship ids are unique only within one source part;
  // mixing them could make an id look duplicated or lead to the wrong target.
  auto image_relationships = read_relationships(package, *rel_list_name);
  if (!image_relationships) return std::move(image_relationships).error();

  auto structures = collect_cell_picture_records(notices, **structure_part, "s");
  if (!structures) return std::move(structures).error();
  auto rels = collect_cell_picture_records(notices, **rel_list_part, "rel");
  if (!rels) return std::move(rels).error();
  auto rvs = collect_cell_picture_records(notices, **data_part, "rv");
  if (!rvs) return std::move(rvs).error();

  CellPictureCache cache;
  uint64_t budget = 0;
  std::vector<model::CellPicturePtr> rich_values;
  rich_values.reserve(rvs->size());
  for (const XmlElement* rv : *rvs) {
    model::CellPicturePtr picture =
        read_cell_picture(package, notices, *rv, *structures, *rels, *image_relationships, cache, budget);
    if (!picture) notices.push(kUnsupportedRichValues);
    // Null is stored as well, so that positions in `rich_values` stay equal to the indexes used by
    // the metadata blocks.
    rich_values.push_back(std::move(picture));
  }

  const XmlElement* future_metadata = nullptr;
  for (const XmlElement& c : root.children) {
    if (c.name == "futureMetadata" && attr(c, "name") == kRichValueTypeName) {
      future_metadata = &c;
      break;
    }
  }
  if (!future_metadata) {
    notices.push("missing XLRICHVALUE future metadata; cell pictures were not loaded");
    return none;
  }
  auto blocks = collect_cell_picture_records(notices, *future_metadata, "bk");
  if (!blocks) return std::move(blocks).error();
  std::vector<std::optional<uint32_t>> future;
  future.reserve(blocks->size());
  // Blocks without an index keep an empty entry for the same reason: records address blocks by
  // position.
  for (const XmlElement* bk : *blocks) future.push_back(rich_value_index_of_block(*bk));

  const XmlElement* value_metadata = child(root, "valueMetadata");
  // Without value metadata no record leads to a picture, so the list is empty.
  if (!value_metadata) return none;
  auto records = collect_cell_picture_records(notices, *value_metadata, "bk");
  if (!records) return std::move(records).error();
  CellPictureList out;
  out.reserve(records->size());
  for (const XmlElement* bk : *records) {
    // A record without a picture still takes its place as null, which keeps the list aligned with
    // the "bk" records.
    out.push_back(picture_of_value_record(*bk, *type_number, future, rich_values));
  }
  return out;
}

XlsxResult<CellPictureList> read_cell_pictures(ImportContext& context,
                                               const std::vector<Relationship>& workbook_relationships) {
  return read_cell_pictures(context.package, context.notices, workbook_relationships);
}

}  // namespace xlsx

/*
 * Keeps rich cell values from a load to a save. keep_rich_values reduces the workbook's metadata
 * part to a list of rich-value indices and adds that list and the rich-value parts to the workbook
 * record, while with_value_metadata stores the cells' numbers in the sheet record beside a
 * snapshot of the cells. At the save the lookup returns a number only where the cell's band still
 * matches that snapshot. Records are shared as const, so adding to one means copying it and
 * returning a new pointer.
 */
#include "xlsx/kept_rich_values.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "model/workbook.h"
#include "xlsx/cell_pictures_reader.h"
#include "package/package.h"
#include "package/xml/xml_element.h"

namespace xlsx {

namespace {

// The relationship types of the workbook that lead to rich-value parts.
constexpr std::array<std::string_view, 9> kRichValuePartRelTypes = {"rdRichValue",
                                                                    "rdRichValueStructure",
                                                                    "rdRichValueTypes",
                                                                    "rdRichValueWebImage",
                                                                    "rdArray",
                                                                    "rdSupportingPropertyBag",
                                                                    "rdSupportingPropertyBagStructure",
                                                                    "richStyles",
                                                                    "richValueRel"};

constexpr std::string_view kRichValueMetadataName = "XLRICHVALUE";
constexpr std::string_view kDynamicArrayMetadataName = "XLDAPR";

// The rich value one value-metadata record names, through its one "rc".
std::optional<uint32_t> rich_value_of_record(const XmlElement& bk, uint32_t rich_type,
                                             const std::vector<std::optional<uint32_t>>& blocks) {
  const XmlElement* only = nullptr;
  for (const XmlElement& rc : bk.children) {
    if (rc.name != "rc") continue;
    // A record with two "rc" children names more than the single index the list can hold for its
    // number, so it is refused.
    if (only) return std::nullopt;
    only = &rc;
  }
  if (!only || attr_u32(*only, "t") != rich_type) return std::nullopt;
  auto v = attr_u32(*only, "v");
  // `v` is a 0-based index: with 3 blocks, 2 is the last one accepted. The block found may itself
  // hold none, which the caller treats as a failure.
  if (!v || *v >= blocks.size()) return std::nullopt;
  return blocks[*v];
}

// Whether two bands hold the same cells, constants and formula objects,
// whatever the formulas' results and the cells' styles now are.
bool same_cells_but_results(const model::Band* a, const model::Band* b) {
  // A copied store shares its bands, so an unedited band is the same pointer and needs no
  // comparison. Two absent bands are equal here too.
  if (a == b) return true;
  if (!a || !b) return false;
  // The loops below index `b` with bounds taken from `a`, so the counts must agree first.
  if (a->cell_count() != b->cell_count() || a->row_count() != b->row_count() ||
      a->formula_count() != b->formula_count())
    return false;
  for (size_t i = 0; i < a->row_count(); ++i) {
    if (a->row_at(i) != b->row_at(i) || a->row_begin(i) != b->row_begin(i)) return false;
  }
  for (size_t i = 0; i < a->cell_count(); ++i) {
    const model::CellSlot& x = a->slots()[i];
    const model::CellSlot& y = b->slots()[i];
    if (x.col_bits != y.col_bits) return false;
    // A formula cell's value is its last result, so it is passed over here; the formulas
    // themselves are compared below.
    if (!x.has_formula() && !(x.value == y.value)) return false;
  }
  const auto fa = a->formulas();
  const auto fb = b->formulas();
  for (size_t i = 0; i < fa.size(); ++i) {
    if (fa[i].row != fb[i].row || fa[i].col != fb[i].col || !(fa[i].formula == fb[i].formula)) return false;
  }
  return true;
}

}  // namespace

bool is_rich_value_rel(const KeptRelationship& rel) {
  for (std::string_view type : kRichValuePartRelTypes) {
    if (rel_type_is(rel, type)) return true;
  }
  return false;
}

// A number is resolved in two steps: its record points at a future-metadata block, and the block
// at a rich value. The list flattens this: if the first record has v=1 and blocks[1] holds 5,
// entry 0 is 5. One record that does not resolve refuses the whole list, since leaving it out
// would shift every number after it.
std::optional<std::vector<uint32_t>> rich_values_of_metadata(const XmlElement& metadata) {
  uint32_t rich_type = 0;
  uint32_t type_count = 0;
  const XmlElement* future = nullptr;
  const XmlElement* values = nullptr;
  for (const XmlElement& c : metadata.children) {
    if (c.name == "metadataTypes") {
      for (const XmlElement& t : c.children) {
        if (t.name != "metadataType") continue;
        // Types are numbered from 1 in document order, which leaves 0 to mean that no rich-value
        // type was found. With "XLDAPR" first and "XLRICHVALUE" second, `rich_type` is 2.
        ++type_count;
        const auto name = attr(t, "name");
        if (name == kRichValueMetadataName) {
          if (rich_type != 0) return std::nullopt;
          rich_type = type_count;
        } else if (name != kDynamicArrayMetadataName) {
          return std::nullopt;
        }
      }
    } else if (c.name == "futureMetadata") {
      const auto name = attr(c, "name");
      if (name == kRichValueMetadataName) {
        if (future) return std::nullopt;
        future = &c;
      } else if (name != kDynamicArrayMetadataName) {
        return std::nullopt;
      }
    } else if (c.name == "valueMetadata") {
      values = &c;
    } else if (c.name != "cellMetadata") {
      // Cube metadata, its strings or an extension list: nothing the written part holds.
      return std::nullopt;
    }
  }
  // Records are resolved only after the whole part is scanned, so the order of its children does
  // not matter.
  if (rich_type == 0 || !future || !values) return std::nullopt;
  std::vector<std::optional<uint32_t>> blocks;
  for (const XmlElement& bk : future->children) {
    if (bk.name != "bk") continue;
    if (blocks.size() == kMaxCellPictureRecords) return std::nullopt;
    // A block that names no rich value still takes its place in the list, so that later blocks
    // keep their index. It fails the part only when a record points at it.
    blocks.push_back(rich_value_index_of_block(bk));
  }
  std::vector<uint32_t> out;
  for (const XmlElement& bk : values->children) {
    if (bk.name != "bk") continue;
    if (out.size() == kMaxCellPictureRecords) return std::nullopt;
    auto index = rich_value_of_record(bk, rich_type, blocks);
    if (!index) return std::nullopt;
    out.push_back(*index);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

PassthroughRecord keep_rich_values(PassthroughRecord record, SourceContentTypes& types, Package& package,
                                   std::string_view workbook_part, KeptNames& kept_names, NoticeList& notices) {
  // Calling this moves `record` away, so each use has to return at once.
  auto left_out = [&] { return with_left_out(std::move(record), std::string(kRichValuesLeftOutNotice)); };
  if (!types.enabled) return left_out();
  auto rels = read_kept_part_rels(package, workbook_part);
  if (!rels) return left_out();
  const KeptRelationship* metadata_rel = nullptr;
  std::vector<KeptRelationship> starts;
  for (const KeptRelationship& r : *rels) {
    if (rel_type_is(r, "sheetMetadata")) {
      if (metadata_rel || r.external) return left_out();
      metadata_rel = &r;
    } else if (is_rich_value_rel(r)) {
      starts.push_back(r);
    }
  }
  if (!metadata_rel || starts.empty()) return left_out();
  auto root = read_part_xml(package, metadata_rel->target);
  if (!root.ok() || !root->has_value()) return left_out();
  auto numbers = rich_values_of_metadata(**root);
  if (!numbers) return left_out();

  // The parts are gathered in a separate object, so a failure halfway leaves no partial entries in
  // `record`.
  Passthrough kept;
  if (auto st = keep_part_tree(types, package, kept, starts, kept_names, kRichValuePartRelTypes); !st) {
    notices.push(fmt::format("rich values of cells cannot be kept for the save: {}", st.error()));
    return left_out();
  }
  // The record may already hold other relationships and parts, so these are appended; the list of
  // numbers is replaced.
  Passthrough merged = record ? *record : Passthrough{};
  for (KeptRelationship& r : kept.rels) merged.rels.push_back(std::move(r));
  for (KeptPart& p : kept.parts) merged.parts.push_back(std::move(p));
  merged.rich_value_blocks = std::move(*numbers);
  return std::make_shared<const Passthrough>(std::move(merged));
}

PassthroughRecord with_value_metadata(PassthroughRecord record, const model::Sheet& sheet,
                                      std::span<const ValueMetadataCell> cells, size_t known_numbers) {
  std::vector<KeptValueMetadata> kept;
  for (const ValueMetadataCell& c : cells) {
    // Numbers start at 1: with 3 known numbers, 1 to 3 pass, while 0 and 4 are dropped.
    if (c.number == 0 || c.number > known_numbers) continue;
    if (!model::find_cell(sheet.cells, c.row, c.col)) continue;
    kept.push_back(KeptValueMetadata{core::CellRef{c.row, c.col}, c.number});
  }
  if (kept.empty()) return record;
  // The sort has to be stable so that duplicates stay in reading order and the first one survives
  // below. The binary search in KeptValueMetadataLookup::number also depends on this order.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const KeptValueMetadata& a, const KeptValueMetadata& b) { return a.at < b.at; });
  // A cell read twice keeps its first number, as the reader kept its first content.
  kept.erase(std::unique(kept.begin(), kept.end(),
                         [](const KeptValueMetadata& a, const KeptValueMetadata& b) { return a.at == b.at; }),
             kept.end());
  Passthrough merged = record ? *record : Passthrough{};
  merged.value_metadata = std::move(kept);
  // A copy shares the store's bands, so it costs only the bands edited later.
  merged.cells_as_read = std::make_shared<const model::CellStore>(sheet.cells);
  return std::make_shared<const Passthrough>(std::move(merged));
}

bool kept_rich_values_writable(const model::Workbook& wb) {
  if (!wb.passthrough || wb.passthrough->rich_value_blocks.empty()) return false;
  return std::none_of(wb.sheets.begin(), wb.sheets.end(),
                      [](const model::SheetSlot& sheet) { return !sheet->cell_pictures->empty(); });
}

std::optional<uint32_t> KeptValueMetadataLookup::number(uint32_t row, uint32_t col, model::CellView cell) {
  const Passthrough* record = sheet_.passthrough.get();
  if (!record || !record->cells_as_read || !cell) return std::nullopt;
  const std::vector<KeptValueMetadata>& list = record->value_metadata;
  const core::CellRef at{row, col};
  auto it = std::lower_bound(list.begin(), list.end(), at,
                             [](const KeptValueMetadata& e, const core::CellRef& ref) { return e.at < ref; });
  if (it == list.end() || it->at != at) return std::nullopt;
  if (cell.has_formula() && !cell.value().is_error()) return std::nullopt;
  const uint32_t band = model::band_of_row(row);
  // Comparing a band is costly, so the answer is remembered for the last band asked. Calls in row
  // order compare each band at most once; a jump back gives the same answer but compares again.
  // The sheet must not be edited while a lookup is in use, or the remembered answer goes stale.
  if (band != band_) {
    band_ = band;
    band_unchanged_ = same_cells_but_results(sheet_.cells.band(band), record->cells_as_read->band(band));
  }
  if (!band_unchanged_) return std::nullopt;
  return it->number;
}

}  // namespace xlsx

#pragma once

// Package content the model does not represent, kept from an XLSX file that
// was read so that the next XLSX save can put it back: custom XML, custom UI
// and properties, task panes, XML maps, connections, external links, chart
// sheets, query tables, printer settings, controls and embedded objects. The
// content is bytes and XML text that is never interpreted. A workbook holds a
// record for its package-level content and each worksheet one for its own;
// records are immutable once built and shared by every copy of the model.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/cell_ref.h"
#include "model/drawing.h"
#include "model/style.h"
#include "xlsx/kept_table_styles.h"
#include "xlsx/package_names.h"
#include "xlsx/theme_reader.h"

namespace package {
struct StoredZipData;
}  // namespace package
namespace model {
class CellStore;
}

namespace xlsx {

// One relationship as read from a relationships part.
struct KeptRelationship {
  std::string id;
  std::string type;    // the full type URI as written
  std::string target;  // a resolved part name, or the address verbatim when external
  bool external = false;
  friend bool operator==(const KeptRelationship&, const KeptRelationship&) = default;
};

// The relationship of `rels` with this id, or null.
const KeptRelationship* find_kept_relationship(const std::vector<KeptRelationship>& rels,
                                               std::string_view id);

// A model object that a kept drawing anchor shows: its id and the anchor's
// position among the anchors of the kept drawing.
struct ShadowedObject {
  uint32_t id = 0;
  uint32_t anchor = 0;
  // A shape the model draws only in part (a free path): the anchor shows it
  // while the model's shape is still this, else the model writes it.
  std::shared_ptr<const model::Shape> shape_as_read;
  // Of such a shape: its name in the file and what of it the model does not
  // hold ("a gradient fill, effects"), which a save writing the changed shape
  // from the model names.
  std::string name;
  std::string not_held;
  friend bool operator==(const ShadowedObject&, const ShadowedObject&) = default;
};

// One kept package part with every relationship of its own relationships part.
struct KeptPart {
  std::string name;  // as the relationship resolved to it, source case, no leading '/'
  std::string content_type;
  std::vector<KeptRelationship> rels;
  std::shared_ptr<const std::string> bytes;
  // The part's data as the source archive stored it, so that an unchanged
  // part is copied without being compressed again; null when not available.
  std::shared_ptr<const StoredZipData> stored;
  // Sheets that the part's formulas name (charts, pivot cache sources),
  // gathered once when the part is kept.
  std::vector<std::string> sheet_refs;
};

// One kept piece of workbook or worksheet XML, looked up by name. For
// "pageSetup" and "drawing" the text is the source id of the relationship
// the element names; otherwise well-formed XML whose relationship ids the
// writers rewrite ("pivotCaches", "legacyDrawingHF", and "relExt": an
// extension-list entry that refers to kept parts, such as slicers).
struct KeptXml {
  std::string name;
  std::string text;
  friend bool operator==(const KeptXml&, const KeptXml&) = default;
};

struct KeptChartSheet {
  std::string name;
  std::string rel_id;
  // Worksheet entries the reader loaded before this one; the entry is written
  // just before the worksheet of that index.
  uint64_t position = 0;
  uint8_t state = 0;  // 0 visible, 1 hidden, 2 very hidden
  friend bool operator==(const KeptChartSheet&, const KeptChartSheet&) = default;
};

// The query table that fills a table, kept while the table's columns are the
// fields it was read with: the query table names the columns by their ids.
struct KeptTableQuery {
  uint32_t table_id = 0;             // the model table's id
  KeptRelationship rel;              // of the table part
  std::vector<uint32_t> field_ids;   // each column's query field, left to right
  std::vector<uint32_t> column_ids;  // each column's id in the source part
  friend bool operator==(const KeptTableQuery&, const KeptTableQuery&) = default;
};

// A cell whose value-metadata number names a rich value the model does not
// hold (a linked data type and the like).
struct KeptValueMetadata {
  core::CellRef at;
  uint32_t number = 0;  // the cell's "vm", from 1
  friend bool operator==(const KeptValueMetadata&, const KeptValueMetadata&) = default;
};

// A worksheet's phonetic settings: the font they name by its place in the
// styles part, which a save numbers anew, and their other attributes.
struct KeptPhoneticSettings {
  model::Font font;
  std::string attributes;  // ' type="noConversion"', each with a leading space
  friend bool operator==(const KeptPhoneticSettings&, const KeptPhoneticSettings&) = default;
};

struct Passthrough {
  std::vector<KeptRelationship> root_rels;  // package root; workbook level only
  std::vector<KeptRelationship> rels;       // of the workbook or worksheet part
  std::vector<KeptPart> parts;              // in capture order
  std::vector<KeptXml> xml;
  std::vector<KeptChartSheet> chart_sheets;  // workbook level only
  std::optional<KeptPart> legacy_drawing;    // worksheet level: VML without note shapes
  // Workbook level: the relationships of the macro project part (its signatures).
  std::vector<KeptRelationship> vba_rels;
  // Workbook level: the relationships of the theme part (the pictures of its
  // fills), whose targets are among `parts`.
  std::vector<KeptRelationship> theme_rels;
  // Worksheet level: the model's objects that an anchor of the kept drawing
  // shows (charts, and pictures and shapes read from a fallback): while they
  // are unchanged the kept anchor writes them.
  std::vector<ShadowedObject> shadowed;
  // Worksheet level: the query tables of the sheet's tables; their parts are among `parts`.
  std::vector<KeptTableQuery> table_queries;
  // Worksheet level: the cells whose formulas the file marked as dynamic-array
  // formulas, sorted (dynamic_marks.h).
  std::vector<core::CellRef> dynamic_marks;
  // Worksheet level: the cells whose formulas the file stored in the plain
  // form, sorted (dynamic_marks.h).
  std::vector<core::CellRef> plain_formulas;
  // Workbook level: entry i is the rich value that value-metadata number
  // i + 1 names; the rich-value parts are among `parts`, and a save that
  // writes them writes the metadata part from this list.
  std::vector<uint32_t> rich_value_blocks;
  // Worksheet level: the cells that name kept rich values, sorted by cell,
  // and the sheet's cells as read, which tell whether their rows still hold
  // what they held (kept_rich_values.h).
  std::vector<KeptValueMetadata> value_metadata;
  std::shared_ptr<const model::CellStore> cells_as_read;
  // Worksheet level: the sheet's phonetic settings, for the text typed into it.
  std::optional<KeptPhoneticSettings> phonetic;
  // Workbook level: the shared strings read with formatted runs, by their
  // plain text, as the inside of their "si" item. A cell that still holds
  // that text is saved with its runs; an edit that changes the text drops
  // them, as the model holds the text alone.
  std::shared_ptr<const std::unordered_map<std::string, std::string>> rich_strings;
  // Workbook level: the fonts the phonetic settings of those strings name,
  // their "fontId" being a place in this list.
  std::vector<model::Font> phonetic_fonts;
  // Workbook level: the table and pivot styles the file defines.
  std::optional<KeptTableStyles> table_styles;
  // Workbook level: the theme part as read, written back while the theme is unchanged.
  std::shared_ptr<const KeptTheme> theme;
  // Workbook level: what the file held that neither the model nor this
  // record keeps, one notice each, which every save repeats.
  std::vector<std::string> left_out;
};

using PassthroughRecord = std::shared_ptr<const Passthrough>;

// Helpers every passthrough step shares.

// The last '/'-separated segment of a relationship type URI.
std::string_view rel_type_segment(std::string_view type);
bool rel_type_is(const KeptRelationship& rel, std::string_view segment);
// A macro sheet's relationship, of either of its two types.
bool is_macro_sheet_rel(const KeptRelationship& rel);
// What notices call a kept sheet the model does not load: "chart sheet",
// "dialog sheet" or "macro sheet".
std::string_view kept_sheet_kind(const KeptRelationship& rel);

// What a Strict package loses, in the notices of its import and its saves.
inline constexpr std::string_view kStrictContentNotice =
    "unmodelled content of a Strict Open XML workbook (custom XML, links, controls, printer "
    "settings\u2026)";
// What a save says of rich cell values the model does not hold.
inline constexpr std::string_view kRichValuesLeftOutNotice =
    "rich values of some cells (linked data types and the like) were saved as their plain values";

// What a save says of cells whose inline text had formatted runs.
inline constexpr std::string_view kInlineTextFormatsLeftOutNotice =
    "formatted runs of some cells' text were saved as plain text";
// What a save says of pictures whose look it does not keep.
inline constexpr std::string_view kPictureLooksLeftOutNotice =
    "some pictures were saved without their cropping, outlines, effects or color adjustments";
// What a save says of picture extensions other than those it keeps.
inline constexpr std::string_view kPictureExtensionsLeftOutNotice =
    "some pictures' extensions other than their creation ids and resolution settings were not kept";
// The record with the notice added to what its saves say was left out.
PassthroughRecord with_left_out(PassthroughRecord record, std::string notice);

inline constexpr std::string_view kVmlDrawingContentType =
    "application/vnd.openxmlformats-officedocument.vmlDrawing";

}  // namespace xlsx

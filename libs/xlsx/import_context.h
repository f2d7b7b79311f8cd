#pragma once

// The state of one XLSX import, created by import_xlsx and handed to every
// part reader. Readers fill the lists the later readers need (styles before
// any sheet, shared strings and persons before the first sheet) and push
// their notices here. Nothing in it survives the import.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/shared_text.h"
#include "model/cell.h"
#include "model/cell_key.h"
#include "model/style.h"
#include "model/style_table.h"
#include "package/notices.h"
#include "package/package.h"
#include "package/xlsx_error.h"
#include "package/xml/xml_element.h"
#include "xlsx/drawing/modelled_anchors.h"
#include "xlsx/kept_rich_values.h"
#include "xlsx/number_formats.h"
#include "xlsx/package_names.h"
#include "xlsx/passthrough_capture.h"
#include "xlsx/shared_strings.h"
#include "xlsx/slicer/slicer_import_state.h"

namespace xlsx {

// A cell of the sheet being read that the first calculation must compute.
struct PendingCell {
  uint32_t row = 0;
  uint32_t col = 0;
  friend bool operator==(const PendingCell&, const PendingCell&) = default;
};

struct ImportContext {
  explicit ImportContext(Package opened);

  NoticeList notices;
  // Names of the sheets whose part was not read whole (ImportResult's).
  std::vector<std::string> unread_sheets;
  // Entry i: the text of the shared strings part's i-th item.
  std::vector<core::SharedText> shared_strings;
  // The shared strings read with formatted runs (RichItem), for the kept record.
  std::vector<RichItem> rich_strings;
  // File cell-format index -> style table position (see xf_style_id).
  std::vector<uint32_t> xf_map;
  std::vector<model::Style> dxfs;
  // The table styles of the styles part, for the workbook's kept record.
  std::optional<KeptTableStyles> table_styles;
  // The fonts list of the styles part, for settings that name a font by its place in it.
  std::vector<model::Font> fonts;
  // Indexed colours, packed 0xRRGGBB; starts as the 64-entry default palette.
  std::vector<uint32_t> palette;
  // Moved into the workbook when the import ends.
  model::StyleTable styles;
  // Entry i: the picture of value-metadata record i; null where none was read.
  std::vector<model::CellPicturePtr> cell_pictures;
  // (conditional-format id, rule index) of the sheet being read.
  std::vector<std::pair<std::string, size_t>> x14_cf_ids;
  // The positions, among the extension's conditional formats of the sheet
  // being read, of those the model holds nothing of (icon sets of the 2010
  // extension such as 3Stars, custom icon sets): they are kept as written.
  std::vector<uint32_t> x14_cf_unmodelled;
  // Cells of the sheet being read that need evaluation; the entry moves
  // them to the workbook-wide list after each sheet.
  std::vector<PendingCell> pending_cells;
  // Formula cells of the sheet being read that the file marks as
  // dynamic-array formulas; the entry moves them to `dynamic_cells`.
  std::vector<PendingCell> sheet_dynamic_cells;
  // Set when a cell's rich value was kept only as its plain fallback.
  bool rich_values_left_out = false;
  // Some cell's inline text had runs with formats of their own.
  bool inline_text_formats_left_out = false;
  // Some picture held extensions the model and the record do not keep.
  bool picture_extensions_left_out = false;
  // Some picture had a look the model does not hold (has_look_not_held).
  bool picture_looks_left_out = false;
  // Cells of the sheet being read with such a rich value; the entry moves
  // them to `value_metadata_cells` under the sheet's model index.
  std::vector<ValueMetadataCell> sheet_value_metadata;
  std::vector<std::pair<size_t, std::vector<ValueMetadataCell>>> value_metadata_cells;
  std::vector<model::CellKey> dynamic_cells;
  Package package;
  // Person id -> display name, for threaded comments.
  std::unordered_map<std::string, std::string> persons;
  NumFmtMap num_fmts;
  uint32_t next_table_id = 1;
  bool date1904 = false;
  // Entry p: the model sheet index built from the workbook part's p-th sheet
  // entry, or none when that entry was skipped. Complete once every sheet
  // has been read; used to scope names and by the passthrough capture.
  std::vector<std::optional<size_t>> sheet_index_map;
  // Content types and budgets of the source package, and the parts kept so far.
  PassthroughCapture passthrough;
  // The id of the next picture, shape or chart read; ids are unique across
  // the workbook, in reading order.
  uint32_t object_id_counter = 1;
  // The drawings of the sheet being read with the anchors the model now
  // holds; the passthrough keeps only the others.
  std::vector<ModelledAnchors> sheet_drawings;
  SlicerImport slicers;
  // The query tables of the tables of the sheet being read, with their parts;
  // the entry moves them into the sheet's record.
  Passthrough table_queries;
  // Pieces of the sheet part being read that the model does not hold (a
  // split of its window), merged into its kept record after the capture.
  std::vector<KeptXml> sheet_kept_xml;
  // The phonetic settings of the sheet part being read, for its kept record.
  std::optional<KeptPhoneticSettings> sheet_phonetic;
};

inline void push_notice(ImportContext& context, std::string text) { context.notices.push(std::move(text)); }

// A related part's element tree. An absent part gives the notice
// "missing part {}" and none; an unreadable or unparsable part gives
// "skipped {}: {}" and none; only TooLarge is returned as an error.
XlsxResult<std::optional<XmlElement>> read_related_xml(ImportContext& context, std::string_view part_name);

// A copy of the text of the first element of that name, or empty text.
std::string child_text(const std::vector<XmlElement>& elements, std::string_view name);
// Copies of the element's children of that name, in document order.
std::vector<XmlElement> collect_children_named(const XmlElement& element, std::string_view name);

}  // namespace xlsx

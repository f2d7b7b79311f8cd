/*
 * Reads one worksheet part into a new sheet in two phases. While the XML is parsed, its rows go
 * straight into the sheet's cells, on several threads for a large part; the rest forms a small
 * element tree. read_root_child then hands each child of the root to its reader, with
 * WorksheetWalk carrying what one child leaves for later ones. Work that needs the finished sheet,
 * such as column spans, row heights, comments and drawings, follows the walk. The import context
 * is shared between sheets, so its per-sheet lists are cleared or rolled back here.
 */
#include "xlsx/worksheet_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/parallel_tasks.h"
#include "model/sheet.h"
#include "model/table.h"
#include "package/package.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_reader.h"
#include "xlsx/drawing/drawing_reader.h"
#include "xlsx/home_table_refs.h"
#include "xlsx/import_context.h"
#include "xlsx/kept_sheet_properties.h"
#include "xlsx/sheet_data_reader.h"
#include "xlsx/sheet_row_bands.h"
#include "xlsx/sheet_row_scan.h"
#include "xlsx/slicer/slicer_reader.h"
#include "xlsx/styles_reader.h"
#include "xlsx/worksheet_features.h"
#include "xlsx/worksheet_layout.h"

namespace xlsx {

namespace {

// Parts smaller than this are read on one thread: starting others would
// cost about what they save.
constexpr uint64_t kBandedPartBytes = uint64_t(4) << 20;

// The state of one walk over the root's children.
struct WorksheetWalk {
  // The references are borrowed from read_worksheet, whose locals outlive the walk.
  ImportContext& ctx;
  model::Sheet& sheet;
  const std::vector<Relationship>& relationships;
  const XmlElement& root;
  std::string_view sheet_name;
  // Set by "sheetPr" and passed on to the feature readers, so it counts for the elements that come
  // after that one.
  bool fit_to_page = false;
  // Gathered during the walk and stored in one go after it.
  std::vector<ColumnSpan> column_spans;
};

void read_sheet_properties(WorksheetWalk& walk, const XmlElement& element) {
  if (const XmlElement* tab = child(element, "tabColor"))
    walk.sheet.tab_color = read_color(*tab, walk.ctx.palette);
  const XmlElement* setup = child(element, "pageSetUpPr");
  // False as well when "pageSetUpPr" is absent.
  walk.fit_to_page = setup && attr_bool_or(*setup, "fitToPage", false);
  keep_sheet_properties(element, walk.ctx.sheet_kept_xml);
}

XlsxStatus read_root_child(WorksheetWalk& walk, const XmlElement& element) {
  const std::string& name = element.name;
  if (name == "sheetPr") {
    read_sheet_properties(walk, element);
  } else if (name == "sheetViews") {
    read_sheet_views(element, walk.sheet, walk.ctx.sheet_kept_xml);
  } else if (name == "sheetFormatPr") {
    read_sheet_format(element, walk.sheet);
  } else if (name == "cols") {
    read_cols(element, walk.ctx.xf_map, walk.sheet, walk.column_spans);
  } else if (name == "mergeCells") {
    read_merge_cells(element, walk.sheet);
  } else {
    // Names not matched above go to the feature reader, with the flag as it stands at this
    // element. Just a failure ends the walk; what a successful result holds is not looked at.
    WorksheetFeatureScope scope{walk.ctx,  walk.sheet,      walk.relationships,
                                walk.root, walk.sheet_name, walk.fit_to_page};
    if (auto handled = read_worksheet_feature(scope, element); !handled) return std::move(handled).error();
  }
  return {};
}

}  // namespace

XlsxResult<model::Sheet> read_worksheet(ImportContext& ctx, std::string_view part_name,
                                        std::string_view sheet_name) {
  // There are two ways to have no part: an error in opening it, and a success holding nothing,
  // which means the package lacks the part.
  auto part = open_part_stream(ctx.package, part_name, kMaxPartBytes, true);
  if (!part) return std::move(part).error();
  if (!*part) return XlsxError::invalid(fmt::format("missing part {}", part_name));
  auto relationships = read_relationships(ctx.package, part_name);
  if (!relationships) return std::move(relationships).error();

  model::Sheet sheet = model::sheet_new(std::string(sheet_name));
  SheetDataState state;
  XmlElement root;
  {
    PartStream& text = **part;
    // What the rows leave in the context, to be undone when the part turns
    // out damaged only once its rows have been read (it is then refused as
    // a whole, as if checked before) or is read again.
    const NoticeList notices_before = ctx.notices;
    // These lists are restored by cutting them back to their old sizes, so reading rows may append
    // to them but must not change earlier entries. The notices are copied whole instead.
    const size_t pending_before = ctx.pending_cells.size(), dynamic_before = ctx.sheet_dynamic_cells.size(),
                 value_metadata_before = ctx.sheet_value_metadata.size();
    // The part may run past the caps by what its cells earn: a sheet that
    // fills its rows is no bomb, however large.
    text.earn_with([&sheet] { return package::streamed_part_credit(sheet.cells.len()); });
    // Takes a row that arrives as a complete element, the slower form next to rows_to_cells below.
    auto to_cells = [&](XmlElement&& row) -> XlsxStatus {
      read_sheet_data(ctx, sheet, state, row);
      return {};
    };
    SheetRowScanner rows;
    // A large part's rows are read on several threads, a window at a time.
    std::optional<SheetRowBands> bands;
    const auto read_in_bands = [&](uint64_t size) {
      // Bands left from an earlier parse must go before a second one starts, even when the new
      // text is too small to need any.
      bands.reset();
      if (size >= kBandedPartBytes)
        bands.emplace(ctx, sheet, state, std::min(core::processors_available(), SheetRowBands::kMaxThreads));
    };
    auto rows_to_cells = [&](XmlTokenizer& tokens, const XmlToken& start,
                             XmlStreamBudget budget) -> XlsxResult<bool> {
      // False tells the parser that the scanner did not take this row, and nothing has been stored
      // for it. After a success the scanner holds the row and its cells until the next scan, so
      // they are stored before reading ahead.
      if (!rows.scan(tokens, start, budget)) return false;
      read_sheet_row(ctx, sheet, state, rows.row(), rows.cells());
      if (bands) bands->read_ahead(tokens, budget);
      return true;
    };
    XlsxResult<XmlElement> parsed = XmlElement{};
    // Text that needs conversion is first brought into memory whole; other text is parsed as it
    // arrives, with a size hint deciding about threads.
    if (text.needs_conversion()) {
      auto whole = text.read_whole();
      if (!whole) return std::move(whole).error();
      read_in_bands(whole->size());
      parsed = parse_xml_dom_reading(*whole, {"row"}, rows_to_cells, to_cells);
    } else {
      read_in_bands(text.size_hint());
      parsed = parse_xml_dom_streaming(text.arrived(), text, {"row"}, rows_to_cells, to_cells);
    }
    // Three outcomes: an error refuses the part, an empty result lets the parse stand, and a
    // returned text has to be parsed again from the start. The first and the last both undo what
    // the rows left in the context.
    auto verdict = text.finish();
    if (!verdict || *verdict) {
      ctx.notices = notices_before;
      ctx.pending_cells.resize(pending_before);
      ctx.sheet_dynamic_cells.resize(dynamic_before);
      ctx.sheet_value_metadata.resize(value_metadata_before);
    }
    if (!verdict) return std::move(verdict).error();
    if (*verdict) {
      // Without a fresh sheet and state, the second parse would add to the cells and counts of the
      // first. Both are assigned in place because the lambdas above hold references to them.
      sheet = model::sheet_new(std::string(sheet_name));
      state = SheetDataState{};
      read_in_bands((*verdict)->size());
      parsed = parse_xml_dom_reading(**verdict, {"row"}, rows_to_cells, to_cells);
    }
    if (parsed) {
      root = std::move(parsed).value();
    } else {
      // Damage is no error here: the sheet keeps its rows, but root stays empty, so the walk below
      // finds no children and no layout or features are read.
      push_notice(ctx.notices, fmt::format("sheet \"{}\" is damaged ({}); kept {} rows", sheet_name,
                                           parsed.error().text, state.rows_seen));
      ctx.unread_sheets.emplace_back(sheet_name);
    }
  }
  if (state.dropped != 0) {
    push_notice(ctx.notices,
                fmt::format("sheet \"{}\": {} cells or rows outside the 1,048,576 × 16,384 grid were dropped",
                            sheet_name, state.dropped));
  }
  // These describe a single sheet; entries of the one before must not be seen by the walk.
  ctx.x14_cf_ids.clear();
  ctx.x14_cf_unmodelled.clear();
  ctx.slicers.table_ids.clear();

  WorksheetWalk walk{.ctx = ctx,
                     .sheet = sheet,
                     .relationships = *relationships,
                     .root = root,
                     .sheet_name = sheet_name,
                     .column_spans = {}};
  for (const XmlElement& element : root.children) {
    if (auto st = read_root_child(walk, element); !st) return std::move(st).error();
  }
  // Waits for the whole walk so that a later span can replace an earlier one, even from another
  // "cols" element.
  store_column_spans(walk.column_spans, sheet.cols.mut());
  shorten_home_table_references(sheet);
  // Rows were read before "sheetFormatPr" was applied; judge their heights
  // against the sheet's own default now.
  settle_row_heights(sheet);
  if (auto st = read_worksheet_comments(ctx, *relationships, sheet); !st) return std::move(st).error();
  // Emptied just before the drawings are read, so that nothing of the previous sheet is taken for
  // this one's.
  ctx.sheet_drawings.clear();
  ctx.slicers.frames.clear();
  if (auto st = read_sheet_drawings(ctx, *relationships, sheet); !st) return std::move(st).error();
  if (auto st = read_sheet_table_slicers(ctx, root, *relationships, sheet); !st) return std::move(st).error();
  return sheet;
}

}  // namespace xlsx

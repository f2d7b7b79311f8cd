#pragma once

// Sheet: one worksheet: its name, cells, row and column settings, view
// settings, print settings and every object placed on it.
//
// Sheets are shared between copies of a workbook and copied on their first
// write. A copy shares the cell bands, the row and column maps, the cell
// pictures, the spill maps and each kind of object until it writes them, so
// copying a sheet costs little even when it holds a lot.
//
// The objects' records are only declared here: a source that works on cells
// never parses them, and one that touches an object includes its header.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/cell_ref.h"
#include "core/value.h"
#include "model/cell.h"
#include "model/cell_store.h"
#include "model/color.h"
#include "model/cow.h"
#include "model/cow_container.h"
#include "model/line_map.h"
#include "model/passthrough.h"
#include "model/print_settings.h"

namespace model {

struct AutoFilter;
struct Chart;
struct Comment;
struct CondFormat;
struct EditRange;
struct Hyperlink;
struct Image;
struct PivotTable;
struct Shape;
struct SheetProtection;
struct Slicer;
struct Sparkline;
struct Table;
struct Validation;

enum class Visibility : uint8_t { Visible, Hidden, VeryHidden };
enum class SheetView : uint8_t { Normal, PageLayout, PageBreakPreview };

inline constexpr float kDefaultColWidth = 64.0f;
inline constexpr float kDefaultRowHeight = 20.0f;

using CellPictureMap = std::map<core::CellRef, CellPicturePtr>;
// Cell -> the value a spill placed there (anchors excluded).
using SpilledValues = std::map<core::CellRef, core::Value>;
// Anchor cell -> the area its spill covers (anchor included).
using SpillAnchors = std::map<core::CellRef, core::RangeRef>;

// Sizes are screen pixels at 100% zoom (96 to the inch; one unit is 0.75 pt).
struct Sheet {
  std::string name;
  CellStore cells;
  Cow<CellPictureMap> cell_pictures = Cow<CellPictureMap>::make();
  Cow<LineMap> cols = Cow<LineMap>::make();
  Cow<LineMap> rows = Cow<LineMap>::make();
  float default_col_width = kDefaultColWidth;
  float default_row_height = kDefaultRowHeight;
  std::vector<core::RangeRef> merges;
  std::optional<std::pair<uint32_t, uint32_t>> freeze;  // frozen rows, frozen columns
  std::optional<Color> tab_color;
  Visibility visibility = Visibility::Visible;
  bool show_gridlines = true;
  bool show_headings = true;
  bool show_formulas = false;
  bool show_zeros = true;
  bool right_to_left = false;
  uint16_t zoom = 100;  // percent
  CowContainer<std::vector<CondFormat>> cond_formats;
  CowContainer<std::vector<Validation>> validations;
  CowContainer<std::vector<Table>> tables;
  CowOptional<AutoFilter> autofilter;
  CowContainer<std::map<core::CellRef, Comment>> comments;
  CowContainer<std::map<core::CellRef, Hyperlink>> hyperlinks;
  CowContainer<std::vector<Chart>> charts;
  CowContainer<std::vector<Image>> images;
  CowContainer<std::vector<Shape>> shapes;
  CowContainer<std::vector<Sparkline>> sparklines;
  CowContainer<std::vector<Slicer>> slicers;
  CowContainer<std::vector<PivotTable>> pivots;
  CowOptional<SheetProtection> protection;  // none: not protected
  CowContainer<std::vector<EditRange>> edit_ranges;
  PrintSettings print;
  core::CellRef view_active;
  core::CellRef view_top_left;
  SheetView view = SheetView::Normal;

  // ---- Runtime only: never stored in documents ----
  // Written by recalculation; read by the value lookup and the used range.
  Cow<SpilledValues> spilled_values = Cow<SpilledValues>::make();
  Cow<SpillAnchors> spill_anchors = Cow<SpillAnchors>::make();
  // The XLSX reader's kept worksheet content, carried unchanged.
  PassthroughPtr passthrough;
  // The row and column insertions and deletions made since the sheet was
  // read, in order, for the content kept unread (drawings, charts, pivots).
  std::vector<KeptLineChange> kept_line_changes;
};

// A sheet with the given name (not checked: validate names first) and every
// other field at its default.
Sheet sheet_new(std::string name);

}  // namespace model

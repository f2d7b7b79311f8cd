#pragma once

// What the grid keeps between frames for the window: scroll positions per
// document and sheet, the last frame's geometry, the pending cell entry, the
// pointer drag, the wheel zoom and the view cache.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "chart/primitive.h"
#include "core/result.h"
#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/undo.h"
#include "numfmt/formula_bar_cache.h"
#include "toolkit/events.h"
#include "toolkit/id.h"
#include "toolkit/input_state.h"
#include "ui/chartview/chart_text_boxes.h"
#include "ui/grid/completion_names.h"
#include "ui/grid/editor_text.h"
#include "ui/grid/headers.h"
#include "ui/grid/popup_state.h"
#include "ui/grid/selection.h"
#include "ui/grid/selection_slide.h"
#include "ui/grid/shape_drag.h"
#include "ui/grid/view_cache.h"
#include "ui/grid/viewport.h"
#include "ui/paper_view/page_view_state.h"

namespace tk {
class Ui;
struct Response;
}  // namespace tk

namespace ui::grid {

struct ScrollKey {
  uint64_t document = 0;
  size_t sheet = 0;
  friend bool operator==(const ScrollKey&, const ScrollKey&) = default;
};
struct ScrollKeyHash {
  size_t operator()(const ScrollKey& k) const noexcept {
    return std::hash<uint64_t>{}(k.document * 1000003u ^ k.sheet);
  }
};

struct WheelZoomState {
  uint64_t document = 0;
  size_t sheet = 0;
  double last_event_time = 0;
  float notches = 0;
  std::optional<uint16_t> target;
  uint16_t base_zoom = 100;
  // The gesture's "view.zoom" commands fold into one undo entry; a new
  // gesture (a pause of the wheel, another sheet) starts a new run.
  std::optional<engine::LiveUndoRun> undo_run;
};

// What the window lends the grid for a frame.
struct GridHost {
  engine::Engine& engine;
  bool animations = false;
  bool autocomplete = true;
  bool spanish = false;
  // Input or screenshots of the control channel are waiting: no animation.
  bool scripted = false;
  std::optional<std::pair<std::string, std::string>>* message_box = nullptr;  // (title, text)
  std::optional<std::pair<std::string, double>>* toast = nullptr;             // (text, ms since 1970)
  bool* formula_bar_expanded = nullptr;  // the interface setting the Expand button flips
  // A dialog or panel over the grid has the keyboard: the grid takes no keys.
  bool modal = false;
  // Every worksheet function name, for the editor's completion list.
  std::function<const std::vector<std::string>&()> function_names;
  // Where the commands of object gestures go; absent, the engine runs them.
  std::function<core::Result<nlohmann::json>(std::string_view, const nlohmann::json&)> dispatch;
  // The interface's keyboard map: offered every pressed key before the
  // grid's own keys; true when it took the key.
  std::function<bool(const tk::KeyEvent&, const GridViewport&, const model::Sheet&)> chord_key;
  // The Ctrl shortcuts: offered a pressed key with Ctrl held that neither the
  // keyboard map nor the grid took.
  std::function<void(const tk::KeyEvent&)> shortcut_key;
  // Runs a context menu's item: clipboard, dialog and command ids alike.
  std::function<void(const std::string&)> menu_command;
  // The Page Layout view's step around the pages (rulers, margin drags,
  // header and footer editing); true when it took the frame's pointer.
  std::function<bool(tk::Ui&, const tk::Response&, const GridViewport&)> page_layout_view;
  // The toolkit's paste event with the clipboard's text (empty when it gave
  // none); copy and cut go through `menu_command`.
  std::function<void(const std::string&)> paste;
};

// Runs a command of an object gesture through the host's dispatcher, the
// failure kept typed or as its display text.
engine::CommandResult grid_command(GridHost& host, std::string_view id, const nlohmann::json& params);
core::Result<nlohmann::json> grid_dispatch(GridHost& host, std::string_view id, const nlohmann::json& params);

struct GridState {
  // The grid's toolkit id in the last frame: holding the focus with no cell
  // being edited, the grid leaves key tips and shortcuts to the interface.
  tk::Id widget_id;
  std::unordered_map<ScrollKey, ScrollOffset, ScrollKeyHash> scroll_offsets;
  std::optional<Rect> grid_rect;
  std::optional<Rect> cell_area;
  std::optional<GridViewport> viewport;
  bool scroll_into_view = false;
  uint8_t scroll_mode = 0;  // 1: the corner of an extending move
  float marquee_phase = 0;
  SlideState slide;
  // The pending cell entry; its mode is kept by the engine (publish_entry_mode).
  std::optional<CellEdit> edit;
  GridDrag drag;
  // The chart, picture, shape or slicer of the active sheet that is selected.
  std::optional<uint32_t> selected_object;
  // The document and sheet the objects selected lie on: when another is
  // shown, nothing is selected (ids repeat from one workbook to another).
  // None before the first frame, whose sheet a selection made then is on.
  std::optional<std::pair<uint64_t, size_t>> objects_shown;
  // A title of the selected chart selected on its own (typing replaces its
  // text); it lapses when another object is selected.
  struct ChartPartSelection {
    uint32_t chart = 0;
    chart::ChartTextPart part = chart::ChartTextPart::None;
  };
  std::optional<ChartPartSelection> selected_chart_part;
  // Where the last frame drew the charts' titles.
  std::vector<chartview::ChartTextBox> chart_texts;
  std::optional<ObjectDrag> object_drag;
  // The pen stroke being drawn, in sheet units from the sheet's top-left.
  std::vector<Vec2> ink_points;
  // The side task pane a double click on a chart or shape asks for.
  std::optional<std::string> task_pane;
  PopupState popups;
  // The text of a shape, or of a chart's title, edited in place.
  struct TextBoxEdit {
    std::string text;
    std::string starting_text;
    uint64_t document = 0;
    size_t sheet = 0;
    std::optional<Rect> editor_rect;  // where the editor was drawn last frame
    uint32_t object = 0;              // the shape, or the chart
    bool focus_request = false;
    bool caret_at_end = false;  // begun by typing: what follows goes after it
    // None: the shape's text; else this title of the chart.
    chart::ChartTextPart part = chart::ChartTextPart::None;
  };
  std::optional<TextBoxEdit> text_box_edit;
  // The arrows of the last trace command (an array), until they are removed.
  std::shared_ptr<const nlohmann::json> trace_arrows;
  // Circle Invalid Data's circles on one sheet of one document; the cells are
  // found again whenever the document changes, so a mended entry loses its
  // circle and a new invalid one gains it.
  struct InvalidCircles {
    uint64_t document = 0, version = 0;
    size_t sheet = 0;
    std::vector<core::CellRef> cells;
  };
  std::optional<InvalidCircles> invalid_circles;
  // The page-break preview's pages, per document version and sheet.
  struct PageListKey {
    uint64_t document = 0, version = 0;
    size_t sheet = 0;
  };
  struct PageListCache {
    std::optional<PageListKey> key;
    std::vector<std::pair<core::RangeRef, uint32_t>> pages;
  };
  PageListCache page_list;
  // The function names the editor completes (the Spanish list is kept).
  CompletionNames completion_names;
  // The header-border drag's resize commands fold into one undo entry.
  std::optional<engine::LiveUndoRun> resize_undo;
  // The size hint that drag last put in the toast: a fit that changes the
  // size takes it down, since it no longer tells the line's size.
  std::string size_hint;
  std::optional<FreezeDrag> freeze_drag;
  // The last click on a cell and when, for telling a double click; a key
  // typed since forgets it.
  struct CellClick {
    core::CellRef cell;
    tk::PointerMoment time;
    // The active cell the click leaves. A press on the selection's border
    // selects the pressed cell only when it is released without a drag,
    // which a late frame reads with the next press: until then the active
    // cell is still `active_before`.
    core::CellRef active{};
    core::CellRef active_before{};
  };
  std::optional<CellClick> last_click;
  // A press on a cell's hyperlink, followed when it is released soon.
  std::optional<CellClick> link_press;
  std::optional<WheelZoomState> wheel_zoom;
  std::optional<Rect> hscrollbar_rect;
  ViewCache view_cache;
  double grid_ms = 0;
  CellPaintStats last_paint;
  // The name box: the text being typed while it has the focus, and what it
  // showed for the last (document, version, selection, selecting).
  std::optional<std::string> name_box_edit;
  struct NameBoxMemo {
    uint64_t document = 0, version = 0;
    engine::Selection selection;
    bool selecting = false;
    std::string text;
  };
  std::optional<NameBoxMemo> name_box_memo;
  numfmt::FormulaBarCache formula_bar_cache;
  // The Page Layout view's page layout, margin drag and header or footer edit.
  PageViewState page_view;
};

// The stored offset of the active sheet, or where it opens.
// Whether the objects selected lie on another document or sheet than the
// one shown: their ids may name different objects of the one shown.
bool objects_of_another_sheet(const GridState& gs, const engine::Engine& engine);
// Drops such a selection, before any key, button or paint reads it.
void forget_objects_of_another_sheet(GridState& gs, const engine::Engine& engine);

ScrollOffset sheet_scroll_offset(const GridState& gs, const engine::Engine& engine);
// The stored entry, inserted with the default first; none without a document.
ScrollOffset* sheet_scroll_offset_mut(GridState& gs, const engine::Engine& engine);
// The top-left cells of the active document's sheets in the normal view, for saving.
std::vector<engine::SheetView> scroll_positions_to_store(const GridState& gs, const engine::Engine& engine);
// Writes those top-left cells into the active document, so that a save or an
// export reopens where the user left each sheet; a clean document stays clean.
void store_scroll_positions(const GridState& gs, engine::Engine& engine);

}  // namespace ui::grid

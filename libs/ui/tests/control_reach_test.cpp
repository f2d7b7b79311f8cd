// Every way a person has to start something in the window starts something
// they can see: each ribbon control and the entries of its menus and
// galleries, each context-menu entry, each key tip, each Search Commands
// result and each Ctrl or function-key chord. The window is drawn whole,
// headless, and driven with pointer and key events; what an action left
// (a dialog, a pane, a menu, a message, a changed workbook or interface, a
// changed picture) is compared with the same window left alone, and what it
// shows is read for words of a program rather than of a person.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "desktop/file_pick.h"
#include "dialog_catalogue_ids.h"
#include "docjson/workbook_text.h"
#include "engine/catalogue.h"
#include "engine/command_lookup.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "model/sheet_cells.h"
#include "numfmt/cell_display.h"
#include "sysfonts/system_fonts.h"
#include "ui/backstage/backstage.h"
#include "ui/command_routing.h"
#include "ui/command_runner.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog.h"
#include "ui/frame_passes.h"
#include "ui/grid/grid_state.h"
#include "ui/interface_commands.h"
#include "ui/keymap/key_to_command.h"
#include "ui/keymap/shortcut_table.h"
#include "ui/keytips/keytip_table.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/shown_error.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// A picker the person has not answered yet.
class UnansweredPick final : public desktop::FilePick {
 public:
  std::optional<desktop::PickAnswer> poll() override { return std::nullopt; }
};

constexpr float kReachWidth = 2600;
constexpr float kReachHeight = 900;
// Where the pointer rests after an action: over the grid, away from any
// control, so no hover or tooltip tells an action from none.
constexpr tk::Vec2 kRestingPoint{1300, 700};

// The whole window over a small workbook: a header row and numbers below.
struct ReachWindow {
  GuiState state = new_ui_state(engine::engine_new(), {});
  tk::Context ctx{testing::interface_test_fonts()};
  double clock = 0;
  tk::FullOutput out;
  std::vector<std::string> sent;
  int host_calls = 0;

  ReachWindow() {
    sysfonts::build_font_list_now_for_testing({});
    state.install_fonts = [](bool, const std::vector<std::string>&) {
      return testing::interface_test_fonts();
    };
    state.ui.animations = false;
    state.host.open_file_picker = [this] {
      ++host_calls;
      return std::make_unique<UnansweredPick>();
    };
    state.host.save_as_picker = [this](const std::string&) {
      ++host_calls;
      return std::make_unique<UnansweredPick>();
    };
    state.host.picture_picker = [this] {
      ++host_calls;
      return std::make_unique<UnansweredPick>();
    };
    state.host.save_bytes = [this](const std::string&, std::vector<uint8_t>) { ++host_calls; };
    state.host.open_link = [this](const std::string&) { ++host_calls; };
    engine::create_blank_document(state.engine);
    const char* cells[][2] = {{"A1", "Name"},  {"B1", "Sales"}, {"A2", "North"}, {"B2", "12"},
                              {"A3", "South"}, {"B3", "30"},    {"A4", "East"},  {"B4", "7"}};
    for (const auto& [cell, input] : cells)
      EXPECT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", cell}, {"input", input}}));
    // A note, and a rule that B4 breaks, for the note and validation
    // controls; a total whose arrows are drawn, and an edit taken back, so
    // that Remove Arrows and Redo have something to do.
    EXPECT_TRUE(
        engine::engine_execute_text(state.engine, "review.newNote", {{"cell", "C3"}, {"text", "Check"}}));
    EXPECT_TRUE(engine::engine_execute_text(
        state.engine, "data.validation",
        {{"range", "B2:B4"}, {"type", "whole"}, {"operator", "greaterOrEqual"}, {"formula1", "10"}}));
    EXPECT_TRUE(
        engine::engine_execute_text(state.engine, "cell.set", {{"cell", "B5"}, {"input", "=SUM(B2:B4)"}}));
    EXPECT_TRUE(engine::engine_execute_text(state.engine, "selection.set", {{"range", "B5"}}));
    EXPECT_TRUE(execute_gui_command(state, "formulas.tracePrecedents", Json::object()));
    EXPECT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", "D1"}, {"input", "x"}}));
    EXPECT_TRUE(engine::engine_execute_text(state.engine, "edit.undo", Json::object()));
    EXPECT_TRUE(engine::engine_execute_text(state.engine, "selection.set", {{"range", "B2"}}));
    state.command_observer = [this](std::string_view id, const Json&) { sent.emplace_back(id); };
    ctx.set_recording_drawn_texts(true);
    ctx.set_accessibility_enabled(true);
    for (int i = 0; i < 4; ++i) frame();
  }
  ReachWindow(const ReachWindow&) = delete;
  ReachWindow& operator=(const ReachWindow&) = delete;

  void frame(std::vector<tk::Event> events = {}) {
    before_frame(state, ctx, {});
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {kReachWidth, kReachHeight}};
    in.time = clock += 0.6;  // apart enough that two clicks never make a double click
    in.events = std::move(events);
    ctx.begin_frame(std::move(in));
    update_frame(state, ctx);
    out = ctx.end_frame();
  }
  // An action's input and the frames that show what it did.
  void act(std::vector<tk::Event> events) {
    frame(std::move(events));
    frame();
    frame();
  }
  void rest() {
    frame({tk::PointerMovedEvent{kRestingPoint}});
    frame();
  }
};

std::vector<tk::Event> click_at(tk::Vec2 p, tk::PointerButton button = tk::PointerButton::Primary) {
  return {tk::PointerMovedEvent{p}, tk::PointerButtonEvent{p, button, true, {}},
          tk::PointerButtonEvent{p, button, false, {}}};
}

tk::Event key_down(tk::Key key) { return tk::KeyEvent{key, std::nullopt, true, false, {}}; }
tk::Event key_up(tk::Key key) { return tk::KeyEvent{key, std::nullopt, false, false, {}}; }

std::optional<tk::Key> key_of_char(char c) {
  if (c >= 'A' && c <= 'Z') return tk::Key(int(tk::Key::A) + (c - 'A'));
  if (c >= '0' && c <= '9') return tk::Key(int(tk::Key::Num0) + (c - '0'));
  return std::nullopt;
}

// F10, then the keys one frame each.
std::vector<std::vector<tk::Event>> keytip_typing(std::string_view keys) {
  std::vector<std::vector<tk::Event>> steps{{key_down(tk::Key::F10), key_up(tk::Key::F10)}};
  for (char c : keys) steps.push_back({key_down(*key_of_char(c)), key_up(*key_of_char(c))});
  return steps;
}

// What a person can tell about the window, short of its picture.
Json visible_state(const ReachWindow& w) {
  const GuiState& s = w.state;
  Json j;
  j["dialog"] = s.dialog ? Json(s.dialog->id) : Json();
  j["pane"] = s.task_pane ? Json(*s.task_pane) : Json();
  j["fileScreen"] = s.backstage ? Json(backstage_page_name(s.backstage->page)) : Json();
  j["message"] = s.message_box ? Json(s.message_box->second) : Json();
  j["toast"] = s.toast ? Json(s.toast->first) : Json();
  j["notice"] = s.notice ? Json(s.notice->text) : Json();
  j["menu"] = w.ctx.any_popup_open();
  j["tab"] = s.ui.ribbon_tab;
  j["collapsed"] = s.ui.ribbon_collapsed;
  j["dark"] = s.ui.dark;
  j["language"] = desktop::language_code(s.ui.language);
  j["host"] = w.host_calls;
  j["pick"] = s.pending_pick.has_value();
  j["documents"] = s.engine.documents.size();
  j["editing"] = s.grid.edit.has_value();
  j["renaming"] = s.renaming_sheet.has_value();
  j["painter"] = s.engine.format_painter.has_value();
  j["clipboard"] = s.engine.clipboard.has_value();
  j["arrows"] = s.trace_arrows.has_value();
  j["headerEditor"] = s.header_editor_requested;
  j["ink"] = s.engine.ink_tool;
  if (const engine::Document* doc = engine::active_document_or_null(s.engine)) {
    j["version"] = doc->version;
    j["sheet"] = doc->workbook->active_sheet;
    j["active"] = {doc->selection.active.row, doc->selection.active.col};
    Json ranges = Json::array();
    for (const core::RangeRef& r : doc->selection.ranges)
      ranges.push_back({r.start.row, r.start.col, r.end.row, r.end.col});
    j["ranges"] = ranges;
    j["undo"] = doc->undo.size();
    // What the workbook holds, to tell an edit from an undo entry alone.
    core::Result<std::string> content = docjson::workbook_document(*doc->workbook);
    j["content"] = content ? std::hash<std::string>{}(*content) : 0;
  }
  return j;
}

// Words of a program rather than of a person: a name in backticks (a
// command id, a parameter), an offer to pass a parameter, JSON's true and
// null, a whole number written with ".0".
std::optional<std::string> program_wording(std::string_view t) {
  auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (t.find('`') != std::string_view::npos) return "a backtick";
  for (std::string_view word : {"pass", "true", "null"})
    for (size_t at = t.find(word); at != std::string_view::npos; at = t.find(word, at + 1))
      if ((at == 0 || !letter(t[at - 1])) && (at + word.size() >= t.size() || !letter(t[at + word.size()])))
        return "\"" + std::string(word) + "\"";
  for (size_t at = t.find(".0"); at != std::string_view::npos; at = t.find(".0", at + 1))
    if (at > 0 && digit(t[at - 1]) && (at + 2 >= t.size() || !digit(t[at + 2]))) return "a number with .0";
  return std::nullopt;
}

// Texts the window is given to show as they stand, words and all: a rule's
// label, the licences' names and versions, and what a report dialog shows
// of a command that failed at its opening.
bool given_text(const ReachWindow& w, std::string_view text) {
  static constexpr std::string_view kGiven[] = {"Format values where this formula is true:"};
  if (std::find(std::begin(kGiven), std::end(kGiven), text) != std::end(kGiven)) return true;
  if (text.find("Apache License, Version 2.0") != std::string_view::npos) return true;
  return text == "null" && w.state.dialog &&
         (w.state.dialog->id == "evaluateFormula" || w.state.dialog->id == "statistics" ||
          w.state.dialog->id == "accessibility" || w.state.dialog->id == "errorChecking");
}

// What the cells of the active sheet show: their number formats decide
// (a "0.0" shows 12 as "12.0").
std::set<std::string> cell_texts(const ReachWindow& w) {
  std::set<std::string> texts;
  const engine::Document* doc = engine::active_document_or_null(w.state.engine);
  if (!doc) return texts;
  const model::Workbook& book = *doc->workbook;
  const model::Sheet& sheet = *book.sheets[book.active_sheet];
  if (const std::optional<core::RangeRef> used = model::used_range(sheet))
    for (uint32_t r = used->start.row; r <= used->end.row && r < used->start.row + 200; ++r)
      for (uint32_t c = used->start.col; c <= used->end.col && c < used->start.col + 50; ++c)
        texts.insert(numfmt::cell_text(book, sheet, r, c));
  return texts;
}

// The drawn texts that read as a program's.
std::set<std::string> program_texts(const ReachWindow& w) {
  std::set<std::string> found;
  const std::set<std::string> cells = cell_texts(w);
  for (const painter::DrawnText& t : w.ctx.drawn_texts())
    if (!given_text(w, t.text) && !cells.count(t.text))
      if (std::optional<std::string> why = program_wording(t.text)) found.insert(t.text + " (" + *why + ")");
  return found;
}

// The texts of the window's picture, with where they stand.
std::multiset<std::string> picture_texts(const ReachWindow& w) {
  std::multiset<std::string> texts;
  for (const painter::DrawnText& t : w.ctx.drawn_texts())
    texts.insert(t.visible + "@" + std::to_string(int(t.rect.min.x)) + "," +
                 std::to_string(int(t.rect.min.y)));
  return texts;
}

size_t mesh_hash(const tk::FullOutput& out) {
  size_t h = out.meshes.size();
  auto mix = [&](float v) { h = h * 1000003u ^ std::hash<float>{}(v); };
  for (const painter::ClippedMesh& clipped : out.meshes) {
    const painter::Mesh* mesh = clipped.mesh();
    if (!mesh) continue;
    for (const painter::MeshVertex& v : mesh->vertices) {
      mix(v.pos.x);
      mix(v.pos.y);
      h = h * 31u ^
          (uint32_t(v.color.r) << 24 | uint32_t(v.color.g) << 16 | uint32_t(v.color.b) << 8 | v.color.a);
    }
  }
  return h;
}

struct Seen {
  Json state;
  std::multiset<std::string> texts;
  size_t picture = 0;
  std::vector<std::string> sent;
  std::set<std::string> program_words;
};

Seen seen(ReachWindow& w) {
  w.rest();
  return {visible_state(w), picture_texts(w), mesh_hash(w.out), w.sent, program_texts(w)};
}

// What changed from `before` to `after`, as a person would name it; empty
// when nothing did, "undo entry" when all that changed is an entry in the
// undo list (and the count that goes with it), the workbook as it was.
std::string change(const Seen& before, const Seen& after) {
  std::string out;
  bool undone_only = true;
  for (const auto& [key, value] : after.state.items()) {
    if (before.state.value(key, Json()) == value) continue;
    out += (out.empty() ? "" : ", ") + key + "=" + value.dump();
    if (key != "undo" && key != "version") undone_only = false;
  }
  if (out.empty() && before.texts != after.texts) out = "picture texts";
  if (out.empty() && before.picture != after.picture) out = "picture";
  if (undone_only && before.state.value("undo", Json()) != after.state.value("undo", Json()) &&
      before.texts == after.texts && before.picture == after.picture)
    return "undo entry";
  return out;
}

// A failure shown in a message box, as opposed to a result. Messages a
// command gives on a blank selection for a reason of its own are results.
bool message_is_failure(const Seen& after) {
  const Json& m = after.state["message"];
  if (!m.is_string()) return false;
  const std::string& text = m.get_ref<const std::string&>();
  return text == kNotGathered || text.find("not part of this program") != std::string::npos ||
         text.find("available in this build") != std::string::npos;
}

// Judges what an action named `name` did, from `base` to `after`.
void judge(const Seen& base, const Seen& after, const std::string& name, std::vector<std::string>& findings) {
  const std::string what = change(base, after);
  if (what.empty())
    findings.push_back(name + ": nothing happens");
  else if (what == "undo entry")
    findings.push_back(name + ": makes an undo entry and changes nothing");
  else if (message_is_failure(after))
    findings.push_back(name + ": " + after.state["message"].get<std::string>());
  for (const std::string& text : after.program_words)
    if (!base.program_words.count(text)) findings.push_back(name + ": shows " + text);
}

// One control to reach: the steps that lead to it and the point it takes.
struct Reach {
  std::string name;
  std::vector<std::vector<tk::Event>> lead;
};

using Setup = std::function<void(ReachWindow&)>;
using Steps = std::vector<std::vector<tk::Event>>;

// A fresh window, set up, then given `steps` one action at a time.
std::unique_ptr<ReachWindow> replay(const Steps& steps, const Setup& setup = {}) {
  auto w = std::make_unique<ReachWindow>();
  if (::testing::Test::HasFatalFailure()) return w;
  if (setup) {
    setup(*w);
    w->frame();
  }
  for (const std::vector<tk::Event>& step : steps) w->act(step);
  return w;
}

// What a control is called: the accessible name over its middle, else the
// text drawn inside it, else where it is.
std::string control_name(const ReachWindow& w, painter::Rect rect) {
  const tk::Vec2 at = rect.center();
  const tk::AccessNode* best = nullptr;
  for (const tk::AccessNode& n : w.out.platform.access_nodes)
    if (!n.name.empty() && n.rect.contains(at) &&
        (!best || n.rect.width() * n.rect.height() < best->rect.width() * best->rect.height()))
      best = &n;
  if (best) return best->name;
  std::string text;
  for (const painter::DrawnText& t : w.ctx.drawn_texts())
    if (!t.visible.empty() && rect.contains(t.rect.center())) text += (text.empty() ? "" : " ") + t.visible;
  if (!text.empty()) return text;
  return "control at " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y));
}

struct Control {
  painter::Rect rect;
  std::string name;
  tk::PointerButton button = tk::PointerButton::Primary;
};

// A menu of the window is open: a toolkit pop-up or the grid's own.
bool menu_open(const ReachWindow& w) {
  return w.ctx.any_popup_open() || w.state.grid.popups.menu.has_value();
}

// The enabled controls that take a click: on the layers above the window's
// (menus, galleries) for `on_menus`, else on the window's own layer within
// `area`.
std::vector<Control> controls(const ReachWindow& w, painter::Rect area, bool on_menus) {
  std::vector<Control> found;
  std::set<std::pair<int, int>> centres;
  for (const tk::WidgetRect& widget : w.ctx.frame_widgets()) {
    // Scroll bars, sliders and text fields take drags: they show what they
    // hold rather than start anything.
    if (!widget.sense.click || widget.sense.drag || !widget.enabled) continue;
    // A row the edge of its list cuts to a sliver is scrolled to first.
    if (widget.rect.width() < 6 || widget.rect.height() < 6) continue;
    const bool on_window = widget.layer.order == tk::Order::Background;
    if (on_menus ? on_window : !on_window || !area.contains(widget.rect.center())) continue;
    const tk::Vec2 c = widget.rect.center();
    if (!centres.insert({int(c.x), int(c.y)}).second) continue;
    found.push_back({widget.rect, control_name(w, widget.rect)});
  }
  return found;
}

struct Crawl {
  Setup setup;
  std::vector<std::string> findings;
  size_t reached = 0;

  // Clicks `control` after `lead` and judges what it did against `base`,
  // then does the same for each entry of a menu or gallery it opened that
  // `known` (the entries of the menu it sits in) does not hold.
  void click(const Steps& lead, const std::string& path, const Control& control, const Seen& base,
             const std::vector<Control>& known, int depth) {
    std::unique_ptr<ReachWindow> w = replay(lead, setup);
    w->act(click_at(control.rect.center(), control.button));
    std::vector<Control> entries;
    if (menu_open(*w)) entries = controls(*w, {}, true);
    const Seen after = seen(*w);
    ++reached;
    const std::string name = path + control.name;
    judge(base, after, name, findings);
    if (depth >= 3) return;
    std::vector<Control> fresh;
    for (const Control& e : entries)
      if (std::none_of(known.begin(), known.end(), [&](const Control& k) { return k.rect == e.rect; }))
        fresh.push_back(e);
    if (fresh.empty()) return;
    Steps deeper = lead;
    deeper.push_back(click_at(control.rect.center(), control.button));
    // An entry is judged against its menu closed with Escape, so that an
    // entry that only closes its menu is seen to do nothing.
    std::unique_ptr<ReachWindow> opened = replay(deeper, setup);
    opened->act({key_down(tk::Key::Escape), key_up(tk::Key::Escape)});
    const Seen menu = seen(*opened);
    for (const Control& e : fresh) click(deeper, name + " > ", e, menu, entries, depth + 1);
  }
};

// The steps that show ribbon tab `tab`: a click on its name in the strip.
Steps show_tab(std::string_view tab) {
  ReachWindow w;
  for (const painter::DrawnText& t : w.ctx.drawn_texts())
    if (t.visible == tab && t.rect.min.y > kTitleBarHeight &&
        t.rect.max.y < kTitleBarHeight + kRibbonStripHeight + 8)
      return {click_at(t.rect.center())};
  ADD_FAILURE() << "no tab " << tab;
  return {};
}

void crawl_area(Crawl& crawl, const Steps& lead, std::string_view where, painter::Rect area) {
  std::unique_ptr<ReachWindow> w = replay(lead, crawl.setup);
  const std::vector<Control> found = controls(*w, area, false);
  EXPECT_FALSE(found.empty()) << where;
  const Seen base = seen(*w);
  for (const Control& c : found) crawl.click(lead, std::string(where) + ": ", c, base, {}, 0);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// What the check finds and this program leaves as it is, by where it looks.
// They act on what the sample lacks or choose what is already chosen (an
// edit to commit or cancel, a sheet after the last, a second window, the
// current theme, window, language, sheet, page, style, chart type or
// element, a table without duplicates; formats, merges, hidden lines,
// rules, filters, notes and formulas to clear, undo, recalculate or unhide
// on a blank sheet; the title bar's Comments behind the File screen): a
// command that leaves the workbook as it was is no edit, so nothing shows; or
// need a choice no dialog asks for (Data Table, Advanced Filter: a person
// reads that in a sentence). Select All Sheets and
// Add-ins have nothing behind them, nor has Scenario Manager a dialog. The
// key tips without a badge of their own lead through no control that shows
// one: the File screen's, the contextual tabs' without a chart, rows whose
// control this ribbon lacks (Consolidate, Themes' colours, Queries, Window's
// Hide), and controls whose tab draws no badge for them (the trace buttons,
// Watch Window, Previous Comment). Search Commands offers no command that
// answers a program or that the window has no way to ask for. Any entry
// that starts doing nothing, or stops, fails the check, and one that starts
// working must leave this list; no text a person sees may read as a
// program's.
const std::map<std::string, std::vector<std::string>, std::less<>> kLeftAsFound = {
    {"bars",
     {"Formula bar: Cancel: nothing happens", "Formula bar: Enter: nothing happens",
      "Status bar: control at 2301,884: nothing happens", "Status bar: Next sheet: nothing happens",
      "Status bar: All sheets > Sheet2: nothing happens"}},
    {"context menus",
     {"Column header menu > Unhide: nothing happens", "Row header menu > AutoFit Row Height: nothing happens",
      "Row header menu > Unhide: nothing happens", "Sheet tab menu > Tab Color: nothing happens",
      "Sheet tab menu > Select All Sheets: nothing happens"}},
    {"file screen",
     {"File screen home: More commands > Calculate Now: nothing happens",
      "File screen home: Comments: nothing happens",
      "File screen home: Home: nothing happens",
      "File screen new: More commands > Calculate Now: nothing happens",
      "File screen new: Comments: nothing happens",
      "File screen new: New: nothing happens",
      "File screen open: More commands > Calculate Now: nothing happens",
      "File screen open: Comments: nothing happens",
      "File screen open: Open: nothing happens",
      "File screen info: More commands > Calculate Now: nothing happens",
      "File screen info: Comments: nothing happens",
      "File screen info: Info: nothing happens",
      "File screen saveAs: More commands > Calculate Now: nothing happens",
      "File screen saveAs: Comments: nothing happens",
      "File screen saveAs: Save: nothing happens",
      "File screen saveAs: Save As: nothing happens",
      "File screen saveAs: Doded Workbook (*.xlsx) > Doded Workbook (*.xlsx): nothing happens",
      "File screen print: More commands > Calculate Now: nothing happens",
      "File screen print: Comments: nothing happens",
      "File screen print: Print: nothing happens",
      "File screen print: Print Active Sheets > Print Active Sheets: nothing happens",
      "File screen print: Page Setup Scaling > Page Setup\xE2\x80\xA6: nothing happens",
      "File screen export: More commands > Calculate Now: nothing happens",
      "File screen export: Comments: nothing happens",
      "File screen export: Export: nothing happens",
      "File screen export: Print Active Sheets > Print Active Sheets: nothing happens",
      "File screen export: Page Setup Scaling > Page Setup Scaling: nothing happens",
      "File screen options: More commands > Calculate Now: nothing happens",
      "File screen options: Comments: nothing happens",
      "File screen options: Options: nothing happens",
      "File screen options: Light > Light: nothing happens",
      "File screen options: English > English: nothing happens",
      "File screen options: Times New Roman > Times New Roman: nothing happens",
      "File screen options: 12 > 12: nothing happens",
      "File screen options: English (United States) > English (United States) \xE2\x80\x94 English (United "
      "States): nothing happens",
      "File screen options: Automatic: nothing happens"}},
    {"key tip badges",
     {"HAS (home.addIns)",
      "HBG (home.drawBorder)",
      "HBW (home.drawBorder)",
      "HFDP (arrange.selectionPane)",
      "HFIJ (home.justify)",
      "HLCT (home.conditionalFormat)",
      "HOT (sheet.tabColor)",
      "NCB (insert.checkbox)",
      "NHF (pageLayout.headerFooter)",
      "NI1 (insert.chart)",
      "NM2 (insert.chart)",
      "NSD (insert.chart)",
      "NSF (insert.slicer)",
      "NSP (insert.recommendedPivotTables)",
      "NSZ (insert.pivotChart)",
      "PGB (pageLayout.background)",
      "PTC (pageLayout.themeColors)",
      "PTE (pageLayout.themeEffects)",
      "PTF (pageLayout.themeFonts)",
      "MAA (formulas.removeArrows)",
      "MD (formulas.traceDependents)",
      "MP (formulas.tracePrecedents)",
      "MQ (formulas.moreFunctions)",
      "MUS (formulas.autoSum)",
      "MW (formulas.watchWindow)",
      "AD (data.consolidate)",
      "AFC (data.forecastSheet)",
      "AH (data.hideDetail)",
      "AJ (data.showDetail)",
      "AK (data.queriesConnections)",
      "AO (data.queriesConnections)",
      "AP1 (file.properties)",
      "APS (data.queriesConnections)",
      "AQ (data.advancedFilter)",
      "ARA (data.refreshAll)",
      "ARR (pivot.refresh)",
      "RA2 (review.showComments)",
      "RTN (review.newNote)",
      "RV (review.previousComment)",
      "WA (view.arrangeAll)",
      "WC (view.customViews)",
      "WH (view.hideWindow)",
      "WMR (view.macros)",
      "WMV (view.macros)",
      "WS (view.split)",
      "WU (view.unhideWindow)",
      "JAM (chart.formatSelection)",
      "JCA (chart.addElement)",
      "JCC (chart.changeType)",
      "JTV (table.summarizePivot)",
      "FA (file.saveAs)",
      "FC (file.close)",
      "FEA (file.exportPdf)",
      "FEC (file.saveAs)",
      "FI (file.properties)",
      "FN (file.new)",
      "FO (file.open)",
      "FP (file.print)"}},
    {"key tips",
     {"HAB (home.alignBottom): nothing happens",      "H5 (home.decreaseIndent): nothing happens",
      "HAS (home.addIns): nothing happens",           "HBE (home.borders): nothing happens",
      "HBI (home.borders): nothing happens",          "HBN (home.borders): nothing happens",
      "HEF (edit.clearFormats): nothing happens",     "HEL (edit.clearHyperlinks): nothing happens",
      "HEM (edit.clearComments): nothing happens",    "HFIL (edit.fillLeft): nothing happens",
      "HFIU (edit.fillUp): nothing happens",          "HLCE (home.clearRules): nothing happens",
      "HLCS (home.clearRules): nothing happens",      "HMA (home.mergeAcross): nothing happens",
      "HMM (home.mergeCells): nothing happens",       "HMU (home.unmergeCells): nothing happens",
      "HOA (home.autofitRowHeight): nothing happens", "HOUL (home.unhideColumns): nothing happens",
      "HOUO (home.unhideRows): nothing happens",      "HSC (data.clearFilter): nothing happens",
      "FI (file.properties): nothing happens"}},
    {"search results",
     {"file.properties: nothing happens",
      "edit.clearClipboard: nothing happens",
      "edit.clearFormats: nothing happens",
      "edit.clearComments: nothing happens",
      "edit.clearHyperlinks: nothing happens",
      "edit.fillUp: nothing happens",
      "edit.fillLeft: nothing happens",
      "edit.fillSeries: nothing happens",
      "home.alignBottom: nothing happens",
      "home.decreaseIndent: nothing happens",
      "home.mergeAcross: nothing happens",
      "home.mergeCells: nothing happens",
      "home.unmergeCells: nothing happens",
      "home.autofitRowHeight: nothing happens",
      "home.unhideRows: nothing happens",
      "home.unhideColumns: nothing happens",
      "sheet.next: nothing happens",
      "sheet.previous: nothing happens",
      "review.resolveComment: nothing happens",
      "review.deleteComment: nothing happens",
      "review.showNote: nothing happens",
      "home.clearRules: nothing happens",
      "data.clearFilter: nothing happens",
      "data.reapply: nothing happens",
      "data.textToColumns: nothing happens",
      "data.hideDetail: nothing happens",
      "data.showDetail: nothing happens",
      "formulas.createFromSelection: nothing happens",
      "formulas.calculateNow: nothing happens",
      "formulas.calculateSheet: nothing happens",
      "formulas.calculationOptions: nothing happens",
      "review.unprotectSheet: nothing happens",
      "view.unfreezePanes: nothing happens",
      "view.zoom100: nothing happens",
      "pageLayout.margins: nothing happens",
      "view.normal: nothing happens",
      "view.arrangeAll: nothing happens",
      "view.hideWindow: nothing happens",
      "view.unhideWindow: nothing happens",
      "view.ruler: nothing happens",
      "automate.recordActions: nothing happens",
      "cell.toggleCheckbox: nothing happens",
      "home.addIns: nothing happens",
      "draw.lasso: nothing happens",
      "insert.recommendedPivotTables: nothing happens",
      "data.refreshAll: nothing happens"}},
    {"chords",
     {"Ctrl+Tab: nothing happens", "Ctrl+Shift+Tab: nothing happens", "Ctrl+Shift+Backtick: nothing happens",
      "Ctrl+Shift+Minus: nothing happens", "Ctrl+Shift+Num0: nothing happens",
      "Ctrl+Shift+Num9: nothing happens", "Ctrl+Shift+F3: nothing happens", "Ctrl+F6: nothing happens",
      "Ctrl+Shift+F6: nothing happens", "Ctrl+Alt+F9: nothing happens", "Shift+F9: nothing happens"}},
    {"Table Design", {"Table Design: Table Styles > control at 760,345: nothing happens"}},
    {"Chart Design",
     {"Chart Design: Add Chart Element > Cancel: nothing happens",
      "Chart Design: Add Chart Element > Data Labels: None: nothing happens",
      "Chart Design: Add Chart Element > Gridlines: Show: nothing happens",
      "Chart Design: Change Chart Type > Clustered Column: nothing happens"}},
    {"View",
     {"View: Normal: nothing happens", "View: 100%: nothing happens",
      "View: Freeze Panes > Unfreeze Panes: nothing happens", "View: Light > Light: nothing happens",
      "View: Switch Windows > Book1: nothing happens", "View: Auto > Auto: nothing happens",
      "View: English > English: nothing happens"}},
    {"title bar", {"Title bar: More commands > Calculate Now: nothing happens"}},
    {"Home",
     {"Home: 12 > 12: nothing happens",
      "Home: Border presets > No Border: nothing happens",
      "Home: Border presets > Inside Borders: nothing happens",
      "Home: control at 349,120 > No Fill: nothing happens",
      "Home: control at 393,120 > Automatic: nothing happens",
      "Home: Bottom Align: nothing happens",
      "Home: Orientation > Horizontal: nothing happens",
      "Home: Decrease Indent: nothing happens",
      "Home: control at 717,120 > Merge Across: nothing happens",
      "Home: control at 717,120 > Merge Cells: nothing happens",
      "Home: control at 717,120 > Unmerge Cells: nothing happens",
      "Home: General > Formatting General        12: nothing happens",
      "Home: Conditional Formatting > Clear Rules > Clear Rules from Selected Cells: nothing happens",
      "Home: Conditional Formatting > Clear Rules > Clear Rules from Entire Sheet: nothing happens",
      "Home: Format > AutoFit Row Height: nothing happens",
      "Home: Format > Unhide Rows: nothing happens",
      "Home: Format > Unhide Columns: nothing happens",
      "Home: Fill > Up: nothing happens",
      "Home: Fill > Left: nothing happens",
      "Home: Clear > Clear Formats: nothing happens",
      "Home: Clear > Clear Comments and Notes: nothing happens",
      "Home: Clear > Clear Hyperlinks: nothing happens",
      "Home: Sort & Filter > Clear: nothing happens",
      "Home: Sort & Filter > Reapply: nothing happens"}},
    {"Page Layout",
     {"Page Layout: Themes > Quorlin: nothing happens", "Page Layout: Margins > Normal: nothing happens",
      "Page Layout: Orientation > Portrait: nothing happens", "Page Layout: Size > Letter: nothing happens",
      "Page Layout: Print Area > Clear Print Area: nothing happens",
      "Page Layout: Breaks > Remove Page Break: nothing happens",
      "Page Layout: Breaks > Reset All Page Breaks: nothing happens"}},
    {"Formulas",
     {"Formulas: Create from Selection: nothing happens",
      "Formulas: Calculation Options > Automatic: nothing happens",
      "Formulas: Calculate Now: nothing happens", "Formulas: Calculate Sheet: nothing happens"}},
    {"Data",
     {"Data: Clear: nothing happens", "Data: Reapply: nothing happens", "Data: Show Detail: nothing happens",
      "Data: Hide Detail: nothing happens"}},
    {"Review", {"Review: Delete: nothing happens", "Review: Notes > Show/Hide Note: nothing happens"}},
};

std::string left_as_found(std::string_view where) {
  auto it = kLeftAsFound.find(where);
  return it == kLeftAsFound.end() ? std::string() : joined(it->second);
}

class RibbonReach : public ::testing::TestWithParam<std::string_view> {};

// What a tab needs to be shown with something for its controls to act on:
// the contextual tabs their table or chart, the Draw tab a pen taken up.
Setup tab_setup(std::string_view tab) {
  if (tab == "Table Design")
    return [](ReachWindow& w) {
      EXPECT_TRUE(execute_gui_command(w.state, "insert.table", {{"range", "A1:B4"}}));
      w.state.ui.ribbon_tab = "Table Design";
    };
  if (tab == "Chart Design")
    return [](ReachWindow& w) {
      EXPECT_TRUE(execute_gui_command(w.state, "selection.set", {{"range", "A1:B4"}}));
      EXPECT_TRUE(execute_gui_command(w.state, "insert.chart", {{"type", "column"}}));
      EXPECT_TRUE(w.state.selected_chart);
      w.state.ui.ribbon_tab = "Chart Design";
    };
  if (tab == "Draw")
    return [](ReachWindow& w) {
      EXPECT_TRUE(
          execute_gui_command(w.state, "draw.pen", {{"on", true}, {"color", "#1F5FC9"}, {"width", 2}}));
    };
  return {};
}

// Every control of a tab's body, and every entry of the menus and galleries
// they open, down to the nested ones, does something a person sees.
TEST_P(RibbonReach, EveryControlAndMenuEntryShowsWhatItDoes) {
  const std::string_view tab = GetParam();
  Crawl crawl;
  crawl.setup = tab_setup(tab);
  const bool contextual = tab == "Table Design" || tab == "Chart Design";
  const Steps lead = tab == "Home" || contextual ? Steps{} : show_tab(tab);
  const painter::Rect body{{0, kTitleBarHeight + kRibbonStripHeight},
                           {kReachWidth, kTitleBarHeight + kRibbonHeight}};
  crawl_area(crawl, lead, tab, body);
  printf("%s: %zu controls and entries reached\n", std::string(tab).c_str(), crawl.reached);
  EXPECT_EQ(joined(crawl.findings), left_as_found(tab));
}

INSTANTIATE_TEST_SUITE_P(Tabs, RibbonReach,
                         ::testing::Values("Home", "Insert", "Draw", "Page Layout", "Formulas", "Data",
                                           "Review", "View", "Automate", "Table Design", "Chart Design"),
                         [](const auto& info) {
                           std::string name(info.param);
                           std::erase(name, ' ');
                           return name;
                         });

// The title bar's strip: the quick access toolbar, Search, Share, Comments
// and Dark Mode, and the tab strip's File button.
TEST(ControlReach, TitleBarAndFileButtonShowWhatTheyDo) {
  Crawl crawl;
  crawl_area(crawl, {}, "Title bar", {{0, 0}, {kReachWidth, kTitleBarHeight}});
  crawl_area(crawl, {}, "Tab strip", {{0, kTitleBarHeight}, {60, kTitleBarHeight + kRibbonStripHeight}});
  printf("%zu controls and entries reached\n", crawl.reached);
  EXPECT_EQ(joined(crawl.findings), left_as_found("title bar"));
}

// The File screen: each page's controls, reached from its side bar.
TEST(ControlReach, FileScreenShowsWhatItsControlsDo) {
  Crawl crawl;
  for (const char* page : {"home", "new", "open", "info", "saveAs", "print", "export", "options"}) {
    crawl.setup = [page](ReachWindow& w) {
      EXPECT_TRUE(execute_gui_command(w.state, "ui.backstage", {{"page", page}}));
    };
    crawl_area(crawl, {}, std::string("File screen ") + page, {{0, 0}, {kReachWidth, kReachHeight}});
  }
  printf("%zu controls and entries reached\n", crawl.reached);
  EXPECT_EQ(joined(crawl.findings), left_as_found("file screen"));
}

// The formula bar's row, the sheet tab strip and the status bar.
TEST(ControlReach, FormulaBarSheetTabsAndStatusBarShowWhatTheyDo) {
  Crawl crawl;
  crawl_area(crawl, {}, "Formula bar",
             {{0, kTitleBarHeight + kRibbonHeight}, {kReachWidth, kTitleBarHeight + kRibbonHeight + 34}});
  // With a second sheet the sheet arrows have somewhere to go.
  crawl.setup = [](ReachWindow& w) {
    EXPECT_TRUE(execute_gui_command(w.state, "home.insertSheet", Json::object()));
    EXPECT_TRUE(execute_gui_command(w.state, "sheet.activate", {{"sheet", 1}}));
  };
  crawl_area(crawl, {}, "Status bar", {{0, kReachHeight - 60}, {kReachWidth, kReachHeight}});
  printf("%zu controls and entries reached\n", crawl.reached);
  EXPECT_EQ(joined(crawl.findings), left_as_found("bars"));
}

// Where a drawn text stands: the cell, header or tab showing it.
std::optional<tk::Vec2> text_point(const ReachWindow& w, std::string_view text, float min_y = 0) {
  for (const painter::DrawnText& t : w.ctx.drawn_texts())
    if (t.visible == text && t.rect.min.y >= min_y) return t.rect.center();
  return std::nullopt;
}

// The context menus of a cell, a column header, a row header and a sheet
// tab: every entry does something a person sees.
TEST(ControlReach, EveryContextMenuEntryShowsWhatItDoes) {
  ReachWindow w;
  const float grid_top = kTitleBarHeight + kRibbonHeight + 20;
  const std::optional<tk::Vec2> cell = text_point(w, "North", grid_top);
  const std::optional<tk::Vec2> tab = text_point(w, "Sheet1", kReachHeight - 80);
  ASSERT_TRUE(cell && tab);
  const std::optional<tk::Vec2> column = text_point(w, "A", grid_top);
  const std::optional<tk::Vec2> row = text_point(w, "2", grid_top);
  ASSERT_TRUE(column && row);
  Crawl crawl;
  const Seen base = seen(*replay({}));
  const struct {
    const char* name;
    tk::Vec2 at;
  } menus[] = {{"Cell", *cell},
               {"Column header", {cell->x, column->y}},
               {"Row header", {row->x, cell->y}},
               {"Sheet tab", *tab}};
  for (const auto& menu : menus) {
    const Control opener{painter::Rect::from_min_size(menu.at, {0, 0}), std::string(menu.name) + " menu",
                         tk::PointerButton::Secondary};
    const size_t before = crawl.reached;
    crawl.click({}, "", opener, base, {}, 0);
    EXPECT_GT(crawl.reached - before, 5u) << menu.name << ": its menu's entries were not reached";
  }
  printf("%zu controls and entries reached\n", crawl.reached);
  EXPECT_EQ(joined(crawl.findings), left_as_found("context menus"));
}

// The keys a row leaves the mode waiting at before its last ones: the
// longest of its beginnings that is a tab, a group or no row at all.
std::string waiting_keys(const KeyTipRow& row) {
  for (size_t n = row.keys.size() - 1; n > 0; --n) {
    const std::string_view head = row.keys.substr(0, n);
    std::optional<KeyTipRow> at = keytip_lookup(head);
    if (!at || at->kind == 5 || at->kind == 6) return std::string(head);
  }
  return {};
}

// A row a kind-3 key tip names without a command behind it runs nothing by
// design: the feature is not part of this program.
bool unavailable_by_design(const KeyTipRow& row) {
  return row.kind == 3 && !engine::find_command(row.target);
}

// At the keys that lead to it, each key tip's badge is drawn on the window:
// no row stands for a control or menu entry that is not there.
TEST(ControlReach, EveryKeyTipShowsItsBadgeOnTheWayToIt) {
  std::map<std::string, std::vector<const KeyTipRow*>> by_waiting;
  for (const KeyTipRow& row : keytip_table())
    if (row.kind >= 1 && row.kind <= 4 && !unavailable_by_design(row))
      by_waiting[waiting_keys(row)].push_back(&row);
  std::set<const KeyTipRow*> badged, unbadged;
  for (const auto& [waiting, rows] : by_waiting) {
    std::unique_ptr<ReachWindow> w = replay(keytip_typing(waiting));
    std::set<std::string> badges;
    for (const painter::DrawnText& t : w->ctx.drawn_texts())
      if (t.font.size == 10.5f) badges.insert(t.visible);
    for (const KeyTipRow* row : rows) {
      const bool shown = badges.count(std::string(row->keys.substr(waiting.size()))) > 0;
      (shown ? badged : unbadged).insert(row);
    }
  }
  // A control shows one badge for the rows that do what it does (its best
  // keys); the other rows are other keys for the same control.
  auto same_action = [](const KeyTipRow* a, const KeyTipRow* b) {
    return a->kind == b->kind && a->target == b->target && a->params == b->params;
  };
  std::vector<std::string> missing;
  for (const KeyTipRow* row : unbadged)
    if (std::none_of(badged.begin(), badged.end(), [&](const KeyTipRow* b) { return same_action(row, b); }))
      missing.push_back(std::string(row->keys) + " (" + std::string(row->target) + ")");
  EXPECT_EQ(joined(missing), left_as_found("key tip badges"));
}

// Typing a key tip's keys does something a person sees.
TEST(ControlReach, EveryKeyTipShowsWhatItDoes) {
  const Seen base = seen(*replay({}));
  std::vector<std::string> findings;
  size_t unavailable = 0;
  for (const KeyTipRow& row : keytip_table()) {
    if (row.kind == 6) continue;
    if (unavailable_by_design(row)) {
      ++unavailable;
      continue;
    }
    std::unique_ptr<ReachWindow> w = replay(keytip_typing(row.keys));
    judge(base, seen(*w), std::string(row.keys) + " (" + std::string(row.target) + ")", findings);
  }
  printf("%zu key tips of features this program does not have\n", unavailable);
  EXPECT_EQ(joined(findings), left_as_found("key tips"));
}

// Each Search Commands result, run as the dialog runs it, does something a
// person sees; a result that needs parameters says so in its own words.
TEST(ControlReach, EverySearchResultShowsWhatItDoes) {
  std::vector<std::string> ids;
  {
    ReachWindow w;
    for (const CommandSearchHit& hit : matching_commands(w.state.engine, "", SIZE_MAX)) ids.push_back(hit.id);
  }
  ASSERT_GT(ids.size(), 200u);
  const Seen base = seen(*replay({}));
  std::vector<std::string> findings;
  for (const std::string& id : ids) {
    std::unique_ptr<ReachWindow> w = replay({});
    w->state.dialog.reset();
    CommandRunner(w->state).run(id, Json::object());
    w->act({});
    judge(base, seen(*w), id, findings);
  }
  EXPECT_EQ(joined(findings), left_as_found("search results"));
}

// Each dialog of the catalogue, confirmed with its texts left empty and
// again with a word where numbers, ranges and names go, says what is wrong
// in a person's words, naming the fields the person sees.
TEST(ControlReach, EveryDialogRefusesBadInputInAPersonsWords) {
  const Seen base = seen(*replay({}));
  std::vector<std::string> findings;
  size_t confirmed = 0;
  for (std::string_view id : ui::testing::catalogue_ids()) {
    for (const char* typed : {"", "x?"}) {
      std::unique_ptr<ReachWindow> w = replay({});
      open_dialog(w->state, id, Json::object());
      w->frame();
      if (!w->state.dialog || w->state.dialog->id != id) continue;
      // Only what a person can type into: a form's value that no field shows
      // came from the window (the selection a data table fills).
      Json& values = w->state.dialog->values;
      const std::vector<DialogField>& fields = w->state.dialog->fields;
      for (auto& [key, value] : values.items()) {
        const bool shown = fields.empty() || std::any_of(fields.begin(), fields.end(),
                                                         [&](const DialogField& f) { return f.id == key; });
        if (shown && (value.is_string() || (*typed && value.is_number()))) value = typed;
      }
      for (const DialogField& field : w->state.dialog->fields)
        if (field.kind == FieldKind::Text || field.kind == FieldKind::Number)
          values[std::string(field.id)] = typed;
      w->act({key_down(tk::Key::Enter), key_up(tk::Key::Enter)});
      ++confirmed;
      const Seen after = seen(*w);
      const std::string name = std::string(id) + (*typed ? " with a word" : " left empty");
      if (message_is_failure(after))
        findings.push_back(name + ": " + after.state["message"].get<std::string>());
      for (const std::string& text : after.program_words)
        if (!base.program_words.count(text)) findings.push_back(name + ": shows " + text);
    }
  }
  EXPECT_GT(confirmed, 80u);
  EXPECT_EQ(joined(findings), left_as_found("dialogs"));
}

// Each Ctrl, Alt and function-key chord of the keyboard map, pressed over
// the grid, does something a person sees.
TEST(ControlReach, EveryChordShowsWhatItDoes) {
  const Seen base = seen(*replay({}));
  std::vector<std::string> findings;
  size_t chords = 0;
  const tk::Modifiers mods[] = {{false, true, false, false, true},  {false, true, true, false, true},
                                {true, false, false, false, false}, {true, false, true, false, false},
                                {true, true, false, false, true},   {false, false, true, false, false},
                                {false, false, false, false, false}};
  for (size_t k = 0; k < tk::kKeyCount; ++k) {
    const tk::Key key = tk::Key(k);
    for (const tk::Modifiers& m : mods) {
      const bool ctrl_table = m.ctrl && !m.alt && shortcut_entry(key, m.shift);
      if (!key_to_command(key, std::nullopt, m) && !ctrl_table) continue;
      const std::optional<KeyAction> action = key_to_command(key, std::nullopt, m);
      // Plain keys that move the selection are the grid's, not the map's.
      if (action && action->kind != KeyAction::Kind::Command && action->kind != KeyAction::Kind::Dialog &&
          !m.ctrl && !m.alt)
        continue;
      ++chords;
      std::unique_ptr<ReachWindow> w = replay({});
      w->act({tk::KeyEvent{key, std::nullopt, true, false, m},
              tk::KeyEvent{key, std::nullopt, false, false, m}});
      std::string name = std::string(m.ctrl ? "Ctrl+" : "") + (m.alt ? "Alt+" : "") +
                         (m.shift ? "Shift+" : "") + std::string(tk::key_name_for_testing(key));
      judge(base, seen(*w), name, findings);
    }
  }
  EXPECT_GT(chords, 60u);
  EXPECT_EQ(joined(findings), left_as_found("chords"));
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

std::vector<std::string> shape_names(GuiState& state) {
  std::vector<std::string> names;
  const auto listed = engine::engine_execute_text(state.engine, "arrange.selectionPane", Json::object());
  EXPECT_TRUE(listed);
  for (const Json& object : *listed) names.push_back(object.value("name", ""));
  return names;
}

// Alt P A F and Alt P A E move the object selected on the grid up or down
// the stack, as the Selection pane's buttons do.
TEST(ControlReach, StackingKeyTipsMoveTheSelectedObject) {
  for (std::string_view keys : {"PAF", "PAE"}) {
    const bool forward = keys == "PAF";
    std::unique_ptr<ReachWindow> w = replay({}, [&](ReachWindow& r) {
      for (const char* at : {"D4", "E6"})
        ASSERT_TRUE(
            engine::engine_execute_text(r.state.engine, "insert.shape", {{"kind", "rectangle"}, {"at", at}}));
      const Json objects =
          *engine::engine_execute_text(r.state.engine, "arrange.selectionPane", Json::object());
      // The back one goes forward, the front one back.
      r.state.grid.selected_object = objects[forward ? 0 : 1]["id"].get<uint32_t>();
    });
    const std::vector<std::string> before = shape_names(w->state);
    ASSERT_EQ(before.size(), 2u);
    for (const std::vector<tk::Event>& step : keytip_typing(keys)) w->act(step);
    EXPECT_FALSE(w->state.message_box) << keys << ": " << w->state.message_box->second;
    EXPECT_EQ(shape_names(w->state), (std::vector<std::string>{before[1], before[0]})) << keys;
  }
}

// Page Layout's Bring Forward and Send Backward buttons move the object
// selected on the grid as their key tips do; with none selected they are
// greyed and a click moves nothing.
TEST(ControlReach, StackingButtonsMoveTheSelectedObject) {
  const auto button_at = [](ReachWindow& w, const std::string& name) -> std::optional<tk::Vec2> {
    for (const tk::AccessNode& n : w.out.platform.access_nodes)
      if (n.name == name) return n.rect.center();
    return std::nullopt;
  };
  for (const char* name : {"Bring Forward", "Send Backward"}) {
    SCOPED_TRACE(name);
    const bool forward = std::string_view(name) == "Bring Forward";
    for (const bool selected : {false, true}) {
      std::unique_ptr<ReachWindow> w = replay(show_tab("Page Layout"), [&](ReachWindow& r) {
        for (const char* at : {"D4", "E6"})
          ASSERT_TRUE(engine::engine_execute_text(r.state.engine, "insert.shape",
                                                  {{"kind", "rectangle"}, {"at", at}}));
        const Json objects =
            *engine::engine_execute_text(r.state.engine, "arrange.selectionPane", Json::object());
        if (selected)
          r.state.grid.selected_object = objects[forward ? 0 : 1]["id"].get<uint32_t>();
        else
          r.state.grid.selected_object.reset();
      });
      w->frame();
      const std::vector<std::string> before = shape_names(w->state);
      ASSERT_EQ(before.size(), 2u);
      const std::optional<tk::Vec2> at = button_at(*w, name);
      ASSERT_TRUE(at) << "no button on the Page Layout tab";
      w->act(click_at(*at));
      const std::vector<std::string> want =
          selected ? std::vector<std::string>{before[1], before[0]} : before;
      EXPECT_EQ(shape_names(w->state), want) << (selected ? "selected" : "none selected");
    }
  }
}

}  // namespace
}  // namespace ui

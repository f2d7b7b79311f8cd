// Keys go to the topmost open layer and to nothing beneath it: over every
// kind of layer the window opens, with real X keys, the workbook behind
// keeps its cells, selection and undo list, and the layer still takes the
// keys it handles.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dialog_catalogue_ids.h"
#include "real_input_test.h"
#include "ui/dialogs/catalogue.h"
#include "ui/keytips/keytip_table.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

// The keys that act on cells when they reach the grid. Enter comes on its
// own: in a layer it is the layer's own OK or choice.
constexpr const char* kKeys =
    "Delete BackSpace ctrl+a BackSpace ctrl+z ctrl+x ctrl+v F2 x y z Down Right Up Left";
// A pane beside the grid leaves the workbook's own chords (undo among them)
// to the workbook: those have a suite of their own.
constexpr const char* kPaneKeys =
    "Delete BackSpace ctrl+a BackSpace ctrl+x ctrl+v F2 x y z Down Right Up Left";

// What a key reaching the grid would change.
struct Workbook {
  Json sheet, selection, undo;
};

struct Layer {
  const char* kind;
  // Opens the layer with real input; false when it did not open.
  std::function<bool()> open;
  // Closes it with real input and waits until it is gone: the keys sent
  // before have then all been read.
  std::function<bool()> close;
  // The keys sent, when the layer takes only some: the rest would close it
  // and reach the layer beneath, as they should.
  const char* keys = kKeys;
  // What the layer shows of the keys it took, once closed.
  std::function<void()> took_its_keys = [] {};
  // What it shows of them while still open.
  std::function<void()> holds_its_keys = [] {};
  // Enter, after the keys that pick what it takes (null: the row has no
  // Enter of its own, another table covers it).
  const char* enter = "Return";
  // What Enter showed, checked while the layer (or what Enter opened) is up.
  std::function<void()> entered = [] {};
  // What the layer's own Enter did, checked once the layer is closed; by
  // default nothing, in the workbook behind. It undoes what it checked.
  std::function<void(const Workbook& before)> after_enter = {};
  // What closing it leaves of the workbook: the same, unless closing it
  // is a click on a cell, which selects that cell.
  std::function<void(Workbook& expected)> closing_moves = [](Workbook&) {};
};

class KeyLayersProcessTest : public RealInputTest {
 protected:
  Workbook workbook() {
    const Json doc = inspect_document();
    return {saved_sheet(), doc["selection"], doc["undo"]};
  }
  // Waits until a frame paints `text` (or, `shown` false, no longer paints it).
  bool painted(const std::string& text, bool shown) {
    auto paints = [&](const Json& result) {
      for (const Json& run : result["texts"])
        if (run["text"] == text) return true;
      return false;
    };
    return paints(result_until(app(), "ui.drawnTexts", Json::object(),
                               [&](const Json& result) { return paints(result) == shown; })) == shown;
  }
  Json editor() { return inspect_ui()["editor"]; }

  // The sales sample, with a list rule at B20, another program's text on
  // the clipboard (Ctrl+V would paste it into a cell) and D7 active.
  bool start_sales() {
    if (!start({"--sample", "sales"}, {{"TESSARY_NO_PREFS", "1"}})) return false;
    if (!offer_clipboard_text(display(), "pasted", (home_.root() / "clipboard.txt").string())) return false;
    run_command(app(), "data.validation",
                {{"cell", "B20"}, {"type", "list"}, {"formula1", "Red,Green,Blue"}});
    run_command(app(), "selection.set", {{"cell", "D7"}});
    return true;
  }
  std::function<bool()> escape_until_gone(std::string text, int escapes = 1) {
    return [this, text, escapes] {
      for (int i = 0; i < escapes; ++i)
        if (!x().key("Escape")) return false;
      return painted(text, false);
    };
  }
  std::function<bool()> click_until_shown(std::string label, std::string shown, int button = 1) {
    return [this, label, shown, button] {
      return x().click(centre_of(wait_settled(label)), button) && painted(shown, true);
    };
  }
  // A dialog opened by `chord`; its field `field`, when named, takes the
  // typing (the clipboard's text and "xyz").
  Layer dialog_layer(const char* kind, const char* chord, const char* field = nullptr) {
    auto shown = [this](bool open) {
      const Json d = wait_ui([&](const Json& a) { return a["result"]["dialog"].is_null() != open; });
      return d["result"]["dialog"].is_null() != open;
    };
    Layer layer{kind, [this, chord, shown] { return x().key(chord) && shown(true); },
                [this, shown] { return x().key("Escape") && shown(false); }};
    if (field)
      layer.holds_its_keys = [this, field] {
        const Json d =
            wait_ui([&](const Json& a) { return a["result"]["dialog"]["values"][field] == "pastedxyz"; });
        EXPECT_EQ(d["result"]["dialog"]["values"][field], "pastedxyz") << d["result"]["dialog"].dump();
      };
    return layer;
  }
  static void expect_unchanged(const Workbook& before, const Workbook& after) {
    EXPECT_EQ(after.selection, before.selection);
    EXPECT_EQ(after.undo, before.undo);
    EXPECT_TRUE(after.sheet == before.sheet)
        << "the cells, table or charts behind changed: " << Json::diff(before.sheet, after.sheet).dump();
  }
  // Undoes the one entry an Enter added, so that the next row starts from
  // the same workbook.
  void undo_one(const Workbook& before) {
    const size_t entries = before.undo.size();
    run_command(app(), "edit.undo", Json::object());
    wait_document([&](const Json& d) { return d["undo"].size() == entries; });
    EXPECT_TRUE(saved_sheet() == before.sheet) << "undo did not restore the workbook";
  }
  // A task pane shown by `show`, after a click on its empty part; its
  // Close button, at the right of its title, closes it.
  Layer pane_layer(const char* kind, std::function<bool()> show, std::string title) {
    auto pane_shown = [this](bool open) {
      const Json a = wait_ui([&](const Json& a) { return a["result"]["taskPane"].is_null() != open; });
      return a["result"]["taskPane"].is_null() != open;
    };
    Layer layer{kind,
                [this, show, title, pane_shown] {
                  // Once a frame paints the pane, the grid's rectangle leaves room for it.
                  if (!show() || !pane_shown(true) || wait_settled(title).is_null()) return false;
                  const std::array<int, 4> g = grid_rect();
                  return x().click({g[0] + g[2] + 100, g[1] + g[3] - 40});
                },
                [this, title, pane_shown] {
                  const Json shown = wait_settled(title);
                  const int right = inspect_ui()["window"][0].get<int>();
                  return x().click({right - 21, centre_of(shown).y}) && pane_shown(false);
                }};
    layer.keys = kPaneKeys;
    return layer;
  }
  // Key tips typed as a person types them: Alt, then each letter.
  bool key_tips(std::string_view keys) {
    if (!x().key("alt")) return false;
    for (char c : keys) {
      const std::string key(1, char(std::tolower(static_cast<unsigned char>(c))));
      if (!x().key(key)) return false;
    }
    return true;
  }
  // Enter's own action on the layer's target: the grid's selection stays
  // (unless the action is to select), and what changed is one undo entry,
  // undone here.
  void own_action(const Workbook& before, bool selection_stays = true) {
    Workbook after = workbook();
    if (selection_stays)
      EXPECT_EQ(after.selection, before.selection);
    else
      after.sheet["view_active"] = before.sheet["view_active"];  // the sheet keeps where it is
    ASSERT_LE(after.undo.size(), before.undo.size() + 1) << after.undo.dump();
    if (after.undo.size() > before.undo.size()) {
      undo_one(before);
    } else {
      EXPECT_TRUE(after.sheet == before.sheet)
          << "changed without an undo entry: " << Json::diff(before.sheet, after.sheet).dump();
    }
  }
  // Waits up to `ms` for `done` of the window's state.
  Json inspect_within(int ms, const std::function<bool(const Json&)>& done) {
    Json a = inspect_ui();
    for (int waited = 0; !done(a) && waited < ms; waited += 20) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      a = inspect_ui();
    }
    return a;
  }
  static std::string editor_text(const Json& a) {
    return a["editor"].is_object() ? a["editor"].value("text", "") : "";
  }
  static std::string dialog_name(const Json& a) {
    return a["dialog"].is_object() ? a["dialog"].value("name", "") : "";
  }
  // What Escape closes: an editor among them, which a dialog's OK may open.
  static Json layers_of(const Json& a) {
    return {a["dialog"], a["message"], a["editor"], a["popup"], a["keyTips"], a["backstage"]};
  }
  static bool something_open(const Json& a) {
    return !a["dialog"].is_null() || !a["editor"].is_null() || !a["message"].is_null() ||
           a.value("popup", false) || !a["keyTips"].is_null() || !a["backstage"].is_null();
  }
  // Escape until no dialog, message, menu or key tip is left; false when
  // one stays.
  bool escape_all() {
    for (int i = 0; i < 6; ++i) {
      const Json a = inspect_ui();
      if (!something_open(a)) return true;
      if (!x().key("Escape")) return false;
      // One frame closes one layer: the next Escape waits for it.
      inspect_within(2000, [&](const Json& b) { return layers_of(b) != layers_of(a); });
    }
    const Json left = inspect_ui();
    if (!something_open(left)) return true;
    ADD_FAILURE() << "Escape leaves open: dialog " << left["dialog"].dump() << ", message "
                  << left["message"].dump() << ", editor " << left["editor"].dump() << ", key tips "
                  << left["keyTips"].dump() << ", popup " << left["popup"].dump() << ", backstage "
                  << left["backstage"].dump();
    return false;
  }
  void run_table(const std::vector<Layer>& layers) {
    for (const Layer& layer : layers) {
      SCOPED_TRACE(layer.kind);
      ASSERT_TRUE(layer.open()) << "did not open";
      const Workbook before = workbook();
      ASSERT_TRUE(x().key(layer.keys));
      layer.holds_its_keys();
      ASSERT_TRUE(layer.close()) << "did not close";
      layer.took_its_keys();
      Workbook expected = before;
      layer.closing_moves(expected);
      expect_unchanged(expected, workbook());
      if (!layer.enter) continue;
      SCOPED_TRACE("Enter");
      ASSERT_TRUE(layer.open()) << "did not open again";
      Workbook ready = workbook();
      ASSERT_TRUE(x().key(layer.enter));
      layer.entered();
      // Enter may have closed it already; closing then finds it gone.
      ASSERT_TRUE(layer.close()) << "did not close after Enter";
      layer.closing_moves(ready);
      if (layer.after_enter)
        layer.after_enter(ready);
      else
        expect_unchanged(ready, workbook());
    }
  }
};

// With the layer's Enter, the keys that pick what it takes.
Layer entering(
    Layer layer, const char* enter, std::function<void()> entered = [] {},
    std::function<void(const Workbook&)> after = {}) {
  layer.enter = enter;
  layer.entered = std::move(entered);
  layer.after_enter = std::move(after);
  return layer;
}
Layer without_enter(Layer layer) {
  layer.enter = nullptr;
  return layer;
}

TEST_F(KeyLayersProcessTest, EveryKeyGoesToTheTopmostLayerAndNothingBeneath) {
  ASSERT_TRUE(start_sales());
  // B4's filter button sits in the cell's bottom right corner, on the edge
  // to C4 (as wide as D4).
  const WindowPoint b4 = cell_point("B4"), c4 = cell_point("C4"), d4 = cell_point("D4"),
                    b5 = cell_point("B5");
  const WindowPoint b4_button(c4.x - (d4.x - c4.x) / 2 - 9, (b4.y + b5.y) / 2 - 9);
  const WindowPoint d7 = cell_point("D7"), d22 = cell_point("D22");
  const WindowPoint column_d_header{d7.x, cell_point("D1").y - 20};
  const WindowPoint row_7_header{cell_point("A7").x - 30, d7.y};
  run_command(app(), "selection.set", {{"cell", "D7"}});
  auto backstage_shown = [this](bool open) {
    const Json b = wait_ui([&](const Json& a) { return a["result"]["backstage"].is_null() != open; });
    return b["result"]["backstage"].is_null() != open;
  };
  auto message_shown = [this](bool open) {
    const Json a = wait_ui([&](const Json& a) { return a["result"]["message"].is_null() != open; });
    return a["result"]["message"].is_null() != open;
  };
  auto own = [this](const Workbook& before) { own_action(before); };
  // A menu's first entry is Cut: the clipboard then holds the cells, and
  // gets back the other program's text that the next rows paste.
  auto own_and_clipboard = [this](const Workbook& before) {
    own_action(before);
    ASSERT_TRUE(offer_clipboard_text(display(), "pasted", (home_.root() / "clipboard.txt").string()));
  };
  // A PivotTable at N30: the fields pane shows while the active cell is on it.
  run_command(app(), "range.setValues",
              {{"range", "K30"},
               {"values", Json::array({Json::array({"Region", "Q1"}), Json::array({"North", 10}),
                                       Json::array({"South", 30})})}});
  run_command(
      app(), "insert.pivotTable",
      {{"source", "K30:L32"}, {"destination", "Sales!N30"}, {"rows", {"Region"}}, {"values", {"Q1"}}});
  run_command(app(), "selection.set", {{"cell", "D7"}});
  const Workbook d7_active = workbook();
  // The pane takes its room from the grid.
  const double full_width = inspect_ui()["grid"][2].get<double>();
  auto pivot_pane_shown = [this, full_width](bool shown) {
    auto narrower = [&](const Json& a) {
      return a["result"]["grid"].is_array() && a["result"]["grid"][2].get<double>() < full_width - 100;
    };
    return narrower(wait_ui([&](const Json& a) { return narrower(a) == shown; })) == shown;
  };
  Layer pivot_pane{"the PivotTable fields pane after a click on its empty part",
                   [&] {
                     run_command(app(), "selection.set", {{"cell", "N30"}});
                     if (!pivot_pane_shown(true)) return false;
                     const std::array<int, 4> g = grid_rect();
                     return x().click({g[0] + g[2] + 100, g[1] + g[3] - 40});
                   },
                   // A click on D7, off the PivotTable, takes the pane away.
                   [&] { return x().click(d7) && pivot_pane_shown(false); }, kPaneKeys};
  pivot_pane.closing_moves = [&](Workbook& expected) {
    expected.selection = d7_active.selection;
    expected.sheet["view_active"] = d7_active.sheet["view_active"];
  };
  run_table({
      pivot_pane,
      entering(pane_layer(
                   "the Watch Window pane after a click on its empty part",
                   [&] {
                     return app().call("ui.dialog", {{"name", "watch"}}).value("ok", false);
                   },
                   "Watch Window"),
               "Return"),
      // Enter is its OK: the filter it sets, on its own column.
      entering(
          {"the filter drop-down after a click on (Select All)",
           [&] {
             return x().click(b4_button) && painted("(Select All)", true) &&
                    x().click(centre_of(wait_settled("(Select All)")));
           },
           escape_until_gone("(Select All)")},
          "Return", [] {}, own),
      // Enter picks the highlighted item into B20, which stays active.
      entering(
          {"the validation list",
           [&] {
             return x().click(cell_point("B20")) && x().key("alt+Down") && painted("Green", true) &&
                    x().move(centre_of(wait_settled("Green")));
           },
           escape_until_gone("Green")},
          "Down Return", [] {},
          [&](const Workbook& before) {
            const Json picked =
                wait_cell("B20", [](const Json& c) { return c.is_object() && c["value"].is_string(); });
            EXPECT_TRUE(picked["value"] == "Red" || picked["value"] == "Green" || picked["value"] == "Blue")
                << picked.dump();
            own_action(before);
          }),
      // Enter runs the highlighted entry on what the menu was opened for.
      entering(
          {"the cells' context menu",
           [&] { return x().click(d7, 3) && painted("Paste Special\u2026", true); },
           escape_until_gone("Paste Special\u2026")},
          "Down Return", [] {}, own_and_clipboard),
      entering(
          {"the column header's menu",
           [&] { return x().click(column_d_header, 3) && painted("Sort A to Z", true); },
           escape_until_gone("Sort A to Z")},
          "Down Return", [] {}, own_and_clipboard),
      entering(
          {"the row header's menu",
           [&] { return x().click(row_7_header, 3) && painted("Row Height\u2026", true); },
           escape_until_gone("Row Height\u2026")},
          "Down Return", [] {}, own_and_clipboard),
      // Its first entry is Delete Cells…, a dialog over the grid.
      entering({"the ribbon's Delete menu", click_until_shown("Delete", "Delete Sheet Rows"),
                escape_until_gone("Delete Sheet Rows")},
               "Down Return",
               [&] {
                 const Json d = wait_ui([](const Json& a) { return a["result"]["dialog"].is_object(); });
                 EXPECT_EQ(d["result"]["dialog"].value("name", ""), "deleteCells")
                     << d["result"]["dialog"].dump();
               }),
      // The first "Format" painted is the Format as Table button's.
      entering(
          {"the Format as Table gallery", click_until_shown("Format", "Medium"), escape_until_gone("Medium")},
          "Right Return", [] {}, own),
      entering(
          {"the Cell Styles gallery", click_until_shown("Styles", "Heading 1"),
           escape_until_gone("Heading 1")},
          "Right Return", [] {}, own),
      // Enter is the editor's under the list: it enters the text as typed,
      // not the highlighted name, and moves down.
      entering(
          {"the completion list", [&] { return x().click(d22) && x().type("=SU") && painted("SUMIF", true); },
           // The list's own keys; the others are the editor's under it.
           escape_until_gone("SUMIF", 2), "Down Down Up"},
          "Down Return", [] {},
          [&](const Workbook& before) {
            EXPECT_EQ(
                wait_cell("D22",
                          [](const Json& c) { return c.is_object() && c["formula"] == "=SU"; })["formula"],
                "=SU");
            EXPECT_EQ(inspect_document()["selection"], "D23");
            undo_one(before);
            run_command(app(), "selection.set", {{"cell", "D7"}});
          }),
      // The tip takes no keys: they are the editor's, and Enter enters the
      // formula typed under it into D22 and moves on, as the editor does.
      entering(
          {"the function tip",
           [&] {
             return x().click(d22) && x().type("=SUM(") &&
                    painted_containing(result_until(app(), "ui.drawnTexts", Json::object(),
                                                    [](const Json& r) {
                                                      return painted_containing(r["texts"], "number1");
                                                    })["texts"],
                                       "number1");
           },
           [&] {
             return x().key("Escape") && !wait_ui([](const Json& a) {
                                            return a["result"]["editor"].is_null();
                                          })["result"]["editor"]
                                              .is_object();
           },
           "1 comma 2", [] {},
           [&] {
             const Json e = wait_ui([](const Json& a) { return editor_text(a["result"]) == "=SUM(1,2"; });
             EXPECT_EQ(editor_text(e["result"]), "=SUM(1,2") << e.dump();
           }},
          "1 comma 2 Return", [] {},
          [&](const Workbook& before) {
            EXPECT_EQ(
                wait_cell("D22", [](const Json& c) { return c.is_object() && c["value"] == 3; })["value"], 3);
            EXPECT_EQ(inspect_document()["selection"], "D23");
            undo_one(before);
            run_command(app(), "selection.set", {{"cell", "D7"}});
          }),
      entering({"the message box of a refused formula",
                [&] {
                  return x().click(d22) && x().type("=SUM(1+)") && x().key("Return") &&
                         painted("Varnell", true);
                },
                escape_until_gone("Varnell"), kKeys,
                [&] {
                  // The box took the keys; the refused entry waits behind it as it was.
                  EXPECT_EQ(editor()["text"], "=SUM(1+)");
                  ASSERT_TRUE(x().key("Escape"));
                  wait_ui([](const Json& a) { return a["result"]["editor"].is_null(); });
                }},
               // Its OK: the box goes, the refused entry stays in the editor.
               "Return",
               [&] {
                 ASSERT_TRUE(message_shown(false));
                 EXPECT_EQ(editor()["text"], "=SUM(1+)");
               }),
      entering({"a message box over a dialog",
                [&] {
                  // Find finds nothing and says so over the dialog.
                  return x().key("ctrl+f") && x().type("qqzz") && x().key("Return") && message_shown(true);
                },
                [&] { return x().key("Escape") && message_shown(false); }, kKeys,
                [&] {
                  // The dialog under the box kept its field as it was.
                  const Json dialog = inspect_ui()["dialog"];
                  EXPECT_EQ(dialog["values"]["what"], "qqzz") << dialog.dump();
                  ASSERT_TRUE(x().key("Escape"));
                  wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
                }},
               "Return",
               [&] {
                 ASSERT_TRUE(message_shown(false));
                 const Json dialog = inspect_ui()["dialog"];
                 EXPECT_EQ(dialog["values"]["what"], "qqzz") << dialog.dump();
               }),
      // The catalogue's table gives every dialog's Enter.
      without_enter(dialog_layer("the Find dialog", "ctrl+f", "what")),
      without_enter(dialog_layer("the Go To dialog", "ctrl+g", "reference")),
      without_enter(dialog_layer("the Format Cells dialog", "ctrl+1")),
      without_enter(dialog_layer("the Insert Function dialog", "shift+F3")),
      entering({"the File screen",
                [&] { return x().click(centre_of(wait_settled("File"))) && backstage_shown(true); },
                [&] { return x().key("Escape") && backstage_shown(false); }},
               "Return"),
      // Their key tips leave the ribbon on another tab: last.
      entering(pane_layer(
                   "the Selection pane after a click on its empty part", [&] { return key_tips("HFDP"); },
                   "Selection"),
               "Return"),
      entering(pane_layer(
                   "the Comments pane after a click on its empty part", [&] { return key_tips("RA2"); },
                   "Comments"),
               "Return"),
      entering(pane_layer(
                   "the Format Chart pane after a click on its empty part",
                   [&] {
                     return app().call("ui.dialog", {{"name", "formatChart"}}).value("ok", false);
                   },
                   "Format Chart Area"),
               "Return"),
  });
}

// The two long tables below are suites of their own, which run beside the
// first one.
class KeyLayersDialogsProcessTest : public KeyLayersProcessTest {};
class KeyLayersRibbonProcessTest : public KeyLayersProcessTest {};

// Every dialog of the catalogue, opened by its key tips where the ribbon
// has some, else through the control channel: the keys are the dialog's,
// and its Enter (its OK) changes the workbook by at most its own entry.
TEST_F(KeyLayersDialogsProcessTest, EveryCatalogueDialogTakesTheKeysAndItsEnter) {
  ASSERT_TRUE(start_sales());
  // The panes are the first table's rows.
  const std::set<std::string_view> panes = {"watch", "selectionPane", "formatChart", "comments"};
  // Those whose OK asks the system's file picker for a place: the window
  // waits on the picker, which the file picker's own tests answer.
  const std::set<std::string_view> picking = {"saveCopy", "saveChanges"};
  // Those whose OK selects cells or moves to them.
  const std::set<std::string_view> selecting = {"goTo", "goToSpecial", "find"};
  const Json document = inspect_ui()["activeDocument"];
  // The file a password dialog asks for: its OK opens that file, where
  // without one it would ask the system for a file to open.
  const std::string locked = (home_.root() / "locked.xlsx").string();
  auto opening = [&](std::string_view id) {
    Json params = {{"name", std::string(id)}};
    if (id == "openPassword") params["path"] = locked;
    return params;
  };
  size_t dialogs = 0;
  for (std::string_view id : ui::testing::catalogue_ids()) {
    if (panes.count(id)) continue;
    SCOPED_TRACE(std::string(id));
    const std::vector<std::string_view> tips = ui::keytips_for_target("dialog:" + std::string(id));
    auto open = [&] {
      if (!tips.empty())
        EXPECT_TRUE(key_tips(tips.front()));
      else
        app().call("ui.dialog", opening(id));
      return inspect_within(5000,
                            [&](const Json& a) { return dialog_name(a) == id || !a["message"].is_null(); });
    };
    Json shown = open();
    if (dialog_name(shown) != id) {
      // A row that gives up says why in a message box instead.
      EXPECT_FALSE(shown["message"].is_null()) << "neither the dialog nor a message showed";
      ASSERT_TRUE(escape_all());
      continue;
    }
    ++dialogs;
    const Workbook before = workbook();
    ASSERT_TRUE(x().key(kKeys));
    ASSERT_TRUE(x().key("Escape"));
    inspect_within(5000, [&](const Json& a) { return a["dialog"].is_null(); });
    ASSERT_TRUE(escape_all());
    expect_unchanged(before, workbook());

    if (picking.count(id)) continue;
    shown = open();
    ASSERT_EQ(dialog_name(shown), id) << "did not open again";
    const Workbook ready = workbook();
    // Search Commands runs the command it found: Bold, on the selection.
    ASSERT_TRUE(x().key(id == "commandSearch" ? "b o l d Return" : "Return"));
    // Its OK closes it, or says what is wrong over it or in it.
    inspect_within(3000, [&](const Json& a) { return a["dialog"].is_null() || !a["message"].is_null(); });
    ASSERT_TRUE(escape_all());
    ASSERT_EQ(inspect_ui()["activeDocument"], document) << "Enter left another workbook active";
    own_action(ready, !selecting.count(id));
    run_command(app(), "selection.set", {{"cell", "D7"}});
  }
  EXPECT_GT(dialogs, 50u);
}

// Every drop-down, gallery and menu the ribbon's key tips open: the keys
// are the menu's (letters no entry answers to among them), and Enter runs
// its highlighted entry on the selection, never also moving it.
TEST_F(KeyLayersRibbonProcessTest, EveryRibbonMenuTakesTheKeysAndItsEnter) {
  ASSERT_TRUE(start_sales());
  size_t menus = 0;
  for (const ui::KeyTipRow& row : ui::keytip_table()) {
    if (row.kind != 4 && row.kind != 6) continue;
    const std::string keys(row.keys);
    SCOPED_TRACE(keys);
    // Letters that continue no row of these key tips.
    std::string letters;
    for (char c = 'Z'; c >= 'Q' && letters.size() < 3; --c) {
      const std::string next = keys + c;
      if (!ui::keytip_lookup(next) && !ui::keytip_has_prefix(next))
        letters += std::string(" ") + char(c + 32);
    }
    // A group's keys leave the key tips waiting for its letters: once they
    // show the keys typed, no pop-up is coming.
    auto open = [&] {
      EXPECT_TRUE(key_tips(keys));
      return inspect_within(1500,
                            [&](const Json& a) {
                              return a.value("popup", false) || (row.kind == 6 && a["keyTips"] == keys);
                            })
          .value("popup", false);
    };
    if (!open()) {
      // A group of the ribbon's key tips, not a menu.
      ASSERT_TRUE(escape_all());
      continue;
    }
    ++menus;
    const Workbook before = workbook();
    ASSERT_TRUE(x().key("Delete BackSpace ctrl+a BackSpace ctrl+z ctrl+x ctrl+v F2" + letters +
                        " Down Right Up Left"));
    ASSERT_TRUE(escape_all());
    expect_unchanged(before, workbook());

    ASSERT_TRUE(open()) << "did not open again";
    const Workbook ready = workbook();
    ASSERT_TRUE(x().key("Down Return"));
    inspect_within(1500, [](const Json& a) { return !a.value("popup", false); });
    ASSERT_TRUE(escape_all());
    own_action(ready);
    run_command(app(), "selection.set", {{"cell", "D7"}});
  }
  EXPECT_GT(menus, 10u);
}

}  // namespace
}  // namespace tessary::testing

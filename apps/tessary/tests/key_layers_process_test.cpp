// Keys go to the topmost open layer and to nothing beneath it: over every
// kind of layer the window opens, with real X keys, the workbook behind
// keeps its cells, selection and undo list, and the layer still takes the
// keys it handles.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

// The keys that act on cells when they reach the grid. Enter is left out:
// in a layer it is the layer's own OK, which may change the workbook.
constexpr const char* kKeys =
    "Delete BackSpace ctrl+a BackSpace ctrl+z ctrl+x ctrl+v F2 x y z Down Right Up Left";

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
};

class KeyLayersProcessTest : public RealInputTest {
 protected:
  struct Workbook {
    Json sheet, selection, undo;
  };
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
  void run_table(const std::vector<Layer>& layers) {
    for (const Layer& layer : layers) {
      SCOPED_TRACE(layer.kind);
      ASSERT_TRUE(layer.open()) << "did not open";
      const Workbook before = workbook();
      ASSERT_TRUE(x().key(layer.keys));
      layer.holds_its_keys();
      ASSERT_TRUE(layer.close()) << "did not close";
      layer.took_its_keys();
      const Workbook after = workbook();
      EXPECT_EQ(after.selection, before.selection);
      EXPECT_EQ(after.undo, before.undo);
      EXPECT_TRUE(after.sheet == before.sheet)
          << "the cells, table or charts behind changed: " << Json::diff(before.sheet, after.sheet).dump();
    }
  }
};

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
  auto pane_shown = [this](bool open) {
    const Json a = wait_ui([&](const Json& a) { return a["result"]["taskPane"].is_null() != open; });
    return a["result"]["taskPane"].is_null() != open;
  };
  run_table({
      {"the Watch Window pane after a click on its empty part",
       [&] {
         app().call("ui.dialog", {{"name", "watch"}});
         // Once a frame paints the pane, the grid's rectangle leaves room for it.
         if (!pane_shown(true) || wait_settled("Watch Window").is_null()) return false;
         const std::array<int, 4> g = grid_rect();
         return x().click({g[0] + g[2] + 100, g[1] + g[3] - 40});
       },
       [&] {
         // Its Close button, at the right of its title.
         const Json title = wait_settled("Watch Window");
         const int right = inspect_ui()["window"][0].get<int>();
         return x().click({right - 21, centre_of(title).y}) && pane_shown(false);
       }},
      {"the filter drop-down after a click on (Select All)",
       [&] {
         return x().click(b4_button) && painted("(Select All)", true) &&
                x().click(centre_of(wait_settled("(Select All)")));
       },
       escape_until_gone("(Select All)")},
      {"the validation list",
       [&] {
         return x().click(cell_point("B20")) && x().key("alt+Down") && painted("Green", true) &&
                x().move(centre_of(wait_settled("Green")));
       },
       escape_until_gone("Green")},
      {"the cells' context menu", [&] { return x().click(d7, 3) && painted("Paste Special\u2026", true); },
       escape_until_gone("Paste Special\u2026")},
      {"the column header's menu",
       [&] { return x().click(column_d_header, 3) && painted("Sort A to Z", true); },
       escape_until_gone("Sort A to Z")},
      {"the row header's menu",
       [&] { return x().click(row_7_header, 3) && painted("Row Height\u2026", true); },
       escape_until_gone("Row Height\u2026")},
      {"the ribbon's Delete menu", click_until_shown("Delete", "Delete Sheet Rows"),
       escape_until_gone("Delete Sheet Rows")},
      // The first "Format" painted is the Format as Table button's.
      {"the Format as Table gallery", click_until_shown("Format", "Medium"), escape_until_gone("Medium")},
      {"the Cell Styles gallery", click_until_shown("Styles", "Heading 1"), escape_until_gone("Heading 1")},
      {"the completion list", [&] { return x().click(d22) && x().type("=SU") && painted("SUMIF", true); },
       // The list's own keys; the others are the editor's under it.
       escape_until_gone("SUMIF", 2), "Down Down Up"},
      {"the message box of a refused formula",
       [&] {
         return x().click(d22) && x().type("=SUM(1+)") && x().key("Return") && painted("Varnell", true);
       },
       escape_until_gone("Varnell"), kKeys,
       [&] {
         // The box took the keys; the refused entry waits behind it as it was.
         EXPECT_EQ(editor()["text"], "=SUM(1+)");
         ASSERT_TRUE(x().key("Escape"));
         wait_ui([](const Json& a) { return a["result"]["editor"].is_null(); });
       }},
      {"a message box over a dialog",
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
      dialog_layer("the Find dialog", "ctrl+f", "what"),
      dialog_layer("the Go To dialog", "ctrl+g", "reference"),
      dialog_layer("the Format Cells dialog", "ctrl+1"),
      dialog_layer("the Insert Function dialog", "shift+F3"),
      {"the File screen", [&] { return x().click(centre_of(wait_settled("File"))) && backstage_shown(true); },
       [&] { return x().key("Escape") && backstage_shown(false); }},
  });
}

}  // namespace
}  // namespace tessary::testing

// The dialogs' shared widgets, headless: the drop-down lists' selection
// rules and what a click writes, the footer buttons (OK and Enter, Cancel,
// Solve with a blank objective, Close), the two-column rows and the text
// box field's text size.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "dialog_test_support.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "list_screen.h"
#include "toolkit/text_edit.h"
#include "ui/dialogs/dialog.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/ui_effects.h"
#include "ui/widgets/dialog_columns.h"
#include "ui/widgets/dialog_footer.h"
#include "ui/widgets/dialog_lists.h"
#include "ui/widgets/text_box_field.h"

namespace ui {
namespace {

using Json = nlohmann::json;
using testing::ListFrame;
using testing::ListScreen;

// The expected value when no row is highlighted, used by the case tables below.
constexpr std::optional<size_t> kNone = std::nullopt;

// Reduces the highlighted rows of a frame to one comparable value: the row's position, or kNone
// when nothing is highlighted. A second highlighted row is recorded as a failure but the first is
// still returned, so the caller's own comparison runs too. The check is an EXPECT because a gtest
// ASSERT cannot be used in a function that returns a value.
std::optional<size_t> only_selected(const ListFrame& f) {
  const std::vector<size_t> rows = f.selected_rows();
  EXPECT_LE(rows.size(), 1u);
  return rows.empty() ? kNone : std::optional(rows.front());
}

TEST(DialogLists, SortOnSelectsByValueAndStoresTheValue) {
  struct Case {
    std::string current;
    std::optional<size_t> selected;
  };
  // The stored value decides the selection, not the caption: "fontColor" highlights row 2, while
  // the caption "Font Color" and the empty string highlight nothing.
  for (const Case& c :
       {Case{"values", 0}, Case{"fontColor", 2}, Case{"Font Color", kNone}, Case{"", kNone}}) {
    // A new screen for each case keeps pointer and focus state from one case out of the next.
    ListScreen s;
    std::string sort_on = c.current;
    auto body = [&](tk::Ui& ui) { sort_on_list(ui, sort_on); };
    ListFrame f = s.frame(body);
    // This has to stop the test on a mismatch, since widgets[2] is indexed below.
    ASSERT_EQ(f.widgets.size(), 3u);
    EXPECT_EQ(only_selected(f), c.selected) << c.current;
    EXPECT_TRUE(s.drew(f, "Cell Values") && s.drew(f, "Cell Color") && s.drew(f, "Font Color"));
    // The same row is clicked in each case, so the "fontColor" case also shows that choosing the
    // row already selected keeps its value.
    s.click(body, f.widgets[2].rect.center());
    EXPECT_EQ(sort_on, "fontColor");
  }
}

TEST(DialogLists, SolverListsWriteTheFieldMap) {
  struct Case {
    // Held as JSON rather than a string because the field map can contain other types, and the
    // table feeds it a number and a null.
    Json op;
    std::optional<size_t> selected;
  };
  // The number 5 and null must be tolerated as "no selection", just like the unknown operator
  // "<>".
  for (const Case& c :
       {Case{">=", 2}, Case{"bin", 4}, Case{"<>", kNone}, Case{5, kNone}, Case{nullptr, kNone}}) {
    ListScreen s;
    Json values = {{"newOp", c.op}, {"objective", "$A$1"}};
    auto body = [&](tk::Ui& ui) { solver_operator_list(ui, values); };
    ListFrame f = s.frame(body);
    ASSERT_EQ(f.widgets.size(), 5u);
    EXPECT_EQ(only_selected(f), c.selected) << c.op;
    // Row 3 is "int". The click replaces whatever was there, so a number or null under "newOp"
    // becomes a string.
    s.click(body, f.widgets[3].rect.center());
    EXPECT_EQ(values["newOp"], "int");
    EXPECT_EQ(values["objective"], "$A$1") << "nothing else changes";
  }
  ListScreen s;
  Json values = {{"method", "simplex"}};
  auto body = [&](tk::Ui& ui) { solver_method_list(ui, values); };
  ListFrame f = s.frame(body);
  EXPECT_EQ(only_selected(f), 1u);
  EXPECT_TRUE(s.drew(f, "GRG Nonlinear") && s.drew(f, "Simplex LP") && s.drew(f, "Evolutionary"));
  s.click(body, f.widgets[2].rect.center());
  EXPECT_EQ(values["method"], "evolutionary");
}

TEST(DialogLists, LocaleListHasTheSeventeenRegionsInTableOrder) {
  // Matching needs the full locale code: "de-DE" highlights row 3, but the bare language "de"
  // highlights nothing.
  for (const auto& [current, selected] : {std::pair<std::string, std::optional<size_t>>{"de-DE", 3},
                                          {"nl-NL", 16},
                                          {"de", kNone},
                                          {"xx-XX", kNone}}) {
    ListScreen s;
    std::string locale = current;
    auto body = [&](tk::Ui& ui) { locale_list(ui, locale); };
    ListFrame f = s.frame(body);
    ASSERT_EQ(f.widgets.size(), 17u);
    EXPECT_EQ(only_selected(f), selected) << current;
    EXPECT_TRUE(s.drew(f, "Vietnamese (Vietnam)") && s.drew(f, "Chinese (Simplified, China)"));
    s.click(body, f.widgets[0].rect.center());
    EXPECT_EQ(locale, "vi-VN");
  }
}

TEST(DialogLists, CurrencyMinusOneIsNoneAndIndicesOutsideTheTableSelectNothing) {
  struct Case {
    int64_t index;
    std::optional<size_t> selected;
  };
  // Row 0 is None, so a currency at table index i sits on row i + 1: -1 gives row 0 and 24 gives
  // row 25, the last of the 26 rows. The two int64_t limits guard that shift and any narrowing,
  // because adding 1 to the maximum would overflow and a truncated value could land on a real row.
  const Case cases[] = {{-1, 0},
                        {0, 1},
                        {24, 25},
                        {25, kNone},
                        {-2, kNone},
                        {std::numeric_limits<int64_t>::min(), kNone},
                        {std::numeric_limits<int64_t>::max(), kNone}};
  for (const Case& c : cases) {
    ListScreen s;
    int64_t currency = c.index;
    auto body = [&](tk::Ui& ui) { currency_symbol_list(ui, currency, desktop::Language::en); };
    ListFrame f = s.frame(body);
    ASSERT_EQ(f.widgets.size(), 26u);
    EXPECT_EQ(only_selected(f), c.selected) << c.index;
    s.click(body, f.widgets[0].rect.center());
    EXPECT_EQ(currency, -1) << "None stores -1";
    // The second click starts from -1 and reuses the positions of the first frame, which hold
    // because choosing a row does not move the rows.
    s.click(body, f.widgets[25].rect.center());
    EXPECT_EQ(currency, 24);
  }
  ListScreen s;
  int64_t currency = 4;
  ListFrame f = s.frame([&](tk::Ui& ui) { currency_symbol_list(ui, currency, desktop::Language::de); });
  EXPECT_TRUE(s.drew(f, tr(desktop::Language::de, "None"))) << "only None is translated";
  EXPECT_TRUE(s.drew(f, "\xE2\x82\xAC Euro (\xE2\x82\xAC 123)"));
  // The label function falls back to "None" for an index outside the table, whereas the list
  // highlights no row for such an index.
  EXPECT_EQ(currency_symbol_label(99, desktop::Language::en), "None");
  EXPECT_EQ(currency_symbol_label(1, desktop::Language::en), "$");
}

TEST(DialogLists, ChoiceFieldsStoreThroughTheDialog) {
  const std::vector<ChoiceOption> styles = {
      {"stop", "Stop"}, {"warning", "Warning"}, {"information", "Information"}};
  for (const auto& [current, selected] :
       {std::pair<std::string, std::optional<size_t>>{"warning", 1}, {"Warning", kNone}, {"", kNone}}) {
    ListScreen s;
    Dialog dialog = new_plain_dialog("dataValidation", "Data Validation", Json{{"errorStyle", current}});
    // The list receives the current value and the dialog separately. The click is therefore
    // checked in dialog.values under the "errorStyle" key, as `current` is only the starting value
    // of the case.
    auto body = [&](tk::Ui& ui) { dialog_choice_list(ui, styles, current, dialog, "errorStyle"); };
    ListFrame f = s.frame(body);
    ASSERT_EQ(f.widgets.size(), 3u);
    EXPECT_EQ(only_selected(f), selected) << current;
    s.click(body, f.widgets[2].rect.center());
    EXPECT_EQ(dialog.values["errorStyle"], "information");
  }
}

TEST(DialogLists, TenThousandFontsOpenAtTheChosenName) {
  std::vector<std::string> names;
  // Starting at 100000 gives each number six digits, so text order equals numeric order. "Family
  // 106000" is entry 6000, far below the first screenful.
  for (int i = 0; i < 10000; ++i) names.push_back("Family " + std::to_string(100000 + i));
  ListScreen s;
  std::string font = "Family 106000";
  auto body = [&](tk::Ui& ui) { dialog_font_list(ui, font, names); };
  // The result of this first frame is dropped; the checks read the frame after it.
  s.frame(body);
  ListFrame f = s.frame(body);
  EXPECT_LT(f.widgets.size(), 40u) << "only the rows in view";
  ASSERT_EQ(f.selected_rows().size(), 1u) << "the chosen name is in view";
  // selected_rows() gives positions among the widgets of this frame, not indices into `names`.
  // Adding 1 therefore means the row just below the chosen one, "Family 106001", which has to be
  // in view as well.
  const painter::Vec2 at = f.widgets[f.selected_rows()[0] + 1].rect.center();
  s.click(body, at);
  EXPECT_EQ(font, "Family 106001");
  // A font missing from the list highlights nothing.
  font = "Not Installed";
  EXPECT_TRUE(s.frame(body).selected_rows().empty());
}

// ---- Footer buttons ----

struct FooterFrame {
  ListScreen s;
  // The footer functions write their outcome here through references captured by the test bodies.
  // keep_open starts true because a closing button clears it.
  bool confirmed = false, keep_open = true, solve = false;
  // Resets the flags before drawing, so after each call they describe that frame alone. Without
  // this, a confirmation from an earlier click would still be set when the next button is checked.
  ListFrame frame(const std::function<void(tk::Ui&)>& body, std::vector<tk::Event> events = {}) {
    confirmed = false;
    keep_open = true;
    solve = false;
    return s.frame(body, std::move(events));
  }
  // The pointer moves in a frame of its own, then press and release share the next one. The flags
  // left afterwards come from that second frame.
  void click(const std::function<void(tk::Ui&)>& body, painter::Vec2 at) {
    frame(body, {tk::PointerMovedEvent{at}});
    frame(body, {tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
                 tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
  }
};

TEST(DialogFooter, OkAtTheRightEdgeConfirmsCancelCloses) {
  FooterFrame h;
  auto body = [&](tk::Ui& ui) { ok_cancel_buttons(ui, h.confirmed, h.keep_open); };
  ListFrame f = h.frame(body);
  EXPECT_TRUE(h.s.drew(f, "   OK   ")) << "three spaces each side";
  EXPECT_TRUE(h.s.drew(f, " Cancel "));
  // The row is laid out right to left: OK at the right edge, Cancel left of it.
  ASSERT_EQ(f.widgets.size(), 2u);
  const tk::WidgetRect ok = f.widgets[0], cancel = f.widgets[1];
  EXPECT_NEAR(ok.rect.max.x, 600, 1);
  EXPECT_LT(cancel.rect.max.x, ok.rect.min.x);
  EXPECT_GE(ok.rect.min.y, 8) << "8 px of space above the row";
  // Exactly one accent fill also means that Cancel is not painted with it.
  EXPECT_EQ(std::ranges::count(f.fills, light_palette().accent), 1) << "OK is filled with the accent colour";
  h.click(body, ok.rect.center());
  EXPECT_TRUE(h.confirmed);
  EXPECT_TRUE(h.keep_open);
  h.click(body, cancel.rect.center());
  EXPECT_FALSE(h.keep_open);
  EXPECT_FALSE(h.confirmed);
}

// In the real window Enter confirms even while a text field of the dialog
// has the keyboard (the field would otherwise take the key for itself).
TEST(DialogFooter, EnterConfirmsWhileATextFieldHasTheFocus) {
  testing::DialogShell shell;
  open_dialog(shell.state, "goTo", Json::object());
  // The text serves twice: click_text finds the field by it, and Enter submits it as the
  // destination.
  set_dialog_field(*shell.state.dialog, "reference", "B7");
  shell.frame();
  ASSERT_TRUE(shell.click_text("B7"));
  // Without this check Enter might confirm with no field focused, and the test would no longer
  // cover the case it is named for.
  ASSERT_FALSE(shell.ctx.focused().is_null()) << "the reference field has the keyboard";
  shell.frame({tk::KeyEvent{tk::Key::Enter, std::nullopt, true, false, {}}});
  EXPECT_FALSE(shell.state.dialog);
  const engine::Document* doc = engine::active_document_or_null(shell.state.engine);
  ASSERT_NE(doc, nullptr);
  // Row and column count from zero, so B7, seventh row and second column, is {6, 1}.
  EXPECT_EQ(doc->selection.active, (core::CellRef{6, 1}));
}

TEST(DialogFooter, SolveNeedsAnObjectiveThatIsNotBlank) {
  struct Case {
    Json values;
    bool solves;
  };
  // Only whitespace, an empty string or a missing key counts as blank. A value that is not a
  // string counts as given, even an empty array, but a field map that is itself an array has no
  // objective.
  const Case cases[] = {{Json{{"objective", "$B$5"}}, true},
                        {Json{{"objective", "   "}}, false},
                        {Json{{"objective", " \t\n"}}, false},
                        {Json{{"objective", ""}}, false},
                        {Json::object(), false},
                        {Json{{"objective", 42}}, true},  // its JSON text "42"
                        {Json{{"objective", Json::array()}}, true},
                        {Json::array(), false}};
  for (const Case& c : cases) {
    EXPECT_EQ(solver_objective_given(c.values), c.solves) << c.values;
    FooterFrame h;
    Dialog solver = new_plain_dialog("solver", "Solver Parameters", c.values);
    // Assigned again after construction so that the footer sees exactly the values of the case,
    // including the one that is not an object.
    solver.values = c.values;
    auto body = [&](tk::Ui& ui) { solver_footer(ui, solver, h.solve, h.keep_open); };
    ListFrame f = h.frame(body);
    ASSERT_EQ(f.widgets.size(), 2u);
    EXPECT_TRUE(h.s.drew(f, "  Solve  ") && h.s.drew(f, " Close "));
    const tk::WidgetRect solve = f.widgets[0], close = f.widgets[1];
    EXPECT_LT(close.rect.max.x, solve.rect.min.x) << "Solve at the right edge";
    h.click(body, solve.rect.center());
    EXPECT_EQ(h.solve, c.solves) << c.values;
    // Solve does not close the dialog itself, whether the objective is given or blank.
    EXPECT_TRUE(h.keep_open);
    h.click(body, close.rect.center());
    EXPECT_FALSE(h.keep_open);
    EXPECT_FALSE(h.solve);
  }
}

TEST(DialogFooter, NameManagerCloseAtTheRightEdge) {
  FooterFrame h;
  auto body = [&](tk::Ui& ui) { close_button(ui, h.keep_open); };
  ListFrame f = h.frame(body);
  ASSERT_EQ(f.widgets.size(), 1u);
  EXPECT_TRUE(h.s.drew(f, " Close "));
  EXPECT_NEAR(f.widgets[0].rect.max.x, 600, 1);
  h.click(body, f.widgets[0].rect.center());
  EXPECT_FALSE(h.keep_open);
}

// ---- Two-column rows and the text box field ----

TEST(DialogColumns, ColumnsSideBySideTopAlignedWithTheirGap) {
  // Both layouts share one signature, so a function pointer lets the same body check each against
  // its own gap.
  for (const auto& [draw, gap] :
       {std::pair<void (*)(tk::Ui&, const ColumnBody&, const ColumnBody&), float>{number_tab_columns, 14},
        {insert_chart_columns, 12}}) {
    ListScreen s;
    tk::Response left, right, below;
    ListFrame f = s.frame([&](tk::Ui& ui) {
      draw(
          ui,
          [&](tk::Ui& c) {
            left = c.button("Left");
            c.button("Second");
            c.button("Third");
          },
          [&](tk::Ui& c) { right = c.button("Right"); });
    });
    EXPECT_EQ(left.rect.min.y, right.rect.min.y) << "aligned to the top";
    // widgets[1] is the "Second" button, the longest caption on the left, so its right edge marks
    // the edge of that column. The distance must be at least the gap, with up to two item spacings
    // on top: 14 to 14 plus two spacings for the number tab.
    EXPECT_GE(right.rect.min.x - f.widgets[1].rect.max.x, gap);
    EXPECT_LE(right.rect.min.x - f.widgets[1].rect.max.x, gap + 2 * s.ctx.style()->spacing.item_spacing.x);
  }
}

TEST(TextBoxField, TextIsFourteenPixelsTimesTheZoomAndTheFocusRequestIsTaken) {
  EXPECT_EQ(text_box_font(1.5f).size, 21);
  EXPECT_EQ(text_box_font(1).size, 14);
  ListScreen s;
  std::string text = "Quarterly note";
  // Both a request and a reply: the field takes the focus and clears the flag, so later frames do
  // not ask again.
  bool focus = true;
  const tk::Id id = tk::Id::make("text_box_field");
  const painter::Rect box = painter::Rect::from_min_size({0, 0}, {240, 120});
  auto body = [&](tk::Ui& ui) { text_box_field(ui, id, text, focus, 1.5f, box); };
  ListFrame f = s.frame(body);
  EXPECT_FALSE(focus) << "consumed on the first frame";
  // The focus and the drawn text are checked on a second frame, after the request has been used
  // up.
  f = s.frame(body);
  EXPECT_TRUE(s.ctx.has_focus(id));
  auto drawn = std::ranges::find_if(f.texts, [&](const auto& t) { return t.first == text; });
  ASSERT_NE(drawn, f.texts.end());
  EXPECT_EQ(drawn->second, 21.0f) << "21 px at zoom 1.5";
  const tk::WidgetRect* field = nullptr;
  // `field` points into f.widgets, so `f` must not be reassigned while it is in use.
  for (const tk::WidgetRect& w : f.widgets)
    if (w.id == id) field = &w;
  ASSERT_NE(field, nullptr);
  EXPECT_NEAR(field->rect.width(), 240, 12);
  // The height stays 120 although the zoom is 1.5, so the zoom scales the text but not the box
  // passed in.
  EXPECT_EQ(field->rect.height(), 120) << "as high as the box";
}

}  // namespace
}  // namespace ui

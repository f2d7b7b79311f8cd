// The small bodies other pop-ups host: the toast's text, the validation
// list's buttons and the filter checklist's search.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/document.h"
#include "interface_fonts.h"
#include "toolkit/area.h"
#include "ui/grid/popup_bodies.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace popup_text_bodies_test {

// Draws one body per frame and collects the text that was painted. `painted` is emptied for every
// frame, so it answers what is on screen now and not what was ever shown. The texts are gathered
// within the run, right after drawing, from the shapes of each layer, and shapes without a
// laid-out text are passed over.
struct BodyFrames {
  tk::Context ctx{testing::interface_test_fonts()};
  double now = 0;
  std::vector<std::string> painted;
  BodyFrames() { install_visuals(ctx, false); }
  void frame(const std::function<void(tk::Context&)>& draw) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {800, 600}};
    in.time = now += 0.1;
    painted.clear();
    ctx.run(in, [&](tk::Context& c) {
      draw(c);
      for (const tk::LayerId& layer : c.layers().layer_ids_for_testing())
        for (const painter::ShapeWithClip& s : c.layers().list(layer))
          if (auto* t = std::get_if<painter::TextShape>(&s.shape.v); t && t->galley && t->galley->job)
            painted.push_back(t->galley->job->text);
    });
  }
};

TEST(ToastText, WrapsAt320PointsInWhole32ndsOfAPoint) {
  BodyFrames f;
  painter::Vec2 short_size, long_size;
  f.frame([&](tk::Context& c) {
    tk::Area(tk::Id::make("toast_test")).fixed_pos({10, 10}).show(c, [&](tk::Ui& ui) {
      short_size = toast_text(ui, "Saved.");
      // The run of 200 letters has no space to break at, so the width limit must hold for a single
      // long word too.
      long_size = toast_text(ui, std::string(40, 'w') + " " + std::string(200, 'x') + " and more words after it");
    });
  });
  EXPECT_LE(long_size.x, kToastWidth);
  EXPECT_GT(long_size.y, short_size.y * 1.5f) << "the long message wraps";
  // Multiplying a float by 32 is exact, so a size passes only if it is a whole number of 32nds:
  // 10.03125 gives 321, while 10.04 gives about 321.28 and fails.
  for (float v : {short_size.x, short_size.y, long_size.x, long_size.y})
    EXPECT_EQ(v * 32, std::round(v * 32)) << v;
}

TEST(ToastText, ASecondToastReplacesTheFirstAndBothExpire) {
  BodyFrames f;
  std::optional<std::pair<std::string, double>> toast = std::make_pair(std::string("First"), 1000.0);
  const painter::Rect central{{0, 0}, {800, 600}};
  // The toast carries its start time in milliseconds and the step gets the current time, here 100
  // ms later.
  f.frame([&](tk::Context& c) { toast_step(c, toast, 1100, central); });
  EXPECT_EQ(std::count(f.painted.begin(), f.painted.end(), "First"), 1);
  toast = std::make_pair(std::string("Second"), 2000.0);
  f.frame([&](tk::Context& c) { toast_step(c, toast, 2100, central); });
  EXPECT_EQ(std::count(f.painted.begin(), f.painted.end(), "First"), 0);
  EXPECT_EQ(std::count(f.painted.begin(), f.painted.end(), "Second"), 1);
  // One millisecond past the lifetime counted from the second toast's own start. The step clears
  // the optional itself, so the caller has nothing to reset.
  f.frame([&](tk::Context& c) { toast_step(c, toast, 2000 + kToastMilliseconds + 1, central); });
  EXPECT_FALSE(toast);
  EXPECT_EQ(std::count(f.painted.begin(), f.painted.end(), "Second"), 0);
}

TEST(ValidationChoiceList, ButtonsAreAsWideAsTheCellButAtLeast100) {
  engine::Engine engine = engine::engine_new();
  std::optional<std::pair<std::string, std::string>> message_box;
  std::optional<std::pair<std::string, double>> toast;
  // Pairs of cell width and expected button width: 60 is raised to the minimum of 100, and 150 is
  // used as it is.
  for (const auto& [cell_width, button_width] : {std::pair{60.0f, 100.0f}, std::pair{150.0f, 150.0f}}) {
    BodyFrames f;
    bool close = false;
    grid::ValidationListKeys keys;
    tk::Rect shown;
    f.frame([&](tk::Context& c) {
      shown = tk::Area(tk::Id::make("dv_test"))
                  .fixed_pos({10, 10})
                  .show(c,
                        [&](tk::Ui& ui) {
                          // The members are filled by position, so a change to the order or number
                          // of members in `GridHost` must be repeated here.
                          grid::GridHost host{engine, false, true, false, true, &message_box, &toast, nullptr,
                                              false,  {},    {},   {},    {},   {},           {},     {}};
                          grid::validation_list_dropdown(
                              ui, host, painter::Rect::from_min_size({0, 0}, {cell_width, 20}),
                              {"red", "green", "blue"}, core::CellRef{1, 1}, close, keys);
                        })
                  .rect;
    });
    size_t buttons = 0;
    for (const tk::WidgetRect& w : f.ctx.frame_widgets())
      if (w.sense.click && std::abs(w.rect.height() - 18) < 0.5f) {
        // The list's buttons are told from other clickable widgets by their height of 18, within
        // half a point.
        ++buttons;
        EXPECT_EQ(w.rect.width(), button_width) << cell_width;
      }
    EXPECT_EQ(buttons, 3u) << cell_width;
    // Nothing was clicked, so merely drawing the list must not ask for it to be closed.
    EXPECT_FALSE(close);
    EXPECT_LT(shown.height(), 100) << "three rows need no 200-point list";
  }
}

// The list's keys stop at its ends rather than wrap (the list may scroll
// far), Enter picks only a highlighted row, and a row moved to outside the
// rows in view scrolls just far enough to show it.
TEST(ValidationChoiceList, KeysMoveTheHighlightAndScrollItIntoView) {
  using tk::MenuKey;
  struct Case {
    std::vector<MenuKey> keys;
    std::optional<size_t> start;
    std::optional<size_t> highlight, picked;
    std::optional<float> scroll_to;  // rows of 18 in a view of 54 at offset 18
  } cases[] = {
      {{MenuKey::Down}, std::nullopt, 0, std::nullopt, 0.f},
      {{MenuKey::Up}, std::nullopt, 19, std::nullopt, 19 * 18 + 18 - 54.f},
      {{MenuKey::Down}, 19, 19, std::nullopt, 19 * 18 + 18 - 54.f},
      {{MenuKey::Up}, 0, 0, std::nullopt, 0.f},
      {{MenuKey::Down, MenuKey::Down}, 1, 3, std::nullopt, std::nullopt},
      {{MenuKey::Down, MenuKey::Down, MenuKey::Down}, 1, 4, std::nullopt, 5 * 18 - 54.f},
      {{MenuKey::End, MenuKey::Home}, 7, 0, std::nullopt, 0.f},
      {{MenuKey::Enter}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {{MenuKey::Down, MenuKey::Enter}, 2, 3, 3, std::nullopt},
  };
  for (const Case& c : cases) {
    grid::ValidationListKeys keys;
    keys.highlight = c.start;
    // Offset 18 with a view of 54 shows 18 to 72, which is rows 1 to 3. Moving to row 3 therefore
    // sets no scroll, row 4 ends at 90 and needs 90 - 54 = 36, and row 0 needs 0.
    keys.offset = 18;
    keys.view_height = 54;
    // With 20 rows the last index is 19. With nothing highlighted, Down starts at row 0 and Up at
    // row 19. Several keys in one call are applied in order, but the scroll is set for the final
    // row only.
    grid::move_list_highlight(keys, c.keys, 20, 18);
    SCOPED_TRACE(c.keys.size());
    EXPECT_EQ(keys.highlight, c.highlight);
    EXPECT_EQ(keys.picked, c.picked);
    EXPECT_EQ(keys.scroll_to, c.scroll_to);
  }
}

TEST(FilterChecklist, ASearchHidesEntriesAndKeepsTheirTicks) {
  grid::FilterListState list;
  for (auto [text, ticked] : {std::pair{"NORTH", true}, std::pair{"South", false}, std::pair{"east", true}})
    list.items.push_back({text, ticked});
  struct Case {
    const char* search;
    std::vector<uint32_t> shown;
  } cases[] = {{"north", {0}}, {"zzz", {}}, {"", {0, 1, 2}}, {"S", {1, 2}}};
  // The search ignores case and matches anywhere in the text, so "S" finds "South" and "east". An
  // empty search shows every entry, and the results are indexes into `items`.
  for (const Case& c : cases) {
    list.search = c.search;
    grid::update_filter_matches(list);
    EXPECT_EQ(list.matches, c.shown) << c.search;
    // Checked after each search, including the one that hides every entry, because a hidden entry
    // must keep its tick.
    EXPECT_TRUE(list.items[0].checked && !list.items[1].checked && list.items[2].checked) << c.search;
  }
}

}  // namespace popup_text_bodies_test
}  // namespace ui

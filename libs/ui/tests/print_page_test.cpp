/*
 * Draws the backstage Print page over a blank engine document and checks its page sizes, preview
 * paper, navigator, Print tile, setting lists and status line. A `PrintPageScreen` keeps the
 * application state, the page list and the clock between frames, so a test edits its members,
 * calls `frame` or `click`, and reads back either the members or what was drawn. Controls are
 * found by exact size or by accessibility name, since the page's widget ids are not known here.
 * Print jobs, the PDF fallback and printer discovery are replaced by callbacks that count or
 * collect their calls.
 */
#include "ui/backstage/print_page.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "interface_fonts.h"
#include "ui/panel_views.h"
#include "ui/print_dialog/print_panel.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// What one frame left behind, copied out so that it can be examined after the frame has ended.
struct PageFrame {
  std::vector<tk::WidgetRect> widgets;
  std::vector<tk::AccessNode> access;
  std::vector<std::string> texts;
  std::vector<painter::Rect> white;  // rectangles filled with the paper colour
};

// The Print page alone, drawn into a 1000 x 900 area with an injected clock.
struct PrintPageScreen {
  GuiState state = new_ui_state(engine::engine_new(), {});
  tk::Context ctx{testing::interface_test_fonts()};
  Backstage backstage = new_backstage(BackstagePage::Print);
  Json request = {{"sheets", "active"}, {"fit", "pageSetup"}};
  // The preview's page list, filled in by the tests themselves; it starts empty, which is the
  // "Nothing to print." case.
  Json pages = Json::array();
  bool close = false;
  double clock = 0;

  PrintPageScreen() {
    engine::create_blank_document(state.engine);
    // `named` finds controls by what the accessibility layer reports.
    ctx.set_accessibility_enabled(true);
  }
  PageFrame frame(std::vector<tk::Event> events = {}) {
    tk::RawInput in;
    const painter::Rect screen = painter::Rect::from_min_size({0, 0}, {1000, 900});
    in.screen_rect = screen;
    in.time = clock += 0.1;
    in.events = std::move(events);
    ctx.begin_frame(std::move(in));
    const tk::LayerId layer = tk::LayerId::background();
    tk::Ui ui(ctx, layer, tk::Id::make("print-page"), screen, screen);
    // Built anew for every frame, so the page draws whatever a test has changed in `state` since
    // the last one.
    const FileScreenView view = file_screen_view(state);
    // The page writes back through this: after a frame the tests read the chosen page, scope and
    // fit from `backstage`, and `close` tells whether the screen asked to be closed.
    PrintPage page{view, backstage, desktop::Language::en, request, pages, close};
    print_page_columns(ui, page);
    PageFrame out{ctx.frame_widgets(), ctx.access_nodes(), {}, {}};
    for (const painter::ShapeWithClip& s : ctx.layer_shapes_since_for_testing(layer, 0))
      if (const auto* t = std::get_if<painter::TextShape>(&s.shape.v); t && t->galley && t->galley->job)
        out.texts.push_back(t->galley->job->text);
      else if (const auto* r = std::get_if<painter::RectShape>(&s.shape.v);
               r && r->fill == light_palette().sheet_bg)
        out.white.push_back(r->rect);
    (void)ctx.end_frame();
    return out;
  }
  // Moves the pointer in one frame, then presses and releases in the next. The returned frames are
  // dropped, so a test that wants to see the effect drawn calls `frame` again.
  void click(painter::Vec2 at) {
    frame({tk::PointerMovedEvent{at}});
    frame({tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
           tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
  }
  // Finds the widget of this size that has `nth` others of the same size before it. `nth--` comes
  // last in the condition, so it counts down on matching sizes alone: with `nth` 1 the first match
  // lowers it to 0 and the second is returned. The pointer leads into `f`, which must outlive it.
  static const tk::WidgetRect* sized(const PageFrame& f, painter::Vec2 size, size_t nth = 0) {
    for (const tk::WidgetRect& w : f.widgets)
      if (std::abs(w.rect.width() - size.x) < 0.01f && std::abs(w.rect.height() - size.y) < 0.01f &&
          nth-- == 0)
        return &w;
    return nullptr;
  }
  // The rectangle of the widget that reports `label`.
  static std::optional<painter::Rect> named(const PageFrame& f, std::string_view label) {
    // A node with the right name but no widget of the same id is passed over and the search goes
    // on. The rectangle is returned by value, so a temporary frame may be passed.
    for (const tk::AccessNode& node : f.access)
      if (node.name == label)
        for (const tk::WidgetRect& w : f.widgets)
          if (w.id == node.id) return w.rect;
    return std::nullopt;
  }
  static bool shows(const PageFrame& f, std::string_view text) {
    return std::ranges::find(f.texts, text) != f.texts.end();
  }
};

TEST(PrintPageSize, UnusableSizesAreLetter) {
  struct Case {
    Json page;
    double width, height;
  };
  // Each side is judged by itself: a width of 0 becomes 612 while the height of 595 beside it is
  // kept. A width of 1 is refused but 1.5 is accepted, and so is 1e300, being finite. Strings,
  // null, negative numbers and NaN fall back, as does a page that is not an object.
  const Case cases[] = {{Json{{"width", 842}, {"height", 595}}, 842, 595},
                        {Json{{"width", 0}, {"height", 595}}, 612, 595},
                        {Json{{"width", "wide"}}, 612, 792},
                        {Json{{"width", 1}, {"height", -5}}, 612, 792},
                        {Json{{"width", 1.5}, {"height", nullptr}}, 1.5, 792},
                        {Json{{"width", std::nan("")}, {"height", 1e300}}, 612, 1e300},
                        {Json::array(), 612, 792}};
  for (const Case& c : cases) {
    EXPECT_EQ(preview_page_points(c.page).width, c.width) << c.page;
    EXPECT_EQ(preview_page_points(c.page).height, c.height) << c.page;
  }
}

// The scale is min(520 / height, 440 / width), also for sides too large
// for a float: the page draws as a sliver, never as an infinite rectangle.
TEST(PrintPageSize, PaperScaledIntoTheColumn) {
  struct Case {
    PagePoints points;
    painter::Vec2 px;
  };
  // For 612 x 792 the factors are 520 / 792 = 0.657 and 440 / 612 = 0.719; the smaller wins and
  // gives about 401.8 x 520. For 842 x 595 the width decides and gives 440 x 310.9. At 1e300 the
  // other side shrinks below what a float can hold and becomes 0.
  const Case cases[] = {{{612, 792}, {612 * 520.0f / 792, 520}},
                        {{842, 595}, {440, 595 * 440.0f / 842}},
                        {{1e300, 792}, {440, 0}},
                        {{612, 1e300}, {0, 520}}};
  for (const Case& c : cases) {
    const painter::Vec2 px = preview_paper_size(c.points);
    EXPECT_NEAR(px.x, c.px.x, 0.01) << c.points.width << " x " << c.points.height;
    EXPECT_NEAR(px.y, c.px.y, 0.01) << c.points.width << " x " << c.points.height;
  }
}

TEST(PrintPage, EmptyListSaysSoAndThePaperFollowsThePageSize) {
  PrintPageScreen s;
  EXPECT_TRUE(PrintPageScreen::shows(s.frame(), "Nothing to print."));
  s.pages = Json::array({Json{{"width", 842}, {"height", 595}}});
  PageFrame f = s.frame();
  // 440 / 842 = 0.523 is the smaller factor here, so the paper should fill the 440 width.
  const float scale = std::min(520.0f / 595, 440.0f / 842);
  // The paper is the widest white rectangle (the Print tile is white too).
  auto paper = std::ranges::max_element(f.white, {}, &painter::Rect::width);
  ASSERT_NE(paper, f.white.end());
  EXPECT_NEAR(paper->width(), 842 * scale, 0.01) << "landscape A4, wider than high";
  EXPECT_NEAR(paper->height(), 595 * scale, 0.01);
  // The caption is sheet, middle dot, range; with both names absent the dot and its spaces remain.
  EXPECT_TRUE(PrintPageScreen::shows(f, " \xC2\xB7 ")) << "no sheet and no range";
  EXPECT_TRUE(PrintPageScreen::shows(f, "Page 1 of 1"));
}

TEST(PrintPage, NavigatorMovesWithinThePagesAndTheIndexIsClamped) {
  PrintPageScreen s;
  for (int i = 0; i < 3; ++i) s.pages.push_back(Json{{"sheet", "Sheet1"}, {"range", "A1:B2"}});
  s.backstage.preview_page = 7;  // the list shrank
  PageFrame f = s.frame();
  // The frame stores the clamped index instead of just drawing with it, so later clicks count from
  // 2 and not from 7.
  EXPECT_EQ(s.backstage.preview_page, 2u);
  EXPECT_TRUE(PrintPageScreen::shows(f, "Page 3 of 3"));
  EXPECT_TRUE(PrintPageScreen::shows(f, "Sheet1 \xC2\xB7 A1:B2"));
  // Both navigator buttons measure 26 x 24, and the one for the previous page comes first in the
  // widget order.
  const tk::WidgetRect* prev = PrintPageScreen::sized(f, {26, 24}, 0);
  const tk::WidgetRect* next = PrintPageScreen::sized(f, {26, 24}, 1);
  ASSERT_TRUE(prev && next);
  EXPECT_TRUE(prev->enabled);
  EXPECT_FALSE(next->enabled) << "on the last page";
  // The centres are copied out because `prev` and `next` point into `f`, which is assigned again
  // below.
  const painter::Vec2 prev_at = prev->rect.center(), next_at = next->rect.center();
  // A click on the disabled button must change nothing; the two clicks after it then lead from 2
  // over 1 to 0.
  s.click(next_at);
  EXPECT_EQ(s.backstage.preview_page, 2u);
  s.click(prev_at);
  s.click(prev_at);
  EXPECT_EQ(s.backstage.preview_page, 0u);
  s.click(prev_at);
  EXPECT_EQ(s.backstage.preview_page, 0u) << "never below the first";
  f = s.frame();
  EXPECT_FALSE(PrintPageScreen::sized(f, {26, 24}, 0)->enabled);
  EXPECT_TRUE(PrintPageScreen::shows(f, "Page 1 of 3"));
}

TEST(PrintPage, PrintTileReadiness) {
  PrintPageScreen s;
  std::vector<std::vector<uint8_t>> sent;
  // With no `print_job` set, a click hands the finished PDF to this callback.
  s.state.host.print_fallback = [&](std::vector<uint8_t> pdf) { sent.push_back(std::move(pdf)); };
  PageFrame f = s.frame();
  const tk::WidgetRect* tile = PrintPageScreen::sized(f, {96, 88});
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(tile->enabled) << "without a print-job route the tile is always ready";
  // This one position serves every later click, so the tile has to stay where it is while the
  // printer state changes.
  const painter::Vec2 at = tile->rect.center();
  s.click(at);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(s.close) << "the PDF went to the fallback: the screen closes";

  int jobs = 0;
  // From here on the tile depends on the printer state. The sending half is dropped with the
  // temporary pair, so no outcome is sent; after the click that submits the job no further frame
  // runs, and the last checks see the submission still pending.
  s.state.host.print_job = [&](std::vector<uint8_t>, desktop::PrintJobRequest) {
    ++jobs;
    return desktop::make_one_shot<desktop::PrintOutcome>().second;
  };
  // The fallback has set this to true; it must be cleared for the check at the end to mean
  // anything.
  s.close = false;
  EXPECT_FALSE(print_ready(file_screen_view(s.state))) << "no printers listed";
  s.click(at);
  EXPECT_EQ(jobs, 0);
  s.state.print.printers = {{"Office", true}};
  s.state.print.printer = "Office";
  // Put in place directly, without a frame: `print_ready` is asked about the state itself, and a
  // pending receiver alone must make it say no although the chosen printer is listed.
  s.state.print.discovery.emplace(desktop::make_one_shot<std::vector<desktop::PrinterEntry>>().second);
  EXPECT_FALSE(print_ready(file_screen_view(s.state))) << "a discovery is running";
  s.state.print.discovery.reset();
  s.state.print.printer = "office";
  EXPECT_FALSE(print_ready(file_screen_view(s.state))) << "names compare exactly";
  s.state.print.printer = "Office";
  EXPECT_TRUE(print_ready(file_screen_view(s.state)));
  s.click(at);
  EXPECT_EQ(jobs, 1);
  EXPECT_FALSE(s.close) << "the screen stays open while the job runs";
  EXPECT_FALSE(print_ready(file_screen_view(s.state))) << "a job is being submitted";
}

// Another scope or another scaling shows the first page again; picking a
// row closes its list.
TEST(PrintPage, AnotherScopeOrScalingShowsTheFirstPageAgain) {
  struct Case {
    std::string_view box, row, other_row;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    // It looks at the stored choice, since the two cases keep theirs in different fields.
    bool (*stored)(const Backstage&);
  };
  const Case cases[] = {{"Print Active Sheets", "Print Entire Workbook", "Print Selection",
                         [](const Backstage& b) { return b.print_scope == 2; }},
                        {"Page Setup Scaling", "Fit Sheet on One Page", "No Scaling",
                         [](const Backstage& b) { return b.print_fit == "sheet"; }}};
  for (const Case& c : cases) {
    PrintPageScreen s;
    for (int i = 0; i < 3; ++i) s.pages.push_back(Json{{"sheet", "Sheet1"}, {"range", "A1:B2"}});
    // Starts on the last page, so that going back to the first one can be told from no change at
    // all.
    s.backstage.preview_page = 2;
    // The closed box reports its current choice as its name, so it is found by the default entry's
    // text.
    std::optional<painter::Rect> box = PrintPageScreen::named(s.frame(), c.box);
    ASSERT_TRUE(box) << c.box;
    s.click(box->center());
    std::optional<painter::Rect> entry = PrintPageScreen::named(s.frame(), c.row);
    ASSERT_TRUE(entry) << "the list is open: " << c.box;
    s.click(entry->center());
    EXPECT_TRUE(c.stored(s.backstage)) << c.row;
    EXPECT_EQ(s.backstage.preview_page, 0u) << c.row;
    EXPECT_TRUE(PrintPageScreen::shows(s.frame(), "Page 1 of 3"));
    EXPECT_FALSE(PrintPageScreen::named(s.frame(), c.other_row)) << "picking a row closed the list";
  }
}

TEST(PrintPage, TheSettingsColumnIsTwoHundredFiftyWide) {
  PrintPageScreen s;
  // Such a width would push everything aside if it reached the layout unscaled; the settings
  // column must keep its 250 all the same.
  s.pages.push_back(Json{{"width", 1e300}, {"height", 792}});
  PageFrame f = s.frame();
  // Everything that starts in the settings column ends inside it.
  for (const tk::WidgetRect& w : f.widgets) {
    if (w.rect.min.x < kPrintSettingsWidth) {
      EXPECT_LE(w.rect.max.x, kPrintSettingsWidth + 0.01f);
    }
  }
  // A page 1e300 points wide draws a 440-wide sliver and no cells.
  auto paper = std::ranges::max_element(f.white, {}, &painter::Rect::width);
  ASSERT_NE(paper, f.white.end());
  EXPECT_NEAR(paper->width(), 440, 0.01);
  // At least 24 units stay free between the settings column and the paper.
  EXPECT_GE(paper->min.x, kPrintSettingsWidth + 24);
}

TEST(PrintStatusText, EveryStatusHasItsLine) {
  using Kind = PrintStatus::Kind;
  struct Case {
    PrintStatus status;
    // `nullopt` means that there is no line at all, which is different from an empty one.
    std::optional<std::string> line;
  };
  // The status text is appended for `Submitted` and `Failed`. If it is blank, as with "  \t", the
  // colon goes too, but a text with content keeps its spaces, so " job 3 " leaves two after the
  // colon. Braces in the text, as in {receipt}, must come through unchanged and not be taken for a
  // placeholder.
  const Case cases[] = {
      {{Kind::Idle, ""}, std::nullopt},
      {{Kind::FindingPrinters, ""}, "Finding printers\xE2\x80\xA6"},
      {{Kind::NoPrinters, ""}, "No printers found. Configure a system printer or export a PDF."},
      {{Kind::DiscoveryFailed, ""}, "Printer discovery failed."},
      {{Kind::Submitting, ""}, "Submitting print job\xE2\x80\xA6"},
      {{Kind::Submitted, "spooled 2 sheet(s) as job 7 on Office"},
       "Print job submitted: spooled 2 sheet(s) as job 7 on Office"},
      {{Kind::Submitted, "  \t"}, "Print job submitted."},
      {{Kind::Submitted, " job 3 "}, "Print job submitted:  job 3 "},
      {{Kind::Failed, "the printer is not available: X {receipt}"},
       "Print failed: the printer is not available: X {receipt}"},
      {{Kind::WorkerStopped, ""}, "Print failed: the printing worker stopped."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(print_status_text(c.status, desktop::Language::en), c.line) << c.status.text;
}

TEST(PrintPanel, StatusLineUnderTheChoices) {
  PrintPageScreen s;
  int discoveries = 0;
  // Keeps the sending ends, so the discovery stays unanswered until the test ends it by hand.
  std::vector<desktop::OneShotSender<std::vector<desktop::PrinterEntry>>> senders;
  s.state.host.printer_discovery = [&] {
    ++discoveries;
    auto [sender, receiver] = desktop::make_one_shot<std::vector<desktop::PrinterEntry>>();
    senders.push_back(std::move(sender));
    return std::move(receiver);
  };
  PageFrame f = s.frame();
  EXPECT_EQ(discoveries, 1) << "the panel starts the first discovery";
  EXPECT_TRUE(PrintPageScreen::shows(f, "Printer"));
  EXPECT_TRUE(PrintPageScreen::shows(f, "Grayscale"));
  EXPECT_TRUE(PrintPageScreen::shows(s.frame(), "Finding printers\xE2\x80\xA6"));
  // Ends the discovery as if it had never reported. The count checked below must stay at 1: an
  // idle status with no printers is no reason to start a second one.
  s.state.print.discovery.reset();
  s.state.print.status = {PrintStatus::Kind::Idle, ""};
  f = s.frame();
  EXPECT_EQ(discoveries, 1);
  EXPECT_FALSE(std::ranges::any_of(f.texts, [](const std::string& t) { return t.starts_with("Finding"); }));
}

}  // namespace
}  // namespace ui

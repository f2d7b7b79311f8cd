/*
 * Runs the printer picker without a window, one frame at a time, and compares the stored print
 * state, the widget rectangles, the painted strings and the accessibility nodes with what each
 * test expects. One `PrintState` lives through the frames of a test, so a test changes it or sends
 * an answer, runs a frame, and then reads the result. Discovery and print jobs answer through
 * one-shot channels whose sending ends the tests hold, which lets a test decide in which frame an
 * answer arrives. Tests that are not about discovery set `discovery_started` first, so that no
 * frame starts one.
 */
#include "ui/print_dialog/print_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "interface_fonts.h"
#include "toolkit/testing/access_nodes.h"

namespace ui {
namespace {

using Printers = std::vector<desktop::PrinterEntry>;
using Sender = desktop::OneShotSender<Printers>;

// A discovery whose answer the test sends when it likes.
struct Discoveries {
  // One sender per discovery started, in order, so the size doubles as the number of starts.
  std::vector<Sender> senders;
  // The callback keeps `this`, so the object must stay in place for as long as the callback can be
  // called.
  PrinterDiscovery callback() {
    return [this] {
      auto [sender, receiver] = desktop::make_one_shot<Printers>();
      senders.push_back(std::move(sender));
      // `receiver` names an element of a pair, which a return does not move by itself, hence the
      // explicit move.
      return std::move(receiver);
    };
  }
};

struct DialogFrame {
  std::vector<tk::WidgetRect> widgets;
  std::vector<std::string> texts;
  std::vector<tk::AccessNode> access;  // empty unless the test switched the layer on
  double repaint_after = 0;
};

// gtest builds a new fixture for each test, so print state, clock and senders start fresh every
// time.
class PrintDialog : public ::testing::Test {
 protected:
  tk::Context ctx{ui::testing::interface_test_fonts()};
  PrintState print;
  Discoveries discoveries;
  // Declared after `discoveries`, because members are initialised in declaration order and this
  // one calls into it.
  PrinterDiscovery discovery = discoveries.callback();
  double time_ = 0;
  // The picker derives its widget ids from this scope; the tests find a widget by building the
  // same id, such as `scope.with("printer")`.
  const tk::Id scope = tk::Id::make("tessary_print_settings");

  // Draws one frame of the picker. `width` is the space offered to it, not the screen's, and all
  // `events` arrive in that single frame; steps that must be seen one after another need a call
  // each.
  DialogFrame frame(float width = 500, std::vector<tk::Event> events = {}) {
    tk::RawInput in;
    in.screen_rect = painter::Rect::from_min_size({0, 0}, {800, 600});
    // The clock moves on by 0.05 with each frame and is not reset within a test, so time never
    // runs backwards.
    in.time = time_ += 0.05;
    in.events = std::move(events);
    DialogFrame out;
    const tk::LayerId layer = tk::LayerId::background();
    ctx.begin_frame(std::move(in));
    tk::Ui ui(ctx, layer, tk::Id::make("print-page"), painter::Rect::from_min_size({10, 10}, {width, 400}),
              painter::Rect::from_min_size({0, 0}, {800, 600}));
    printer_picker(print, ui, scope, discovery, PrintDialogTexts{});
    out.widgets = ctx.frame_widgets();
    for (const painter::ShapeWithClip& s : ctx.layer_shapes_since_for_testing(layer, 0))
      if (const auto* t = std::get_if<painter::TextShape>(&s.shape.v); t && t->galley && t->galley->job)
        out.texts.push_back(t->galley->job->text);
    // The repaint delay and the accessibility nodes come from ending the frame, unlike the widgets
    // and texts gathered before it.
    tk::FullOutput full = ctx.end_frame();
    out.repaint_after = full.repaint_after;
    out.access = std::move(full.platform.access_nodes);
    return out;
  }
  // The pointer leads into `f.widgets`, so the frame must be kept in a variable while it is used;
  // null means no such widget was drawn.
  const tk::WidgetRect* widget(const DialogFrame& f, tk::Id id) {
    auto it = std::ranges::find_if(f.widgets, [&](const tk::WidgetRect& w) { return w.id == id; });
    return it == f.widgets.end() ? nullptr : &*it;
  }
  // Compares whole strings: a text that merely contains `text` does not count.
  bool shows(const DialogFrame& f, std::string_view text) {
    return std::ranges::find(f.texts, text) != f.texts.end();
  }
};

TEST(PrintDialogWidth, HeldBetween32And230) {
  const std::pair<float, float> cases[] = {{20, 32}, {32, 32}, {100, 100}, {230, 230}, {500, 230}, {0, 32}};
  for (auto [available, width] : cases) EXPECT_FLOAT_EQ(print_dialog_width(available), width) << available;
}

// The same limits seen in drawn widgets: with 20 offered the boxes are still 32 wide, and with 500
// they stop at 230.
TEST_F(PrintDialog, CombosTakeTheClampedWidth) {
  for (auto [available, width] : {std::pair{20.0f, 32.0f}, std::pair{500.0f, 230.0f}}) {
    DialogFrame f = frame(available);
    for (const char* name : {"printer", "duplex"}) {
      const tk::WidgetRect* combo = widget(f, scope.with(name));
      ASSERT_NE(combo, nullptr) << name;
      EXPECT_FLOAT_EQ(combo->rect.width(), width) << name << " " << available;
    }
  }
}

TEST_F(PrintDialog, StartsOneDiscoveryOnFirstUseAndRepaintsOnlyWhilePending) {
  DialogFrame first = frame();
  EXPECT_EQ(discoveries.senders.size(), 1u);
  EXPECT_EQ(print.status.kind, PrintStatus::Kind::FindingPrinters);
  // An answer comes without any input event, so a waiting picker must ask for another frame
  // itself, here after 0.1.
  EXPECT_NEAR(first.repaint_after, 0.1, 1e-9);
  EXPECT_FALSE(widget(first, scope.with("printer")) == nullptr);
  frame();
  EXPECT_EQ(discoveries.senders.size(), 1u);

  // An empty list is a valid answer, not a failure: it gives `NoPrinters` rather than
  // `DiscoveryFailed`.
  discoveries.senders[0].send({});
  DialogFrame answered = frame();
  EXPECT_EQ(print.status.kind, PrintStatus::Kind::NoPrinters);
  EXPECT_TRUE(shows(answered, "Select a printer"));
  // Infinity means no repaint is requested; a longer delay is accepted too, as long as the 0.1
  // polling has ended.
  EXPECT_TRUE(std::isinf(answered.repaint_after) || answered.repaint_after > 0.1);
  frame();
  EXPECT_EQ(discoveries.senders.size(), 1u);  // no printers: only a refresh looks again
}

TEST_F(PrintDialog, APendingJobDisablesEverythingAndDefersTheFirstDiscovery) {
  auto [job_sender, job_receiver] = desktop::make_one_shot<desktop::PrintOutcome>();
  // A filled `submission` is what makes the picker busy; it stays so until a frame polls the
  // outcome sent below.
  print.submission.emplace(std::move(job_receiver));
  DialogFrame busy = frame();
  EXPECT_TRUE(discoveries.senders.empty());
  for (const char* name : {"printer", "duplex"})
    EXPECT_FALSE(widget(busy, scope.with(name))->enabled) << name;

  job_sender.send({true, "spooled 1 sheet(s) as job 3 on Lab"});
  frame();  // this frame's poll takes the outcome, after the first-use check
  EXPECT_TRUE(discoveries.senders.empty());
  EXPECT_EQ(print.status, (PrintStatus{PrintStatus::Kind::Submitted, "spooled 1 sheet(s) as job 3 on Lab"}));
  // With the submission gone, the first-use check now passes, so this frame starts the discovery
  // and its status replaces the `Submitted` one.
  DialogFrame done = frame();
  EXPECT_EQ(discoveries.senders.size(), 1u);
  EXPECT_EQ(print.status.kind, PrintStatus::Kind::FindingPrinters);
  EXPECT_TRUE(widget(done, scope.with("printer"))->enabled);
}

TEST_F(PrintDialog, ShowsTheChosenNameEvenWhenUnlisted) {
  print.discovery_started = true;
  // Holds "Lab" twice, so duplicate names in the list are covered too; "Ghost" below is not listed
  // but must still be shown.
  print.printers = {{"Lab", false}, {"Lab", true}, {"Office", false}};
  const std::pair<std::string, std::string> cases[] = {
      {"Lab", "Lab"}, {"Ghost", "Ghost"}, {"", "Select a printer"}, {std::string(4096, 'x'), ""}};
  for (const auto& [chosen, shown] : cases) {
    print.printer = chosen;
    DialogFrame f = frame();
    // An empty `shown` marks the 4096-character name, for which just the width of the box is
    // checked.
    if (!shown.empty()) {
      EXPECT_TRUE(shows(f, shown)) << shown;
    }
    const tk::WidgetRect* combo = widget(f, scope.with("printer"));
    ASSERT_NE(combo, nullptr);
    EXPECT_FLOAT_EQ(combo->rect.width(), 230);  // a long name is cut, never widens the box
  }
  EXPECT_TRUE(discoveries.senders.empty());
}

TEST_F(PrintDialog, DuplexShowsEveryModeText) {
  print.discovery_started = true;
  // 0, 1 and 2 have texts of their own; 3 and 255 both fall back to the printer default.
  const std::pair<uint8_t, const char*> cases[] = {{255, "Printer default"},
                                                   {3, "Printer default"},
                                                   {0, "One-sided"},
                                                   {1, "Two-sided: long edge"},
                                                   {2, "Two-sided: short edge"}};
  for (auto [duplex, text] : cases) {
    print.duplex = duplex;
    EXPECT_TRUE(shows(frame(), text)) << int(duplex);
  }
}

TEST_F(PrintDialog, CopiesDragInQuarterStepsWithinOneTo999) {
  print.discovery_started = true;
  DialogFrame f = frame();
  const tk::WidgetRect* copies = widget(f, scope.with("copies"));
  ASSERT_NE(copies, nullptr);
  const painter::Vec2 at = copies->rect.center();
  struct Case {
    uint32_t start;
    float dx;
    uint32_t expected;
  };
  // A unit of drag is worth a quarter copy: 40 to the right adds 10, so 1 becomes 11, while 990
  // plus 100 is held to 999. The last two rows do not move at all: pressing and releasing alone
  // brings 0 up to 1 and 4000000000 down to 999.
  const Case cases[] = {{1, 40, 11}, {1, -400, 1}, {990, 400, 999}, {0, 0, 1}, {4000000000u, 0, 999}};
  for (const Case& c : cases) {
    print.copies = c.start;
    frame(500, {tk::PointerMovedEvent{at}});
    frame(500, {tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}}});
    // The drag is split into four moves in four frames, so the quarter steps must add up across
    // frames instead of being lost or counted twice.
    for (int step = 1; step <= 4; ++step) frame(500, {tk::PointerMovedEvent{{at.x + c.dx * step / 4, at.y}}});
    frame(500, {tk::PointerButtonEvent{{at.x + c.dx, at.y}, tk::PointerButton::Primary, false, {}}});
    EXPECT_EQ(print.copies, c.expected) << c.start << " " << c.dx;
  }
}

TEST_F(PrintDialog, CopiesTypedAreHeldToOneTo999) {
  print.discovery_started = true;
  DialogFrame f = frame();
  const tk::WidgetRect* copies = widget(f, scope.with("copies"));
  ASSERT_NE(copies, nullptr);
  const painter::Vec2 at = copies->rect.center();
  struct Case {
    const char* typed;
    uint32_t expected;
  };
  // The typed text replaces the held 5, so "12" gives 12 and not 512. A fraction is cut, 7.9 to 7,
  // and "abc" leaves the 5. 4294967296 is one more than 32 bits can hold; it must give 999, not
  // wrap round to 0 and end as 1.
  const Case cases[] = {{"12", 12}, {"1000", 999}, {"0", 1},           {"-3", 1},
                        {"7.9", 7}, {"abc", 5},    {"4294967296", 999}};
  for (const Case& c : cases) {
    print.copies = 5;
    frame(500, {tk::PointerMovedEvent{at}});
    frame(500, {tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
                tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
    ASSERT_TRUE(ctx.has_focus(scope.with("copies"))) << c.typed;
    frame(500, {tk::TextEvent{c.typed}});
    // The value is already stored in the frame that receives the text, before the field loses
    // focus.
    EXPECT_EQ(print.copies, c.expected) << c.typed;
    // Clicking elsewhere ends the typing; the field then shows the held value.
    frame(500, {tk::PointerMovedEvent{{700, 550}}});
    // The point (700, 550) lies outside the picker, which spans x 10 to 510 and y 10 to 410.
    frame(500, {tk::PointerButtonEvent{{700, 550}, tk::PointerButton::Primary, true, {}},
                tk::PointerButtonEvent{{700, 550}, tk::PointerButton::Primary, false, {}}});
    EXPECT_FALSE(ctx.has_focus(scope.with("copies")));
    EXPECT_TRUE(shows(frame(), std::to_string(c.expected))) << c.typed;
  }
}

TEST_F(PrintDialog, FieldsAreNamedByTheirLabels) {
  print.discovery_started = true;
  print.printers = {{"Office", true}};
  print.printer = "Office";
  ctx.set_accessibility_enabled(true);
  const DialogFrame f = frame();
  struct Case {
    const char* widget;
    tk::AccessRole role;
    std::string_view shown, label;
  };
  // The same default texts that `frame` passes to the picker, so the expected names follow them if
  // the wording changes.
  const PrintDialogTexts texts;
  const Case cases[] = {{"printer", tk::AccessRole::ComboBox, "Office", texts.printer},
                        {"copies", tk::AccessRole::TextField, "1", texts.copies},
                        {"duplex", tk::AccessRole::ComboBox, texts.printer_default, texts.two_sided}};
  for (const Case& c : cases) {
    const tk::AccessNode* node = tk::access_node_by_id(f.access, scope.with(c.widget));
    ASSERT_NE(node, nullptr) << c.widget;
    EXPECT_EQ(node->role, c.role) << c.widget;
    EXPECT_EQ(node->name, c.shown) << c.widget;
    // A field's own name is the value it shows; what it is for is told by a separate label node,
    // reached through `labelled_by`.
    const tk::AccessNode* label = tk::access_node_by_id(f.access, node->labelled_by);
    ASSERT_NE(label, nullptr) << c.widget;
    EXPECT_EQ(label->role, tk::AccessRole::Label);
    EXPECT_EQ(label->name, c.label) << c.widget;
  }
  auto checkbox = std::ranges::find_if(
      f.access, [](const tk::AccessNode& n) { return n.role == tk::AccessRole::CheckBox; });
  ASSERT_NE(checkbox, f.access.end());
  EXPECT_EQ(checkbox->name, texts.grayscale);
  EXPECT_TRUE(checkbox->labelled_by.is_null()) << "the check box names itself";
}

}  // namespace
}  // namespace ui

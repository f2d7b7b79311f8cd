/*
 * Tests the about box at two levels: the template and record functions directly, and the drawn
 * section through a real toolkit context. The AboutSection fixture runs one whole frame per call
 * and returns its shapes, click result and access nodes, so tests compare frames rather than look
 * into the widget. The context lives as long as the fixture, which lets a click be spread over
 * several frames and the flag it sets be read afterwards.
 */
#include "ui/about/about_box.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "interface_fonts.h"

namespace ui {
namespace {

// Fixed values, so the template and drawing tests do not depend on the program's own record.
const AboutInfo kSampleAbout{"Varnell", "ombrath-varnell", "1.6.19", "2611131939"};

// Besides repeated placeholders, the cases check that matching is case-sensitive, that an unclosed
// "{package" stays as it is, and that in "{{app}}" only the inner braces are consumed.
TEST(FillAboutTemplate, FillsAppThenPackage) {
  const AboutInfo looping{"{package}", "{app}", "", ""};
  const std::tuple<std::string, AboutInfo, std::string> cases[] = {
      {"{app} and {app} from {package}", kSampleAbout, "Varnell and Varnell from ombrath-varnell"},
      {"no placeholders {here}", kSampleAbout, "no placeholders {here}"},
      {"", kSampleAbout, ""},
      {"{{app}}{apP}{package", kSampleAbout, "{Varnell}{apP}{package"},
      // A "{package}" brought in by the app name is filled too; an "{app}" brought in by the package stays.
      {"{app}", looping, "{app}"},
      {"{package}", looping, "{app}"},
  };
  for (const auto& [text, info, expected] : cases)
    EXPECT_EQ(fill_about_template(text, info), expected) << text;
}

TEST(AboutInfoRecord, TakesTheCoreVersionAndATenDigitStamp) {
  const AboutInfo& info = program_about_info();
  EXPECT_EQ(info.app, "Varnell");
  EXPECT_EQ(info.package, "ombrath-varnell");
  EXPECT_EQ(info.version, "1.6.19");
  // Stops the test here on a wrong length; the loop alone would pass on an empty stamp.
  ASSERT_EQ(info.build.size(), 10u);
  for (char c : info.build) EXPECT_TRUE(c >= '0' && c <= '9') << info.build;
  // rfind with position 0 can match only at the start, so this checks that the line begins with
  // the app name and a space.
  EXPECT_EQ(about_notice_line(info).rfind("Varnell ", 0), 0u);
}

// What one frame produced, copied out so that two frames can be compared after the context has
// moved on.
struct AboutFrame {
  bool clicked = false;
  painter::Rect button;
  std::vector<painter::ShapeWithClip> shapes;
  std::vector<tk::AccessNode> access;  // empty unless the test switched the layer on
};

class AboutSection : public ::testing::Test {
 protected:
  tk::Context ctx{ui::testing::interface_test_fonts()};
  // Advances by 0.05 with each frame, so the context sees time move forward across a test.
  double time_ = 0;

  // Draws the section once in a region from x 10 to 510 with its top at y 20; the position checks
  // in the tests rest on these numbers. Events given here are input to this frame only.
  AboutFrame frame(const Translate& translate, std::vector<tk::Event> events = {}, bool dark = false) {
    tk::RawInput in;
    in.screen_rect = painter::Rect::from_min_size({0, 0}, {600, 200});
    in.time = time_ += 0.05;
    in.events = std::move(events);
    in.system_theme = dark ? tk::Theme::Dark : tk::Theme::Light;
    AboutFrame out;
    const tk::LayerId layer = tk::LayerId::background();
    ctx.begin_frame(std::move(in));
    ctx.set_theme_preference(dark ? tk::ThemePreference::Dark : tk::ThemePreference::Light);
    tk::Ui ui(ctx, layer, tk::Id::make("about-test"), painter::Rect::from_min_size({10, 20}, {500, 100}),
              painter::Rect::from_min_size({0, 0}, {600, 200}));
    out.clicked = show_about(ui, kSampleAbout, translate);
    // Read before end_frame, while the frame's shapes are still in the layer.
    out.shapes = ctx.layer_shapes_since_for_testing(layer, 0);
    out.access = ctx.end_frame().platform.access_nodes;
    // The last rectangle drawn is taken as the button, so another rectangle painted after it would
    // mislead every test that uses button.
    for (const painter::ShapeWithClip& s : out.shapes)
      if (const auto* r = std::get_if<painter::RectShape>(&s.shape.v)) out.button = r->rect;
    return out;
  }
};

std::string english(std::string_view text) { return std::string(text); }

TEST_F(AboutSection, ButtonGrowsWithItsLabelAndKeepsTheMarkFromTheRight) {
  AboutFrame shortLabel = frame(english);
  // Only the visible label "Info" is lengthened; other texts pass through unchanged.
  AboutFrame longLabel = frame([](std::string_view t) {
    return t == "Info" ? std::string("Weitere Informationen anzeigen") : std::string(t);
  });
  for (const AboutFrame* f : {&shortLabel, &longLabel}) {
    EXPECT_GE(f->button.height(), kAboutButtonMinHeight);
    EXPECT_FLOAT_EQ(f->button.min.y, 20 + 8);  // the divider's row, then 8 points of space
    // Without this flag the test would pass when no circle is drawn at all, since the checks
    // inside the loop would never run.
    bool mark = false;
    for (const painter::ShapeWithClip& s : f->shapes)
      if (const auto* c = std::get_if<painter::CircleShape>(&s.shape.v)) {
        EXPECT_FLOAT_EQ(f->button.max.x - c->center.x, 14.5f);
        EXPECT_FLOAT_EQ(c->radius, 6);
        EXPECT_FLOAT_EQ(c->stroke.width, 1.1f);
        mark = true;
      }
    EXPECT_TRUE(mark);
  }
  EXPECT_GT(longLabel.button.width(), shortLabel.button.width() + 50);
  // The divider runs along the top of the region, edge to edge.
  const auto& divider = std::get<painter::SegmentShape>(shortLabel.shapes.front().shape.v);
  EXPECT_FLOAT_EQ(divider.a.x, 10);
  EXPECT_FLOAT_EQ(divider.b.x, 510);
  EXPECT_FLOAT_EQ(divider.a.y, 20);
  EXPECT_EQ(divider.stroke.color, painter::PaintColor::from_rgb(0xC6, 0xC6, 0xC6));
}

TEST_F(AboutSection, DarkModeSwitchesTheColoursNextFrame) {
  AboutFrame light = frame(english);
  AboutFrame dark = frame(english, {}, true);
  EXPECT_EQ(std::get<painter::SegmentShape>(light.shapes.front().shape.v).stroke.color,
            painter::PaintColor::from_rgb(0xC6, 0xC6, 0xC6));
  EXPECT_EQ(std::get<painter::SegmentShape>(dark.shapes.front().shape.v).stroke.color,
            painter::PaintColor::from_rgb(0x45, 0x45, 0x45));
}

// The flag starts unset, which differs from false. The second round clicks while it is already
// true, and it must stay true instead of toggling.
TEST_F(AboutSection, AClickSetsTheFlagOnceAndAgainLeavesItSet) {
  EXPECT_FALSE(more_info_flag(ctx).has_value());
  AboutFrame first = frame(english);
  EXPECT_FALSE(first.clicked);
  // The button's place is known only after a first frame; the same label and region keep it there
  // in later ones.
  painter::Vec2 at = first.button.center();
  for (int round = 0; round < 2; ++round) {
    // Move, press and release each get their own frame, and the click is expected in the release
    // frame and gone in the next.
    frame(english, {tk::PointerMovedEvent{at}});
    frame(english, {tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}}});
    AboutFrame released = frame(english, {tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
    EXPECT_TRUE(released.clicked) << round;
    EXPECT_EQ(more_info_flag(ctx), std::optional<bool>(true));
    EXPECT_FALSE(frame(english).clicked);
  }
  ctx.data_insert_temp(more_info_flag_id(), false);  // the shell closes the window
  EXPECT_EQ(more_info_flag(ctx), std::optional<bool>(false));
}

TEST_F(AboutSection, TheButtonIsReportedByItsMoreInfoName) {
  // Translates "More info" but not the label "Info", so the expected name can only come from the
  // former.
  const Translate german = [](std::string_view text) {
    return text == "More info" ? std::string("Weitere Informationen") : std::string(text);
  };
  // Must be on before the frame is drawn, or the list of access nodes stays empty.
  ctx.set_accessibility_enabled(true);
  const AboutFrame f = frame(german);
  auto button =
      std::ranges::find_if(f.access, [](const tk::AccessNode& n) { return n.role == tk::AccessRole::Button; });
  ASSERT_NE(button, f.access.end());
  EXPECT_EQ(button->name, "Weitere Informationen");
}

}  // namespace
}  // namespace ui

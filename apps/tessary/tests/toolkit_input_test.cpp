#include "toolkit_input.h"

#include <gtest/gtest.h>

#include "desktop/ui_state.h"
#include "engine/engine.h"
#include "engine/programmatic.h"
#include "gui_frame.h"

namespace tessary {
namespace {

window::Modifiers alt_down() {
  window::Modifiers m;
  m.alt = true;
  return m;
}

window::RawInput frame_of(std::vector<window::InputEvent> events) {
  window::RawInput in;
  in.width = 800;
  in.height = 600;
  in.pixels_per_point = 2;
  in.focused = true;
  in.events = std::move(events);
  return in;
}

TEST(ToolkitInputTest, FrameGeometryTimeAndFocus) {
  ToolkitInput conv;
  tk::RawInput out = conv.convert(frame_of({}), 12.5);
  ASSERT_TRUE(out.screen_rect);
  EXPECT_EQ(out.screen_rect->max.x, 800);
  EXPECT_EQ(out.screen_rect->max.y, 600);
  EXPECT_EQ(out.native_pixels_per_point, 2.0f);
  EXPECT_EQ(out.time, 12.5);
  EXPECT_TRUE(out.focused);
  // A window that reports no density counts as one pixel per point.
  window::RawInput odd = frame_of({});
  odd.pixels_per_point = 0;
  EXPECT_EQ(conv.convert(odd, 0).native_pixels_per_point, 1.0f);
}

// Zoomed, the toolkit's points are larger: the window's size and pointer
// positions shrink by the zoom factor, so the interface still fills it.
TEST(ToolkitInputTest, ZoomFactorScalesGeometryIntoToolkitPoints) {
  ToolkitInput conv;
  tk::RawInput out = conv.convert(frame_of({window::PointerMovedEvent{300, 150}}), 0, 1.5f);
  ASSERT_TRUE(out.screen_rect);
  EXPECT_FLOAT_EQ(out.screen_rect->max.x, 800 / 1.5f);
  EXPECT_FLOAT_EQ(out.screen_rect->max.y, 400);
  EXPECT_EQ(out.native_pixels_per_point, 2.0f);
  ASSERT_EQ(out.events.size(), 1u);
  EXPECT_FLOAT_EQ(std::get<tk::PointerMovedEvent>(out.events[0]).pos.x, 200);
  EXPECT_FLOAT_EQ(std::get<tk::PointerMovedEvent>(out.events[0]).pos.y, 100);
  // A broken factor counts as none.
  EXPECT_EQ(conv.convert(frame_of({}), 0, 0.0f).screen_rect->max.x, 800);
}

// A lone Alt press and release: the key events of the modifier itself and
// the held state before and after, as the key-tip pass watches them.
TEST(ToolkitInputTest, LoneAltGivesKeyAndModifierEvents) {
  ToolkitInput conv;
  tk::RawInput down = conv.convert(frame_of({window::KeyEvent{"AltLeft", true, false, alt_down()}}), 0);
  ASSERT_EQ(down.events.size(), 2u);
  const auto* key = std::get_if<tk::KeyEvent>(&down.events[0]);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->key, tk::Key::AltLeft);
  EXPECT_TRUE(key->pressed);
  const auto* mods = std::get_if<tk::ModifiersEvent>(&down.events[1]);
  ASSERT_TRUE(mods);
  EXPECT_TRUE(mods->modifiers.alt);
  EXPECT_TRUE(down.modifiers.alt);

  tk::RawInput held = conv.convert(frame_of({}), 0.1);
  EXPECT_TRUE(held.events.empty());
  EXPECT_TRUE(held.modifiers.alt) << "held between frames";

  tk::RawInput up = conv.convert(frame_of({window::KeyEvent{"AltRight", false, false, {}}}), 0.2);
  ASSERT_EQ(up.events.size(), 2u);
  EXPECT_EQ(std::get<tk::KeyEvent>(up.events[0]).key, tk::Key::AltRight);
  EXPECT_FALSE(std::get<tk::ModifiersEvent>(up.events[1]).modifiers.alt);
  EXPECT_EQ(up.modifiers, tk::Modifiers::none());
}

TEST(ToolkitInputTest, ThePhysicalKeyTravelsWithTheLogicalOne) {
  ToolkitInput conv;
  window::Modifiers ctrl;
  ctrl.ctrl = true;
  ctrl.command = true;
  // AZERTY: the key labelled A sits at the US Q.
  tk::RawInput out = conv.convert(
      frame_of({window::KeyEvent{"A", true, false, ctrl, "Q"}, window::KeyEvent{"L", true, false, ctrl, ""}}),
      0);
  ASSERT_EQ(out.events.size(), 3u);
  const auto& a = std::get<tk::KeyEvent>(out.events[1]);
  EXPECT_EQ(a.key, tk::Key::A);
  EXPECT_EQ(a.physical_key, tk::Key::Q);
  EXPECT_EQ(std::get<tk::KeyEvent>(out.events[2]).physical_key, std::nullopt);
}

TEST(ToolkitInputTest, KeysClipboardAndUnknownNames) {
  ToolkitInput conv;
  window::Modifiers ctrl;
  ctrl.ctrl = true;
  ctrl.command = true;
  tk::RawInput out = conv.convert(frame_of({
                                      window::KeyEvent{"C", true, false, ctrl},
                                      window::KeyEvent{"C", false, false, ctrl},
                                      window::KeyEvent{"X", true, true, ctrl},
                                      window::KeyEvent{"NoSuchKey", true, false, ctrl},
                                  }),
                                  0);
  // Ctrl arrives first as a held-state change, then C down with a copy, C up,
  // X (a repeat) with a cut; the unknown key is dropped.
  ASSERT_EQ(out.events.size(), 6u);
  EXPECT_TRUE(std::get<tk::ModifiersEvent>(out.events[0]).modifiers.ctrl);
  const auto& c = std::get<tk::KeyEvent>(out.events[1]);
  EXPECT_EQ(c.key, tk::Key::C);
  EXPECT_TRUE(c.modifiers.command);
  EXPECT_TRUE(std::holds_alternative<tk::CopyEvent>(out.events[2]));
  EXPECT_FALSE(std::get<tk::KeyEvent>(out.events[3]).pressed);
  EXPECT_TRUE(std::get<tk::KeyEvent>(out.events[4]).repeat);
  EXPECT_TRUE(std::holds_alternative<tk::CutEvent>(out.events[5]));

  // Ctrl+Shift+C is another shortcut, not a copy.
  window::Modifiers ctrl_shift = ctrl;
  ctrl_shift.shift = true;
  tk::RawInput other = conv.convert(frame_of({window::KeyEvent{"C", true, false, ctrl_shift}}), 0);
  for (const tk::Event& e : other.events) EXPECT_FALSE(std::holds_alternative<tk::CopyEvent>(e));
}

// Ctrl+V becomes a paste event carrying the clipboard's text, read once per
// press; with nothing to read it still goes out, empty, for the grid's own
// copied range. Other chords with V paste nothing.
TEST(ToolkitInputTest, CtrlVPastesTheClipboardsText) {
  ToolkitInput conv;
  int reads = 0;
  std::optional<std::string> clipboard = "a\tb\nc";
  conv.set_clipboard_reader([&] {
    ++reads;
    return clipboard;
  });
  window::Modifiers ctrl;
  ctrl.ctrl = true;
  ctrl.command = true;
  auto pastes = [&](std::vector<window::InputEvent> events) {
    std::vector<std::string> texts;
    for (const tk::Event& e : conv.convert(frame_of(std::move(events)), 0).events)
      if (const auto* p = std::get_if<tk::PasteEvent>(&e)) texts.push_back(p->text);
    return texts;
  };
  EXPECT_EQ(pastes({window::KeyEvent{"V", true, false, ctrl}, window::KeyEvent{"V", false, false, ctrl}}),
            std::vector<std::string>{"a\tb\nc"});
  EXPECT_EQ(reads, 1);
  // A held key pastes again.
  EXPECT_EQ(pastes({window::KeyEvent{"V", true, true, ctrl}}).size(), 1u);
  clipboard.reset();
  EXPECT_EQ(pastes({window::KeyEvent{"V", true, false, ctrl}}), std::vector<std::string>{""});

  window::Modifiers ctrl_shift = ctrl, ctrl_alt = ctrl;
  ctrl_shift.shift = true;
  ctrl_alt.alt = true;
  const int before = reads;
  EXPECT_TRUE(pastes({window::KeyEvent{"V", true, false, ctrl_shift}}).empty());
  EXPECT_TRUE(pastes({window::KeyEvent{"V", true, false, ctrl_alt}}).empty()) << "Paste Special's chord";
  EXPECT_TRUE(pastes({window::KeyEvent{"V", true, false, {}}}).empty());
  EXPECT_EQ(reads, before) << "the clipboard is read only for a paste";

  // Without a reader the paste is empty.
  ToolkitInput bare;
  tk::RawInput out = bare.convert(frame_of({window::KeyEvent{"V", true, false, ctrl}}), 0);
  ASSERT_EQ(out.events.size(), 3u);
  EXPECT_EQ(std::get<tk::PasteEvent>(out.events[2]).text, "");
}

// Composition: the preedit texts, then the commit that SDL sends as text;
// a composition dropped with an empty preedit ends without a commit.
TEST(ToolkitInputTest, InputMethodComposition) {
  using Kind = tk::ImeEvent::Kind;
  ToolkitInput conv;
  tk::RawInput out = conv.convert(
      frame_of({window::CompositionEvent{"ni"}, window::CompositionEvent{"nih"},
                window::TextEvent{"\xE4\xBD\xA0"}, window::TextEvent{"a"}, window::CompositionEvent{"x"},
                window::CompositionEvent{""}, window::CompositionEvent{""}}),
      0);
  std::vector<std::pair<Kind, std::string>> ime;
  std::vector<std::string> texts;
  for (const tk::Event& e : out.events) {
    if (const auto* i = std::get_if<tk::ImeEvent>(&e)) ime.emplace_back(i->kind, i->text);
    if (const auto* t = std::get_if<tk::TextEvent>(&e)) texts.push_back(t->text);
  }
  std::vector<std::pair<Kind, std::string>> want = {
      {Kind::Enabled, ""},  {Kind::Preedit, "ni"}, {Kind::Preedit, "nih"}, {Kind::Commit, "\xE4\xBD\xA0"},
      {Kind::Disabled, ""}, {Kind::Enabled, ""},   {Kind::Preedit, "x"},   {Kind::Preedit, ""},
      {Kind::Disabled, ""}};
  EXPECT_EQ(ime, want);
  EXPECT_EQ(texts, std::vector<std::string>{"a"});
}

TEST(ToolkitInputTest, PointerScrollFocusAndScreenshots) {
  ToolkitInput conv;
  window::Modifiers shift;
  shift.shift = true;
  auto image = std::make_shared<const painter::PixelImage>();
  tk::RawInput out = conv.convert(
      frame_of({window::PointerMovedEvent{10, 20},
                window::PointerButtonEvent{10, 20, window::PointerButton::Secondary, true, shift},
                window::ScrollEvent{0, 50, shift}, window::PointerGoneEvent{}, window::FocusEvent{false},
                window::ScreenshotEvent{7, image}}),
      0);
  ASSERT_EQ(out.events.size(), 8u);
  EXPECT_EQ(std::get<tk::PointerMovedEvent>(out.events[0]).pos.y, 20);
  EXPECT_TRUE(std::get<tk::ModifiersEvent>(out.events[1]).modifiers.shift);
  const auto& button = std::get<tk::PointerButtonEvent>(out.events[2]);
  EXPECT_EQ(button.button, tk::PointerButton::Secondary);
  EXPECT_TRUE(button.modifiers.shift);
  EXPECT_EQ(std::get<tk::ScrollEvent>(out.events[3]).delta.y, 50);
  EXPECT_TRUE(std::holds_alternative<tk::PointerGoneEvent>(out.events[4]));
  // Losing focus lets go of the held modifiers: their release goes elsewhere.
  EXPECT_EQ(std::get<tk::ModifiersEvent>(out.events[5]).modifiers, tk::Modifiers::none());
  EXPECT_FALSE(std::get<tk::FocusEvent>(out.events[6]).focused);
  const auto& shot = std::get<tk::ScreenshotEvent>(out.events[7]);
  EXPECT_EQ(shot.user_data, 7u);
  EXPECT_EQ(shot.image, image);
}

}  // namespace
}  // namespace tessary

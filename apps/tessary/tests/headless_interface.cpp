/*
 * Runs the interface in memory, one simulated frame at a time, and keeps the accessibility nodes
 * of the latest frame. Clicks and key presses become event batches passed to the frame routine,
 * which replaces those nodes, and lookups search them. A position found earlier may therefore be
 * out of date once another frame has run.
 */
#include "headless_interface.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "sysfonts/system_fonts.h"
#include "ui/frame_passes.h"

namespace tessary::testing {

HeadlessInterface::HeadlessInterface(painter::Vec2 size)
    : state_(ui::new_ui_state(engine::engine_new(), {})), ctx_(painter::font_setup_default()), size_(size) {
  sysfonts::build_font_list_now_for_testing(sysfonts::system_font_folders());
  engine::create_blank_document(state_.engine);
  ctx_.set_accessibility_enabled(true);
  for (int i = 0; i < 4; ++i) frame();
}

void HeadlessInterface::frame(std::vector<tk::Event> events) {
  (void)ui::before_frame(state_, ctx_, {});
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, size_};
  // Time moves half a second before each frame: the constructor's four frames end at 2.0, and a
  // click's two frames run at 2.5 and 3.0.
  in.time = clock_ += 0.5;
  in.events = std::move(events);
  ctx_.begin_frame(std::move(in));
  (void)ui::update_frame(state_, ctx_);
  nodes_ = std::move(ctx_.end_frame().platform.access_nodes);
}

void HeadlessInterface::click(painter::Vec2 at, int button, int count) {
  // Any number but 3, even 2, presses the primary button.
  const tk::PointerButton which = button == 3 ? tk::PointerButton::Secondary : tk::PointerButton::Primary;
  std::vector<tk::Event> events{tk::PointerMovedEvent{at}};
  // All `count` presses share one frame and so one time.
  for (int i = 0; i < count; ++i) {
    events.push_back(tk::PointerButtonEvent{at, which, true, {}});
    events.push_back(tk::PointerButtonEvent{at, which, false, {}});
  }
  frame(std::move(events));
  // An empty second frame lays out the click's effects, so the stored nodes can show them.
  frame();
}

void HeadlessInterface::press(tk::Key key) {
  frame({tk::KeyEvent{key, key, true, false, {}}, tk::KeyEvent{key, key, false, false, {}}});
  frame();
}

std::optional<painter::Vec2> HeadlessInterface::find(std::string_view name,
                                                     std::optional<tk::AccessRole> role, bool first) const {
  std::optional<painter::Vec2> found;
  for (const tk::AccessNode& node : nodes_) {
    if (node.name != name || (role && node.role != *role)) continue;
    // Without `first`, later matches overwrite this, leaving the last; no match leaves it empty.
    found = node.rect.center();
    if (first) break;
  }
  return found;
}

}  // namespace tessary::testing

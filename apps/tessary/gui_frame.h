#pragma once

// The window's side of the interface's two passes: the toolkit context, the
// conversion of window input into toolkit events and the OpenGL renderer. A
// frame that draws nothing is not presented, so the previous image stays
// while fonts are being built.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/color_scheme.h"
#include "desktop_state.h"
#include "painter_gl/renderer.h"
#include "toolkit/context.h"
#include "toolkit_input.h"
#include "ui/frame_passes.h"
#include "window/window.h"

namespace tessary {

class GuiFrame {
 public:
  GuiFrame();

  // The logic pass; `serve_control_channel` answers the queued control
  // requests in its place. A close the interface allows goes to the window.
  void before_frame(DesktopState& state, window::Context& ctx,
                    const std::function<void()>& serve_control_channel);
  // Runs one toolkit frame over `input` and draws it into the window's
  // cleared frame, or tells the window to keep the previous image.
  void update_frame(DesktopState& state, window::Context& ctx, const window::RawInput& input);

  tk::Context& toolkit() { return tk_; }
  // The desktop's light or dark preference, reported to the toolkit each
  // frame as the system theme.
  void follow_color_scheme(std::shared_ptr<desktop::ColorSchemeWatch> watch) {
    color_scheme_ = std::move(watch);
  }

 private:
  // A pass's input with the window's state of this frame and no events.
  tk::RawInput without_events(const window::RawInput& input) const;
  // One toolkit pass; its shapes are tessellated only when it is `draw`n.
  tk::FullOutput run_pass(DesktopState& state, tk::RawInput raw, bool draw);
  // Hands the window what a pass asked of it; `drawn` for the pass whose
  // shapes are presented, which alone asks for the next frame.
  void carry_out(const tk::FullOutput& out, DesktopState& state, window::Context& ctx, bool drawn);

  tk::Context tk_;
  ToolkitInput input_;
  std::unique_ptr<painter_gl::Renderer> renderer_;
  bool renderer_failed_ = false;
  std::vector<tk::Event> held_events_;
  // Whether the last frame laid out the widgets: one that drew nothing
  // registered no widget or panel for the next pass to hit-test against.
  bool last_frame_drew_ = false;
  // The modifiers held after the input the passes took so far.
  tk::Modifiers passed_modifiers_;
  std::shared_ptr<desktop::ColorSchemeWatch> color_scheme_;
  std::optional<tk::Theme> raw_theme_;  // the desktop's theme in this frame
};

}  // namespace tessary

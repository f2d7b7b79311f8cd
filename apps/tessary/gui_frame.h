#pragma once

// The interface's two passes over the toolkit each frame. The logic pass
// changes state without drawing (fonts, theme, interface scale); the drawing
// pass lays out the interface, tessellates it and draws it with OpenGL. A
// frame that draws nothing is not presented, so the previous image stays
// while fonts are being built.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop_state.h"
#include "painter_gl/renderer.h"
#include "toolkit/context.h"
#include "toolkit_input.h"
#include "window/window.h"

namespace tessary {

// Fonts come in two stages: installed in one logic pass, used from the next.
struct FontStages {
  bool stage_one = false;
  bool ready = false;
  bool rebuilt = false;
  std::optional<bool> non_japanese;              // what the installed set was built for
  std::vector<std::string> families;             // installed for the active workbook
  std::pair<uint64_t, uint64_t> compared{0, 0};  // (document id, version) last looked at
};

// The font families a workbook uses, in the order fonts are installed:
// every style's font, the theme's major and minor fonts, then sheet by sheet
// the fonts its shapes name. Duplicates are kept.
std::vector<std::string> workbook_font_families(const model::Workbook& book);

// The effective theme preference of the toolkit for the interface settings.
tk::ThemePreference theme_preference_for(const desktop::UiState& ui);
// The toolkit's zoom factor for the `interfaceScale` percentage (75..200).
float zoom_for_interface_scale(int percent);
// The window title: the active document's name, marked when it has unsaved
// changes; none without an active document.
std::optional<std::string> window_title_for(const engine::Engine& engine);

// Performs the effects engine commands queued for the interface, in order,
// emptying the queue: a message shows the message box titled "Varnell".
void apply_ui_effects(DesktopState& state);

class GuiFrame {
 public:
  GuiFrame();

  // The logic pass around the control channel's requests, which the
  // application object serves between the two.
  void before_frame(DesktopState& state);
  void after_control_requests(DesktopState& state);
  // Runs one toolkit frame over `input` and draws it into the window's
  // cleared frame, or tells the window to keep the previous image.
  void update_frame(DesktopState& state, window::Context& ctx, const window::RawInput& input);

  tk::Context& toolkit() { return tk_; }
  const FontStages& fonts() const { return fonts_; }

 private:
  void update_fonts(DesktopState& state);
  void draw_interface(DesktopState& state, double now_ms);
  void carry_out(const tk::FullOutput& out, window::Context& ctx);

  tk::Context tk_;
  ToolkitInput input_;
  FontStages fonts_;
  std::unique_ptr<painter_gl::Renderer> renderer_;
  bool renderer_failed_ = false;
  std::optional<std::string> last_title_;
};

}  // namespace tessary

#include "gui_frame.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/document.h"
#include "platform/log.h"
#include "sysfonts/install_fonts.h"
#include "toolkit/area.h"
#include "ui/grid/formula_bar.h"
#include "ui/grid/grid_widget.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace tessary {

namespace {

double monotonic_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A refused close never reaches the window (its close hook answers), so
// CancelClose has no window command.
std::optional<window::ViewportCommand> window_command(const tk::ViewportCommand& c) {
  using Kind = tk::ViewportCommand::Kind;
  if (c.kind == Kind::Close) return window::ViewportCommand(std::in_place_type<window::CloseCommand>);
  if (c.kind == Kind::Focus) return window::ViewportCommand(std::in_place_type<window::FocusCommand>);
  if (c.kind == Kind::Title)
    return window::ViewportCommand(std::in_place_type<window::TitleCommand>, c.title);
  if (c.kind == Kind::Screenshot)
    return window::ViewportCommand(std::in_place_type<window::ScreenshotCommand>, c.user_data);
  return std::nullopt;
}

}  // namespace

tk::ThemePreference theme_preference_for(const desktop::UiState& ui) {
  // No desktop-theme report reaches the shell yet: following the system
  // leaves the choice to the toolkit's fallback.
  if (ui.system_theme) return tk::ThemePreference::System;
  return ui.dark ? tk::ThemePreference::Dark : tk::ThemePreference::Light;
}

float zoom_for_interface_scale(int percent) { return float(std::clamp(percent, 75, 200)) / 100.0f; }

std::optional<std::string> window_title_for(const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return std::nullopt;
  std::string title = engine::document_display_name(*doc);
  if (doc->dirty()) title += " \xE2\x80\x94 Edited";
  return title;
}

std::vector<std::string> workbook_font_families(const model::Workbook& book) {
  std::vector<std::string> families;
  for (const model::Style& style : book.styles->styles) families.push_back(style.font.name);
  families.push_back(book.theme->major_font);
  families.push_back(book.theme->minor_font);
  for (const model::SheetSlot& sheet : book.sheets)
    for (const model::Shape& shape : sheet->shapes)
      if (shape.format.font) families.push_back(*shape.format.font);
  return families;
}

GuiFrame::GuiFrame() = default;

void GuiFrame::update_fonts(DesktopState& state) {
  bool non_japanese = state.ui.language != desktop::Language::ja;
  if (fonts_.non_japanese && *fonts_.non_japanese != non_japanese) {
    fonts_.stage_one = false;
    fonts_.ready = false;
  }
  if (!fonts_.stage_one) {
    tk_.set_fonts(sysfonts::install_fonts(!non_japanese, {}));
    ui::install_visuals(tk_, state.ui.dark);
    fonts_.stage_one = true;
    fonts_.families.clear();
    fonts_.compared = {0, 0};
    fonts_.non_japanese = non_japanese;
    tk_.request_repaint();
    return;
  }
  if (!fonts_.ready) {
    fonts_.ready = true;
    return;
  }
  if (fonts_.rebuilt) {
    fonts_.rebuilt = false;
    return;
  }
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  std::pair<uint64_t, uint64_t> pair =
      doc ? std::pair{doc->id, doc->version} : std::pair<uint64_t, uint64_t>{0, 0};
  if (pair == fonts_.compared) return;
  fonts_.compared = pair;
  std::vector<std::string> families =
      doc ? workbook_font_families(*doc->workbook) : std::vector<std::string>{};
  if (families == fonts_.families) return;
  tk_.set_fonts(sysfonts::install_fonts(!non_japanese, families));
  fonts_.families = std::move(families);
  fonts_.rebuilt = true;
  tk_.request_repaint();
}

void GuiFrame::before_frame(DesktopState& state) {
  const desktop::UiState& ui = state.ui;
  update_fonts(state);

  tk::ThemePreference preference = theme_preference_for(ui);
  if (preference != tk_.theme_preference()) {
    std::unique_lock lock(tk_.lock());
    tk_.set_theme_preference(preference);
    tk_.request_repaint();
  }

  float zoom = zoom_for_interface_scale(ui.interface_scale);
  if (std::fabs(zoom - tk_.zoom_factor()) > 0.001f) tk_.set_zoom_factor(zoom);
}

void apply_ui_effects(DesktopState& state) {
  // Effects queued while these are performed wait for the next call.
  std::vector<engine::UiEffect> effects = std::move(state.engine.ui_effects);
  state.engine.ui_effects.clear();
  for (engine::UiEffect& effect : effects) {
    switch (effect.kind) {
      case engine::UiEffect::Kind::Message:
        state.message_box = {"Varnell", std::move(effect.text)};
        break;
      case engine::UiEffect::Kind::OpenDialog:
        platform::log_record("tessary", platform::LogLevel::warn,
                             "dialog `{}` is not available in this build", effect.dialog);
        break;
      case engine::UiEffect::Kind::BeginEdit:
        platform::log_record("tessary", platform::LogLevel::warn,
                             "the cell editor is not available in this build");
        break;
    }
  }
}

void GuiFrame::after_control_requests(DesktopState& state) {
  apply_ui_effects(state);
  // Closing the last document leaves a blank one, as the window always shows a workbook.
  if (!state.engine.has_active_document()) engine::create_blank_document(state.engine);
}

void GuiFrame::draw_interface(DesktopState& state, double now_ms) {
  ui::grid::GridHost host{state.engine,
                          state.ui.animations,
                          state.ui.autocomplete,
                          state.ui.language == desktop::Language::es,
                          !state.control.injected.empty() || !state.control.pending.empty(),
                          &state.message_box,
                          &state.toast,
                          &state.ui.formula_bar_expanded,
                          {}};
  if (state.engine.prefs.formula_bar) ui::grid::formula_bar(state.grid, host, tk_);
  tk::Panel::central().frame(tk::Frame::none()).show(tk_, [&](tk::Ui& area) {
    ui::grid::grid_widget(state.grid, host, area);
    state.perf.grid_ms = state.grid.grid_ms;
  });
  painter::Rect central = tk_.screen_rect();
  ui::message_box_step(tk_, state.message_box);
  ui::toast_step(tk_, state.toast, now_ms, central);
}

void GuiFrame::update_frame(DesktopState& state, window::Context& ctx, const window::RawInput& input) {
  if (!renderer_ && !renderer_failed_) {
    auto made = painter_gl::Renderer::create();
    if (made) {
      renderer_ = std::move(made).value();
    } else {
      renderer_failed_ = true;
      platform::log_record("tessary", platform::LogLevel::error, "no interface renderer: {}", made.error());
    }
  }
  tk_.begin_frame(input_.convert(input, monotonic_seconds()));
  bool draw = fonts_.ready && !fonts_.rebuilt;
  if (draw) {
    draw_interface(state, wall_clock_ms());
    if (auto title = window_title_for(state.engine); title && title != last_title_) {
      last_title_ = title;
      tk_.send_viewport_command({tk::ViewportCommand::Kind::Title, *title, 0});
    }
  } else {
    tk_.request_repaint();
  }
  tk::FullOutput out = tk_.end_frame();
  carry_out(out, ctx);
  if (!renderer_) return;
  renderer_->apply_changes(out.textures);
  if (out.shape_count == 0) {
    ctx.skip_present();
    return;
  }
  renderer_->paint(out.meshes, out.pixels_per_point, ctx.drawable_size());
}

void GuiFrame::carry_out(const tk::FullOutput& out, window::Context& ctx) {
  for (const tk::ViewportCommand& c : out.platform.commands)
    if (auto command = window_command(c)) ctx.send_viewport_command(std::move(*command));
  if (out.platform.ime_allowed && out.platform.ime_cursor_rect) {
    const painter::Rect& r = *out.platform.ime_cursor_rect;
    ctx.set_text_input_rect(std::array<float, 4>{r.min.x, r.min.y, r.width(), r.height()});
  } else {
    ctx.set_text_input_rect(std::nullopt);
  }
  if (out.repaint_after <= 0) {
    ctx.request_repaint();
  } else if (std::isfinite(out.repaint_after)) {
    ctx.request_repaint_after(std::chrono::milliseconds(int64_t(std::ceil(out.repaint_after * 1000))));
  }
}

}  // namespace tessary

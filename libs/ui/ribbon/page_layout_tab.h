#pragma once

// The Page Layout tab: themes, page setup, sheet options and rotation.

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/cmd/page_setup/page_theme.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_view.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

void page_layout_tab(const RibbonView& view, tk::Ui& ui);

// What the tab reads from the active sheet; without a document or sheet the
// view flags read as on and the rest as off.
struct PageLayoutFlags {
  bool view_gridlines = true;
  bool view_headings = true;
  bool print_gridlines = false;
  bool print_headings = false;
  bool right_to_left = false;
};
PageLayoutFlags page_layout_flags(const engine::Engine& engine);
// The selected object when it is a shape of the active sheet: Rotate works
// only then.
std::optional<uint32_t> rotatable_shape(const RibbonView& view);

void gridlines_column(const RibbonView& view, tk::Ui& ui, bool view_flag, bool print_flag,
                      std::string_view view_text, std::string_view print_text);
void headings_column(const RibbonView& view, tk::Ui& ui, bool view_flag, bool print_flag,
                     std::string_view view_text, std::string_view print_text);

// The Themes drop-down (the title bar has its own light/dark theme_menu).
void page_theme_menu(const RibbonView& view, tk::Ui& ui);
void theme_preset_row(const RibbonView& view, tk::Ui& ui, const engine::PageThemePreset& preset);
void margins_menu(const RibbonView& view, tk::Ui& ui);
void orientation_menu(const RibbonView& view, tk::Ui& ui);
void paper_size_menu(const RibbonView& view, tk::Ui& ui);
void print_area_menu(const RibbonView& view, tk::Ui& ui);
void page_breaks_menu(const RibbonView& view, tk::Ui& ui);
void rotate_menu(const RibbonView& view, tk::Ui& ui, uint32_t shape);

std::span<const std::string_view> paper_size_entries();
std::span<const MenuItem> margins_menu_items();
std::span<const MenuItem> orientation_menu_items();
std::span<const MenuItem> print_area_menu_items();
std::span<const MenuItem> page_breaks_menu_items();

}  // namespace ui

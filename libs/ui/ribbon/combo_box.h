#pragma once

// The ribbon's combo boxes: a button that drops down a filterable list, and
// the Home tab's font-name and font-size boxes built on it.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/style.h"
#include "toolkit/id.h"
#include "ui/ribbon/filter_list.h"
#include "ui/ribbon/ribbon_view.h"

namespace tk {
struct Response;
class Ui;
}  // namespace tk

namespace ui {

// Kept in the toolkit's memory under the control id + salt + "__combo_state".
struct ComboState {
  std::string filter;
  int32_t highlight = 0;
  bool was_open = false;
  FilterListMemory list;
  tk::Id focus_before;  // what had the keyboard when the list opened
};

// The drop-down of `owner`: opened by `open_now` or toggled by a click on
// the owner. Returns the value chosen (or typed) in this frame.
std::optional<std::string> combo_box(tk::Ui& ui, const tk::Response& owner, std::string_view salt,
                                     std::string_view current, std::span<const ComboItem> items,
                                     bool open_now);

// The font names (`offered_font_names`) and sizes the boxes offer, in order.
std::span<const ComboItem> font_name_items();
std::span<const ComboItem> font_size_items();

void font_name_combo(const RibbonView& view, tk::Ui& ui, std::string_view current);
void font_size_combo(const RibbonView& view, tk::Ui& ui, const model::Style& style);

}  // namespace ui

#pragma once

// The Number page of Format Cells: a category and a few choices turned into
// a number-format code, with a live sample of the active cell's value. The
// choices live in the dialog's "nf" value between frames.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/value.h"
#include "numfmt/format_code.h"
#include "painter/color.h"
#include "toolkit/ui.h"

namespace ui {

struct DialogView;

struct NumberFormatState {
  numfmt::FormatCategory cat = numfmt::FormatCategory::General;
  uint32_t dec = 2;
  bool th = false;
  uint32_t neg = 0;
  int64_t sym = -1;  // currency preset row, -1 for none
  std::string loc;   // locale tag for the date and time presets
  std::string code;

  friend bool operator==(const NumberFormatState&, const NumberFormatState&) = default;
};

inline constexpr size_t kNumberCategoryCount = 12;  // the FormatCategory values, in order

// Each key falls back to its default when missing or of the wrong type;
// `style_code` is the default of "code".
NumberFormatState read_number_format_state(const nlohmann::json& nf, std::string_view style_code);
nlohmann::json number_format_state_json(const NumberFormatState& state);
// The choices a code stands for, as the page shows them on opening.
NumberFormatState derive_number_format_state(std::string_view code);

// A click on a category: picked categories start from their first entry.
void choose_number_category(NumberFormatState& state, numfmt::FormatCategory cat);
// A new locale for Date or Time: the code becomes its first preset.
void choose_number_locale(NumberFormatState& state, std::string_view tag);
// Built categories get the code their choices make; others keep theirs.
void regenerate_number_code(NumberFormatState& state);

// The 37 codes offered on the Custom page.
std::span<const std::string_view, 37> custom_format_code_entries();

struct NumberTypeEntry {
  std::string label;
  std::string code;
};
// The type list of a picked category; `style_code` joins the Custom list
// when it is none of the 37.
std::vector<NumberTypeEntry> number_type_entries(const NumberFormatState& state, std::string_view style_code,
                                                 bool date1904);

struct NumberSample {
  std::string text;                          // a single space when nothing shows
  std::optional<painter::PaintColor> color;  // none: the default text colour
};
NumberSample number_sample(const core::Value& value, std::string_view code, bool date1904);

// The five negative-number labels of the current category's choices.
std::vector<NumberSample> negative_number_samples(const NumberFormatState& state, bool date1904);

// Codes longer than this many characters format as General, so OK refuses them.
bool number_code_too_long(std::string_view code);

// One frame of the page; edits `state`.
void number_page(tk::Ui& ui, const DialogView& gui, NumberFormatState& state, const core::Value& sample,
                 bool date1904, std::string_view style_code);

}  // namespace ui

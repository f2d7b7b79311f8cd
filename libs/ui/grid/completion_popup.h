#pragma once

// What the formula editor shows under itself: the worksheet functions that
// match the word being typed, or, with no such list, the signature of the
// function around the cursor with the current argument in bold.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numfmt/formula_display.h"
#include "toolkit/ui.h"
#include "ui/grid/editor_text.h"

namespace ui::grid {

// One label of a function tip, bold for the current argument.
struct FunctionTipPart {
  std::string text;
  bool bold = false;
  friend bool operator==(const FunctionTipPart&, const FunctionTipPart&) = default;
};

// The labels of a signature: the localised name with "(", the parameters
// with their separators between, and ")".
std::vector<FunctionTipPart> function_tip_parts(std::string_view signature, char32_t decimal, bool spanish,
                                                size_t current);

// Help of a worksheet function by its English name, from the function list.
std::optional<numfmt::FunctionHelp> worksheet_function_help(std::string_view english_name);

// The least width of the pop-up's body: its rows, and the width its
// description wraps at when less is available.
inline constexpr float kCompletionBodyWidth = 220;

void function_tip(tk::Ui& ui, std::string_view signature, char32_t decimal, bool spanish, size_t current);
// The pop-up's area under the editor of that id.
inline tk::Id completion_area_id(std::string_view editor_id) { return tk::Id::make("ac").with(editor_id); }
// Draws nothing without a list and without a signature for the call around the cursor.
void completion_popup(tk::Ui& ui, CellEdit& edit);
// Whether completion_popup has anything to draw for the edit.
bool completion_popup_has_content(const CellEdit& edit);

}  // namespace ui::grid

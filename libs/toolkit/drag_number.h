#pragma once

// A number field that is typed into or dragged: a click puts the caret in
// it, a sideways drag changes the value by a fixed step per point moved.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/ui.h"

namespace tk {

// When a typed number is answered: at each change of the text, for a form's
// field that is read once the form is confirmed; or only once the number is
// committed by Enter or by leaving the field, Escape dropping it, for a
// field that acts at once (a shape's size, a setting), which would
// otherwise take 2, then 20, then 200 on the way to 200.
enum class TypedNumber : uint8_t { EachChange, OnCommit };

// `shown` is the value's text while the field is not being typed into. The
// answer is the new value when the user changed it this frame: while typing,
// when the text reads as a number (as `typed` says); while dragging, the
// value at the drag's start plus `per_point` for every point right of where
// it began.
std::optional<double> drag_number(Ui& ui, Id id, std::string_view shown, double value, float width,
                                  double per_point = 0.5, TypedNumber typed = TypedNumber::EachChange);

// Reads a typed number: blanks around it allowed, nothing else after it.
// The fraction follows the region's decimal mark (that of the current
// number locale), "0,8" in France, or "." when the text has no such mark.
std::optional<double> read_typed_number(std::string_view text);
std::optional<double> read_typed_number(std::string_view text, char32_t decimal_mark);
// A number's text written with "." shown with the region's decimal mark,
// as a number field reads it back.
std::string with_decimal_mark(std::string text);

// The text typed into the field `id` while it has the keyboard focus (also
// when it does not read as a number); none otherwise.
std::optional<std::string> drag_number_draft(Context& ctx, Id id);

// A whole number typed into its box or dragged across it (a quarter step
// per point), held to its range. True in a frame in which `value` changed.
bool drag_number(Ui& ui, Id id, uint32_t& value, uint32_t min, uint32_t max, float width = 56,
                 TypedNumber typed = TypedNumber::EachChange);

}  // namespace tk

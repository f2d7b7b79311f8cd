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

// Reads a number typed into a field as typing it into a cell would (the
// current number locale's marks, its groups, percents, currency, dates and
// times: "1000,5" and "12 000" in Poland, "12,000" and "5%" in the US);
// blanks around it allowed. Dates count in the 1904 system when told. A
// plain number too large to hold reads as infinite.
std::optional<double> read_typed_number(std::string_view text, bool date1904 = false);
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

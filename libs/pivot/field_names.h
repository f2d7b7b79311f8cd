#pragma once

// How pivot code compares and names things: field names and item labels
// match ignoring case, and every value has one label text wherever a pivot
// item is named (in a file, a filter or a report).

#include <string>
#include <string_view>

#include "core/value.h"

namespace pivot {

// True when the full Unicode lower-case forms of the two texts are equal.
bool field_names_equal(std::string_view a, std::string_view b);

// The label of a value as a pivot item: the General text of a number, the
// text itself, TRUE or FALSE, the error name, "(blank)" for an empty value;
// an array stands for its first element.
std::string pivot_value_label(const core::Value& value);

}  // namespace pivot

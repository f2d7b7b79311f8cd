#pragma once

// Spanish display names of a few common worksheet functions and the two
// boolean constants. Formulas are always stored with the English names; these
// translate for display and translate typed Spanish names back.

#include <string_view>

namespace core {

// With `spanish`, the stored Spanish name of an English name (ASCII case
// ignored); otherwise, or for any other name, `name` itself. The result
// points either at static text or into `name`.
std::string_view localize_function_name(bool spanish, std::string_view name);
// The reverse: the English name of a Spanish name, else `name` itself.
std::string_view delocalize_function_name(bool spanish, std::string_view name);

}  // namespace core

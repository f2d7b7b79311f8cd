#pragma once

// Binds a field that edits 64-bit numbers to a value kept as a 32-bit float:
// what is stored is what the float can hold, and what is read back is that.

#include <optional>

namespace ui {

// Without a value: the stored float, widened. With one: stores it narrowed
// and returns the stored value widened again.
inline double f32_field_adapter(float& slot, std::optional<double> value = std::nullopt) {
  if (value) slot = float(*value);
  return double(slot);
}

}  // namespace ui

/*
 * Prints the float as its shortest round-trip decimal, then parses that text as a double: 0.7f
 * gives 0.7.
 */
#include "core/shortest_float.h"

#include <charconv>
#include <cmath>

namespace core {

double shortest_double(float value) {
  if (!std::isfinite(value)) return double(value);
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  double wide = double(value);
  std::from_chars(text, end, wide);
  return wide;
}

}  // namespace core

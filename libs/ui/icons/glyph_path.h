#pragma once

// The icon path language: one short command per text, such as
// "r 4 4 12 14 2" or "!=l 12.6 12.6 17 17", on the library's design grid.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace ui {

struct GlyphCommand {
  char op = 'l';
  std::vector<float> args;
  std::string text;  // for 't': the words joined by single spaces
  char style = 'n';  // for 't': 'n', 'b' or 'i'
  bool heavy = false;
  // 0 none, 1 "!", 2 "~", 3 "#", 4 "$".
  uint8_t colour_slot = 0;
  friend bool operator==(const GlyphCommand&, const GlyphCommand&) = default;
};

core::Result<GlyphCommand> parse_glyph_path(std::string_view command);
// Whether `op` takes `count` numbers.
bool glyph_arg_count_fits(char op, size_t count);

}  // namespace ui

#pragma once

// The Home tab's font-size box: the size it shows and the command a chosen
// size text becomes.

#include <optional>
#include <string>
#include <string_view>

#include "ui/command_runner.h"

namespace ui {

// Whole sizes as their digits ("11"), others as their shortest decimal text
// ("10.5"); a damaged size shows its shortest text too.
std::string font_size_text(double size);
// A stored size is single precision: 10.1 shows "10.1", not its double form.
std::string font_size_text(float size);
// The size a chosen text asks for: none when it is not a finite number.
std::optional<double> parse_font_size(std::string_view text);
// Runs `home.fontSize` for a chosen text; a text that is not a finite
// number sends nothing.
void apply_font_size(const CommandRunner& commands, std::string_view text);

}  // namespace ui

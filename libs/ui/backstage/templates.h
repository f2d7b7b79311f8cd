#pragma once

// The starting points of a new workbook: a blank book and the engine's
// three built-in samples, drawn as a gallery of tiles on the File screen.

#include <array>
#include <optional>
#include <string_view>

#include "toolkit/ui.h"
#include "ui/backstage/file_screen_view.h"

namespace ui {

struct WorkbookTemplate {
  std::string_view caption;
  std::optional<uint8_t> sample_index;  // varies the miniature only
  std::string_view sample;              // the "sample" parameter of "file.new", empty for a blank book
};

inline constexpr std::array<WorkbookTemplate, 4> kWorkbookTemplates = {{
    {"Blank workbook", std::nullopt, ""},
    {"Household Budget", 0, "budget"},
    {"Quarterly Sales Dashboard", 1, "sales"},
    {"Gradebook", 2, "grades"},
}};

// The length of the bar in row `row` (1 to 6) of a sample's miniature, as a
// share of the bar area.
float template_bar_share(uint8_t sample_index, int row);

// One 150 x 140 tile; the response of its click.
tk::Response template_tile(tk::Ui& ui, std::string_view caption, std::optional<uint8_t> sample_index);

// The four tiles, wrapped onto as many lines as the width needs. A clicked
// tile runs "file.new" and sets `close`.
void template_gallery(const FileScreenView& screen, tk::Ui& ui, bool& close);

}  // namespace ui

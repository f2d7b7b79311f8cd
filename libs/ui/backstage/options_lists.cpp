/*
 * Draws the rows of the default-font drop-downs and runs "options.standardFont" with just the name
 * or just the size that was clicked. Font names are fetched anew at each drawing and scroll within
 * a limited height, while the sizes come from a fixed table.
 */
#include "ui/backstage/options_lists.h"

#include <nlohmann/json.hpp>

#include "sysfonts/system_fonts.h"
#include "toolkit/scroll_area.h"
#include "ui/command_routing.h"
#include "ui/ribbon/font_size_text.h"
#include "ui/ribbon/view_tab.h"

namespace ui {

void standard_font_list(tk::Ui& ui, GuiState& state, std::string_view current) {
  const std::vector<std::string> names = sysfonts::font_name_choices();
  tk::ScrollArea::vertical().id_salt("backstage_standard_font_list").max_height(320).show(ui, [&](tk::Ui& list) {
    for (const std::string& name : names)
      if (list_entry(list, name == current, name))
        run_command(state, "options.standardFont", nlohmann::json{{"name", name}});
  });
}

void standard_size_list(tk::Ui& ui, GuiState& state, float current) {
  // Sizes are compared exactly, so a current size outside the table, such as 10.5, selects no row.
  for (float size : kStandardFontSizes)
    if (list_entry(ui, size == current, font_size_text(size)))
      run_command(state, "options.standardFont", nlohmann::json{{"size", size}});
}

}  // namespace ui

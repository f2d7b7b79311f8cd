#pragma once

// The Options page of the File screen: theme, language, the font of new
// workbooks, the formula bar, AutoComplete, the region and its separators,
// automatic saving, AutoRecover and the active workbook's calculation.
// Every control but the two save settings changes its setting through a
// command; the page keeps nothing of its own.

#include <cstdint>
#include <string>

#include "desktop/ui_state.h"
#include "numfmt/number_settings.h"
#include "toolkit/ui.h"

namespace ui {

struct FileScreenView;

void options_page(const FileScreenView& view, tk::Ui& ui, desktop::Language language);

// The rows of the general grid: theme, interface language, default font
// and its size.
void options_general_rows(const FileScreenView& view, tk::Ui& ui, desktop::Language language);

// What the region box shows for the stored settings.
struct RegionRowContext {
  desktop::Language language;
  std::string region_name;  // of the effective region
  numfmt::NumberSettings settings;
};
std::string region_box_text(const RegionRowContext& context);
void region_row(const RegionRowContext& context, const FileScreenView& view, tk::Ui& ui);

// The decimal and thousands rows, live only while system separators are
// off; a field's first character, when it differs from the one in force,
// becomes that separator.
struct SeparatorRowsContext {
  char32_t decimal;
  char32_t thousands;
  desktop::Language language;
};
void separator_rows(const SeparatorRowsContext& context, bool enabled, const FileScreenView& view, tk::Ui& ui);

// The check box, minutes field and label of AutoRecover; 0 minutes is off.
void autorecover_row(uint32_t& minutes, desktop::Language language, tk::Ui& ui);

// "Sample:" followed by a number, a date and an amount in the region's
// formats (left empty when `date1904` is none: no workbook) and a formula
// written with its separators.
std::string region_sample_text(desktop::Language language, const core::NumberLocale& locale,
                               std::optional<bool> date1904);

}  // namespace ui

#pragma once

// The File screen's Print page: the settings column (print panel, Print
// tile, what to print and how to scale it, Page Setup) beside the preview
// column (one page to scale, its sheet and range, the page navigator).

#include <nlohmann/json_fwd.hpp>

#include "toolkit/ui.h"
#include "ui/backstage/backstage.h"
#include "ui/gui_state.h"

namespace ui {

inline constexpr float kPrintSettingsWidth = 250;
inline constexpr float kPreviewMaxWidth = 440;
inline constexpr float kPreviewMaxHeight = 520;

struct PrintPage {
  GuiState& state;
  Backstage& backstage;
  desktop::Language language;
  const nlohmann::json& request;  // the arguments of "file.print"
  const nlohmann::json& pages;    // the preview's page list
  bool& close;                    // set when the File screen is to close
};

void print_page_columns(tk::Ui& ui, PrintPage& page);

// The Print tile can be used: always without a print-job route; with one,
// only while a listed printer is chosen and nothing is pending.
bool print_ready(const GuiState& state);

// A page record's size in points, US Letter portrait where unusable.
painter::Vec2 preview_page_points(const nlohmann::json& page);

}  // namespace ui

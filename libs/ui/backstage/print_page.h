#pragma once

// The File screen's Print page: the settings column (print panel, Print
// tile, what to print and how to scale it, Page Setup) beside the preview
// column (one page to scale, its sheet and range, the page navigator).

#include <nlohmann/json_fwd.hpp>

#include "toolkit/ui.h"
#include "ui/backstage/backstage.h"
#include "ui/backstage/file_screen_view.h"
#include "ui/theme/palette.h"

namespace ui {

inline constexpr float kPrintSettingsWidth = 250;
inline constexpr float kPreviewMaxWidth = 440;
inline constexpr float kPreviewMaxHeight = 520;

struct PrintPage {
  const FileScreenView& screen;
  Backstage& backstage;
  desktop::Language language;
  const nlohmann::json& request;  // the arguments of "file.print"
  const nlohmann::json& pages;    // the preview's page list
  bool& close;                    // set when the File screen is to close
};

// The settings column left, 24 px, the preview column right.
void print_page_columns(tk::Ui& ui, PrintPage& page);
// Exactly 250 px wide: the print panel (with a discovery route), the Print
// tile, the scope and fit boxes (another choice shows the first page
// again) and "Page Setup…".
void print_settings_column(tk::Ui& ui, const FileScreenView& screen, desktop::Language language,
                           const nlohmann::json& request, bool& close, Backstage& backstage);
// One page of `pages` to scale, its sheet and range, the navigator; the
// preview page index is clamped to the list and written back.
void print_preview_column(tk::Ui& ui, const nlohmann::json& pages, desktop::Language language,
                          Backstage& backstage, const Palette& palette, const FileScreenView& screen);

// The Export page's scope and fit boxes, the same choices as the Print page's.
void export_scaling_section(tk::Ui& ui, desktop::Language language, Backstage& backstage);

// The Print tile can be used: always without a print-job route; with one,
// only while a listed printer is chosen and nothing is pending.
bool print_ready(const FileScreenView& screen);

// A page record's size in points: each side a finite number above 1, else
// US Letter portrait's (612 x 792). Doubles, since a side may be too large
// for a float.
struct PagePoints {
  double width, height;
};
PagePoints preview_page_points(const nlohmann::json& page);
// The preview's size in px: the page scaled to fit 440 x 520.
painter::Vec2 preview_paper_size(const PagePoints& points);

}  // namespace ui

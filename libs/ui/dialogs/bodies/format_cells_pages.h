#pragma once

// The pages of Format Cells besides Number; each edits one part of the
// working style in place.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/style.h"
#include "toolkit/ui.h"

namespace ui {

struct DialogView;

void alignment_page(tk::Ui& ui, const DialogView& view, model::Alignment& align);
void font_page(tk::Ui& ui, const DialogView& view, model::Font& font);
void border_page(tk::Ui& ui, const DialogView& view, model::Borders& borders);
void fill_page(tk::Ui& ui, const DialogView& view, model::Fill& fill);
void protection_page(tk::Ui& ui, const DialogView& view, model::Protection& protection);
// The application's regional number setting; runs app.region.set at once.
void number_style_row(tk::Ui& ui, const DialogView& view);

// The fill a palette pick makes: none for the automatic colour, else a
// solid fill of the colour picked (a theme colour stays one).
model::Fill picked_fill(const model::Color& picked);

// "None": no line on any side; "Outline": thin automatic outer sides, the
// diagonals kept.
void clear_all_borders(model::Borders& borders);
void outline_borders(model::Borders& borders);

// A stepped value kept outside its range until the user steps it: the first
// step starts from the value clamped into [min, max].
double stepped_value(double value, double min, double max, double step);

}  // namespace ui

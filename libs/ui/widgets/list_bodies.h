#pragma once

// List bodies the dialogs embed: the number formats of the Number page and
// the chart kinds of Insert Chart. The dialogs own what the lists show and
// change; these only draw the rows and act on clicks.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/ui.h"
#include "ui/dialogs/chart_choices.h"

namespace ui {

using painter::PaintColor;

struct FormatListEntry {
  std::string_view text;
  std::string_view code;
};

// Every entry whose code is `current` (byte for byte) is highlighted; a
// click writes the entry's code into `current`, the same one included.
void number_format_list(tk::Ui& ui, std::span<const FormatListEntry> entries, std::string& current);

// One row: the kind's icon in a 22 x 22 cell, then its name; the name's response.
tk::Response chart_kind_row(tk::Ui& ui, const ChartChoice& kind, size_t index, size_t selected,
                            PaintColor icon_colour);

// A click selects a kind; a double click selects it and sets `confirm`.
void chart_kind_list(tk::Ui& ui, const std::vector<ChartChoice>& kinds, Dialog& dialog, PaintColor icon_colour,
                     bool& confirm);

}  // namespace ui

#pragma once

// The chart kinds the Insert Chart dialog offers: a fixed list of every
// kind, or the engine's recommendations for the selection.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialogs/dialog.h"

namespace ui {

struct ChartChoice {
  std::string type;
  std::string subtype;
  std::string label;
  friend bool operator==(const ChartChoice&, const ChartChoice&) = default;
};

struct BuiltInChartKind {
  std::string_view type;
  std::string_view subtype;
  std::string_view label;
};

// Every kind the program draws, in the order the "All Charts" page lists them.
std::span<const BuiltInChartKind> built_in_chart_kinds();

// The choices of the dialog's page: the fixed list on "All Charts", else
// the recommendations in `result` (a member that is not text reads empty).
std::vector<ChartChoice> chart_choices(const Dialog& dialog);

// Highlights choice `index` of the current page and takes its type and
// subtype into `values`; an index past the list changes nothing.
void choose_chart_entry(Dialog& dialog, size_t index);

}  // namespace ui

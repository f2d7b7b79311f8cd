#pragma once

// The Insert tab: tables, pictures and shapes, charts, sparklines, links and
// comments, text.

#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "ui/ribbon/ribbon_view.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

struct ChartGalleryEntry {
  std::string_view label, type, subtype;
};
struct ChartGallery {
  std::string_view name;  // also the tooltip
  std::string_view id;    // key-tip target and drop-down id
  std::span<const ChartGalleryEntry> entries;
};
std::span<const ChartGallery> chart_gallery_entries();
std::span<const std::string_view> insert_symbol_entries();

// The chart a successful `insert.recommendedCharts` result selects: its
// "chart" member when that is an integer in [0, 2^32).
std::optional<uint32_t> chart_from_result(const nlohmann::json& result);

void insert_tab(const RibbonView& view, tk::Ui& ui);
// Recommended Charts: runs the command and selects the chart it made; a
// failure always shows in the message box.
void insert_recommended_chart(const RibbonView& view);
// Header & Footer: switches the active sheet to the page-layout view when it
// is not there yet, then asks for the header editor.
void insert_header_footer(const RibbonView& view);

}  // namespace ui

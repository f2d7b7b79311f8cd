#pragma once

// A sheet's page set-up: orientation, paper, margins, print area, repeated
// titles, scaling, page breaks, headers and footers.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/cell_ref.h"

namespace model {

enum class Orientation : uint8_t { Portrait, Landscape };

// Inches.
struct Margins {
  float left = 0.7f;
  float right = 0.7f;
  float top = 0.75f;
  float bottom = 0.75f;
  float header = 0.3f;
  float footer = 0.3f;
  friend bool operator==(const Margins&, const Margins&) = default;
};

struct PrintSettings {
  Orientation orientation = Orientation::Portrait;
  std::string paper = "Letter";
  Margins margins;
  std::optional<core::RangeRef> print_area;
  std::optional<std::pair<uint32_t, uint32_t>> title_rows;  // first and last row repeated at the top
  std::optional<std::pair<uint32_t, uint32_t>> title_cols;  // first and last column repeated at the left
  uint16_t scale = 100;                                     // percent
  std::optional<std::pair<uint16_t, uint16_t>> fit_to;      // pages wide, then tall
  bool gridlines = false;
  bool headings = false;
  bool center_h = false;
  bool center_v = false;
  std::string header;
  std::string footer;
  std::vector<uint32_t> row_breaks;
  std::vector<uint32_t> col_breaks;
  bool different_first = false;
  bool different_odd_even = false;
  std::string first_header;
  std::string first_footer;
  std::string even_header;
  std::string even_footer;
  bool hf_scale_with_doc = true;
  bool hf_align_with_margins = true;
  friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};

PrintSettings print_settings_default();

// Whether any header or footer text (first-page and even-page ones included)
// is set; page breaks do not count.
bool print_settings_has_header_footer(const PrintSettings& settings);

}  // namespace model

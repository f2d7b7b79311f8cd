#pragma once

// The styles part read into model styles. Every cell format becomes one
// complete Style: the font, fill, border and number-format entries it points
// to are resolved, so nothing downstream needs the part's tables. Reading
// never fails: missing, malformed or out-of-range values fall back to the
// base style's.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/style.h"
#include "xlsx/kept_table_styles.h"
#include "xlsx/number_formats.h"
#include "xlsx/package_names.h"

namespace package {
struct XmlElement;
}  // namespace package

namespace xlsx {

struct StylesPart {
  std::vector<model::Style> cell_xfs;                             // one per "xf" of the first "cellXfs"
  std::vector<model::Style> dxfs;                                 // one per "dxf" of the first "dxfs"
  std::vector<model::Font> fonts;                                 // one per "font" of the first "fonts"
  std::vector<uint32_t> palette;                                  // indexed colours, packed 0xRRGGBB
  std::vector<std::pair<std::string, model::Style>> cell_styles;  // named styles other than "Normal"
  NumFmtMap num_fmts;                                             // custom number formats by id
  std::optional<KeptTableStyles> table_styles;                    // the styles "tableStyles" defines
};

// `checkbox_flags`: per XFComplement index, whether it is a cell checkbox
// (from the feature-property-bag part; empty when there is none).
StylesPart read_styles(const XmlElement& root, const std::vector<bool>& checkbox_flags = {});

model::Color read_color(const XmlElement& element, std::span<const uint32_t> palette);
model::Font read_font(const XmlElement& element, std::span<const uint32_t> palette);
model::Fill read_fill(const XmlElement& element, std::span<const uint32_t> palette, bool dxf_mode);
model::Borders read_border(const XmlElement& element, std::span<const uint32_t> palette);
// A missing side (null) has no line.
model::BorderLine read_border_line(const XmlElement* side, std::span<const uint32_t> palette);
model::Alignment read_alignment(const XmlElement& element);
model::Style read_xf(const XmlElement& element, std::span<const model::Font> fonts,
                     std::span<const model::Fill> fills, std::span<const model::Borders> borders,
                     const NumFmtMap& num_fmts, const std::vector<bool>& checkbox_flags);
model::Style read_dxf(const XmlElement& element, std::span<const uint32_t> palette,
                      const NumFmtMap& num_fmts);

// Whether a cell format carries the checkbox extension with a set flag.
bool xf_is_checkbox(const XmlElement& xf, const std::vector<bool>& checkbox_flags);

}  // namespace xlsx

#pragma once

// The styles part written from the model: the style table (one cell format
// per style, at the same position), the named cell styles, the differential
// formats that the sheet writers collected, and extra number formats other
// parts need. Font, fill, border and number-format tables are rebuilt from
// the styles, each value once.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/style.h"
#include "xlsx/number_formats.h"
#include "xlsx/part_xml.h"

namespace model {
struct Workbook;
}

namespace xlsx {

struct WrittenStyles {
  std::string xml;                             // the part's text
  std::map<std::string, uint32_t> custom_ids;  // custom code -> numFmtId
};

class WrittenFonts;

// The styles part of `workbook`. `dxfs` is the differential-format list
// filled through intern_dxf; `extra_codes` are number formats that must
// get ids (registered after everything else); `fonts`, when given, is the
// fonts list other parts already named positions in (from this workbook);
// `table_styles` is the "tableStyles" element (table_styles_xml), the
// built-in defaults when empty.
WrittenStyles write_styles(const model::Workbook& workbook, std::span<const model::Style> dxfs,
                           std::span<const std::string> extra_codes = {}, const WrittenFonts* fonts = nullptr,
                           std::string_view table_styles = {});

// The position of a style equal to `style` in `dxfs`, appended when new.
uint32_t intern_dxf(std::vector<model::Style>& dxfs, const model::Style& style);

// Element texts of the part. In dxf mode a font writes only what differs
// from the base font and a solid fill carries its colour in both colour
// elements.
std::string write_font(const model::Font& font, bool dxf_mode, bool minor_scheme);
std::string write_fill(const model::Fill& fill, bool dxf_mode);
std::string write_border(const model::Borders& borders);
std::string write_border_line(std::string_view element, const model::BorderLine& line);
// None when the alignment is the default one.
std::optional<std::string> write_alignment(const model::Alignment& align);
// The attributes of a colour element, each with one leading space:
// ' auto="1"', ' rgb="FF1F4E79"', ' theme="4"', ' theme="4" tint="-0.25"'.
std::string write_color_attrs(const model::Color& color);

// The default table and pivot styles a workbook names when it defines none of its own.
inline constexpr std::string_view kBuiltInTableStyleDefaults =
    " defaultTableStyle=\"TableStyleMedium2\" defaultPivotStyle=\"PivotStyleLight16\"";

// Namespaces written into the part.
inline constexpr std::string_view kFeaturePropertyBagNs =
    "http://schemas.microsoft.com/office/spreadsheetml/2022/featurepropertybag";
// The extension of a cell format that marks a cell checkbox.
inline constexpr std::string_view kCheckboxExtUri = "{C7286773-470A-42A8-94C5-96B5CB345126}";

}  // namespace xlsx

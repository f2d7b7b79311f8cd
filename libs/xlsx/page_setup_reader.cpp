/*
 * Turns the print-related XML elements of a worksheet into model::PrintSettings, and page-break
 * lists into plain numbers. Each reader writes straight into the caller's settings and reports no
 * errors. Page setup and margins change a field only when its attribute reads, while print options
 * and headers and footers overwrite their fields with defaults when something is absent. Numbers
 * are clamped before they are narrowed to the model's smaller types.
 */
#include "xlsx/page_setup_reader.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/unicode_text.h"
#include "package/xml/xml_element.h"

namespace xlsx {
namespace {

constexpr size_t kMaxHeaderFooterChars = 255;
// Fits in uint16_t, so the narrowing in read_page_setup loses nothing: 40,000 pages become 32,767.
constexpr uint32_t kMaxFitPages = 32'767;

// Null for a code without a name here; read_page_setup then leaves the paper already set.
const char* paper_name(uint32_t code) {
  switch (code) {
    case 1:
      return "Letter";
    case 3:
      return "Tabloid";
    case 4:
      return "Ledger";
    case 5:
      return "Legal";
    case 6:
      return "Statement";
    case 7:
      return "Executive";
    case 8:
      return "A3";
    case 9:
      return "A4";
    case 11:
      return "A5";
    case 12:
      return "B4";
    case 13:
      return "B5";
    case 20:
      return "Envelope #10";
    case 27:
      return "Envelope DL";
    case 34:
      return "Envelope B5";
    default:
      return nullptr;
  }
}

bool root_fit_to_page(const XmlElement& root) {
  const XmlElement* setup = child_path(root, {"sheetPr", "pageSetUpPr"});
  return setup && attr_bool_or(*setup, "fitToPage", false);
}

// The first `max_chars` characters (code points, not bytes).
std::vector<uint32_t> collect_breaks(const XmlElement& element, uint32_t last) {
  std::vector<uint32_t> breaks;
  for (const XmlElement& brk : element.children) {
    if (brk.name != "brk") continue;
    auto id = attr_u32(brk, "id");
    // Zero and positions past `last` are dropped; order and duplicates stay as read, so ids 0, 5,
    // 5 give 5, 5.
    if (id && *id >= 1 && *id <= last) breaks.push_back(*id);
  }
  return breaks;
}

}  // namespace

void read_page_setup(const XmlElement& element, bool fit_to_page, const XmlElement& root,
                     model::PrintSettings& print) {
  // Any other orientation, or none, leaves the value that `print` came in with.
  if (attr(element, "orientation") == "landscape") print.orientation = model::Orientation::Landscape;
  if (auto code = attr_u32(element, "paperSize")) {
    if (const char* name = paper_name(*code)) print.paper = name;
  }
  // Clamping comes before the cast: 5 becomes 10 and 500 becomes 400.
  if (auto scale = attr_u32(element, "scale")) print.scale = uint16_t(std::clamp<uint32_t>(*scale, 10, 400));
  if (!fit_to_page) fit_to_page = root_fit_to_page(root);
  if (fit_to_page) {
    auto pages = [&](std::string_view name) {
      // A missing count means 1 page, while an explicit 0 is passed on as 0.
      return uint16_t(std::min(attr_u32(element, name).value_or(1), kMaxFitPages));
    };
    print.fit_to = std::pair{pages("fitToWidth"), pages("fitToHeight")};
  }
}

void read_page_margins(const XmlElement& element, model::PrintSettings& print) {
  auto margin = [&](std::string_view name, float& field) {
    // A missing or unreadable margin keeps its current value; -1 becomes 0 and 80 becomes 50.
    if (auto value = attr_f64(element, name)) field = float(std::clamp(*value, 0.0, 50.0));
  };
  margin("left", print.margins.left);
  margin("right", print.margins.right);
  margin("top", print.margins.top);
  margin("bottom", print.margins.bottom);
  margin("header", print.margins.header);
  margin("footer", print.margins.footer);
}

void read_print_options(const XmlElement& element, model::PrintSettings& print) {
  print.gridlines = attr_bool_or(element, "gridLines", false);
  print.headings = attr_bool_or(element, "headings", false);
  print.center_h = attr_bool_or(element, "horizontalCentered", false);
  print.center_v = attr_bool_or(element, "verticalCentered", false);
}

void read_header_footer(const XmlElement& element, model::PrintSettings& print) {
  auto text = [&](std::string_view name) {
    const XmlElement* c = child(element, name);
    // The limit applies to each of the six texts separately, and an absent child clears its field.
    return c ? std::string(core::utf8_prefix(c->text, kMaxHeaderFooterChars)) : std::string();
  };
  print.header = text("oddHeader");
  print.footer = text("oddFooter");
  print.even_header = text("evenHeader");
  print.even_footer = text("evenFooter");
  print.first_header = text("firstHeader");
  print.first_footer = text("firstFooter");
  print.different_first = attr_bool_or(element, "differentFirst", false);
  print.different_odd_even = attr_bool_or(element, "differentOddEven", false);
  // These two flags are on when the attribute is absent, unlike the two above.
  print.hf_scale_with_doc = attr_bool_or(element, "scaleWithDoc", true);
  print.hf_align_with_margins = attr_bool_or(element, "alignWithMargins", true);
}

std::vector<uint32_t> collect_row_breaks(const XmlElement& element) {
  // The last row itself is an accepted position.
  return collect_breaks(element, core::kLastRow);
}

std::vector<uint32_t> collect_col_breaks(const XmlElement& element) {
  return collect_breaks(element, core::kLastCol);
}

}  // namespace xlsx

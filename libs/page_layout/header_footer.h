#pragma once

// The code language of page headers and footers ("&L", "&P", "&B", "&14",
// "&\"Arial,Bold\"", ...): parsing into three styled sections with the
// fields filled in, splitting and joining the sections, and the editors'
// readable field names ("&[Page]").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/workbook.h"

namespace page_layout {

struct HeaderFooterContext {
  std::string sheet_name;
  std::string file_name;
  std::string path;
  std::string date_text;
  std::string time_text;
  int64_t page_number = 1;
  uint64_t page_count = 1;
};

struct PrintedSection {
  std::string text;
  std::optional<float> size;
  bool bold = false;
  bool italic = false;
};

struct PrintedHeaderFooter {
  PrintedSection left, center, right;
};

struct HeaderFooterSections {
  std::string left, center, right;
};

// Parsers read at most this many bytes of their input.
inline constexpr size_t kHeaderFooterMaxLength = 10000;

PrintedHeaderFooter parse_header_footer_runs(std::string_view text, const HeaderFooterContext& context);
HeaderFooterSections parse_header_footer_sections(std::string_view text);
std::string join_header_footer_sections(const HeaderFooterSections& sections);
std::string header_footer_codes_to_tokens(std::string_view text);
std::string header_footer_tokens_to_codes(std::string_view text);

// The date ("m/d/yyyy") and time ("h:mm AM/PM") texts of this moment.
std::pair<std::string, std::string> header_footer_date_time(const model::Workbook& wb);
std::pair<std::string, std::string> header_footer_date_time_at(const model::Workbook& wb, double serial_1900);

}  // namespace page_layout

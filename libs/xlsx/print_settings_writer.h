#pragma once

// The print elements of a worksheet part: "printOptions", "pageMargins",
// "pageSetup", "headerFooter", "rowBreaks" and "colBreaks", from the sheet's
// print settings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/print_settings.h"

namespace xlsx {

// The file's paper code of a paper name (trimmed, ASCII case ignored), or
// none for a name the file format has no code for.
std::optional<uint32_t> paper_size_code(std::string_view paper);

void write_print_options(std::string& out, const model::PrintSettings& print);
void write_page_margins(std::string& out, const model::PrintSettings& print);
// `printer_settings_id`: the relationship of kept printer settings, if any;
// `kept_attributes`: attributes of a received sheet's page setup that the
// model does not hold, each with a leading space.
void write_page_setup(std::string& out, const model::PrintSettings& print,
                      std::optional<std::string_view> printer_settings_id,
                      std::string_view kept_attributes = {});
void write_header_footer(std::string& out, const model::PrintSettings& print);
// Zero breaks are dropped; nothing is written when none is left.
void write_page_breaks(std::string& out, const model::PrintSettings& print);

}  // namespace xlsx

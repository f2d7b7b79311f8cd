#pragma once

// The print-related children of a worksheet's root element: page setup,
// margins, print options, headers and footers, and manual page breaks.
// Nothing here fails: values that do not read or lie outside their range are
// clamped or ignored.

#include <cstdint>
#include <vector>

#include "model/print_settings.h"
#include "xlsx/package_names.h"

namespace package {
struct XmlElement;
}  // namespace package

namespace xlsx {

// `fit_to_page` is the flag of "sheetPr"/"pageSetUpPr"; when it is false the
// root is searched for it, since "pageSetup" may come first in the part.
void read_page_setup(const XmlElement& element, bool fit_to_page, const XmlElement& root,
                     model::PrintSettings& print);
void read_page_margins(const XmlElement& element, model::PrintSettings& print);
void read_print_options(const XmlElement& element, model::PrintSettings& print);
void read_header_footer(const XmlElement& element, model::PrintSettings& print);

// The break positions of "rowBreaks" and "colBreaks", for the caller to
// store in place of the previous list.
std::vector<uint32_t> collect_row_breaks(const XmlElement& element);
std::vector<uint32_t> collect_col_breaks(const XmlElement& element);

}  // namespace xlsx

#pragma once

// The worksheet's extension list: data bars that need the 2009 settings
// (solid fill, or settings kept from a file that was read) and sparkline
// groups. It is the last element of the worksheet.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"
#include "model/rules.h"

namespace model {
struct Sheet;
}

namespace xlsx {

// The priority each conditional format is written with: formats sorted
// stably by their stored priority get 1, 2, ... in that order.
std::vector<uint32_t> cond_format_priorities(std::span<const model::CondFormat> formats);

// Every range as "A1:B2", joined with one blank.
std::string sqref_text(std::span<const core::RangeRef> ranges);

// An ASCII letter, then ASCII letters, digits, '-' and '_'.
bool is_simple_xml_name(std::string_view name);

// One threshold of an extended data bar.
std::string write_x14_cfvo(const model::CfValueKind& value);

// The kept piece that holds one conditional format of the 2010 extension
// the model holds nothing of (capture_x14_formats).
inline constexpr std::string_view kKeptX14FormatPiece = "x14ConditionalFormatting";

// Whether the sheet's kept formats of the 2010 extension are written: they
// are while no rows or columns were inserted or deleted on the sheet, since
// their ranges and formulas would no longer name the cells they did.
bool kept_x14_formats_written(const model::Sheet& sheet);

// "<extLst>...</extLst>", or empty when the sheet needs no extension.
// `priorities` are those of cond_format_priorities for the sheet; the kept
// formats follow the model's with the priorities after theirs.
std::string write_worksheet_ext_list(const model::Sheet& sheet, std::span<const uint32_t> priorities);

inline constexpr std::string_view kXmNs = "http://schemas.microsoft.com/office/excel/2006/main";
inline constexpr std::string_view kDataBarExtListUri = "{78C0D931-6437-407d-A8EE-F0AAD7539E65}";
inline constexpr std::string_view kSparklineExtListUri = "{05C60535-1F16-4fd2-B633-F4F36F0B64E0}";

}  // namespace xlsx

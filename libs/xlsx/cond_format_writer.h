#pragma once

// The "cfRule" element of one conditional format. The worksheet writer wraps
// it in "conditionalFormatting" and writes the extension data bars refer to.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/rules.h"
#include "model/style.h"
#include "package/notices.h"
#include "xlsx/package_names.h"
#include "xlsx/part_xml.h"

namespace xlsx {

// Rules with a format intern it in `dxfs` and refer to it by position.
std::string write_conditional_formatting(const model::CondFormat& format, uint32_t priority,
                                         std::vector<model::Style>& dxfs);

// One "cfvo" element.
std::string write_cfvo(const model::CfValueKind& value);

// "<formula>...</formula>" holding the file form of `formula`.
std::string write_cf_formula(std::string_view formula);

// `text` as a formula string literal: quotes doubled, the whole quoted.
std::string quote_formula_text(std::string_view text);

// The id that ties a data-bar rule to its extension settings:
// "{00000000-0000-0000-0000-" + the priority in twelve digits + "}".
std::string data_bar_ext_id(uint32_t priority);

// Whether a data bar needs the extension (kept settings or a solid fill).
bool data_bar_needs_ext(const model::CfRule::DataBar& bar);

// The accepted time-period name `period` is written as; a name the file
// format does not know is written as "today", matching its formula.
std::string_view valid_time_period(std::string_view period);

// A notice for each value of the rule that the file format cannot hold and
// that the writer therefore replaces: a time period or an icon set name.
void cond_format_notices(const model::CondFormat& format, NoticeList& notices);

// Namespace of the 2009 spreadsheet extension elements.
// The extension of a "dataBar" rule that refers to its extended settings.
inline constexpr std::string_view kDataBarRuleExtUri = "{B025F937-C7B1-47D3-B67F-A62EFF666E3E}";

}  // namespace xlsx

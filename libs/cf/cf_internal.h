#pragma once

// Pieces shared by the conditional-format evaluation files.

#include <cstddef>
#include <string_view>

#include "cf/cf_eval.h"
#include "core/cell_ref.h"
#include "core/value.h"
#include "model/rules.h"

namespace cf::detail {

// Room for the text of any number (see core::write_number_text).
inline constexpr size_t kValueTextBuffer = core::kNumberTextMax;

// The text a rule compares: an error's display text, else the value as text
// (the first element of an array), the empty text where that fails. Numbers
// are written into `buf`; other texts point into the value or static text.
std::string_view value_text(const core::Value& value, char* buf);

// Which statistics a rule reads.
bool rule_reads_numbers(const model::CfRule& rule);
bool rule_reads_counts(const model::CfRule& rule);

// The cell a rule is tested at.
struct CellProbe {
  const model::Workbook& workbook;
  size_t sheet;
  core::CellRef cell;
  core::CellRef anchor;  // the first cell of the record's first range
  const core::Value& value;
};

// The style a style rule applies; null for colour scales, data bars and icon sets.
const model::Style* rule_style(const model::CfRule& rule);

// Whether a style rule matches the cell. `now` is the 1900-system serial the
// date periods measure from.
bool style_rule_matches(const CellProbe& probe, const model::CfRule& rule, const CfRuleStats& stats,
                        double now);

}  // namespace cf::detail

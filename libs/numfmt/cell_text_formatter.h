#pragma once

// Display texts of many stored cells of one workbook, for walks over whole
// columns: each style's compiled format is found once rather than per cell,
// and a text shown as it is comes back without a copy.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/number_locale.h"
#include "core/value.h"
#include "model/workbook.h"
#include "numfmt/format_code.h"

namespace numfmt {

class CellTextFormatter {
 public:
  explicit CellTextFormatter(const model::Workbook& wb);

  // value_display_text of the value under the style at `style_index`. The
  // view lives until the next call (or as long as the value, for a text).
  std::string_view text(const core::Value& value, uint32_t style_index);

 private:
  const model::Workbook& wb_;
  core::NumberLocale locale_;
  std::vector<SharedFormat> formats_;  // by style index, found on first use
  std::string buffer_;
};

}  // namespace numfmt

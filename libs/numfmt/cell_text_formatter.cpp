#include "numfmt/cell_text_formatter.h"

#include <cmath>

#include "model/style_table.h"
#include "numfmt/cell_display.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"

namespace numfmt {

CellTextFormatter::CellTextFormatter(const model::Workbook& wb) : wb_(wb), locale_(core::current_locale()) {}

std::string_view CellTextFormatter::text(const core::Value& value, uint32_t style_index) {
  // style_at answers for an index past the table with its first style.
  const size_t slot = style_index < wb_.styles->styles.size() ? style_index : 0;
  if (slot >= formats_.size()) formats_.resize(slot + 1);
  SharedFormat& format = formats_[slot];
  if (!format) format = compiled_format(model::style_at(*wb_.styles, style_index).num_fmt.view());
  if (value.is_text() && shows_text_as_is(*format)) return value.as_text();
  if (value.is_bool()) return value.as_bool() ? "TRUE" : "FALSE";
  // What the formatter does for a finite number under General, without the
  // formatted value around it.
  if (value.is_number() && std::isfinite(value.as_number()) && format->is_general && !format->regional_kind) {
    buffer_.clear();
    general_cell_text_into(value.as_number(), locale_, buffer_);
    return buffer_;
  }
  buffer_ = format_display_text(value, *format, wb_.date_system == core::DateSystem::D1904);
  return buffer_;
}

}  // namespace numfmt

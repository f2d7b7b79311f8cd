#include "model/style_number_format.h"

namespace model {

uint32_t style_with_number_format(StyleTable& styles, uint32_t index, const core::SharedText& code) {
  Style copy = style_at(styles, index);
  copy.num_fmt = code;
  return intern_style(styles, std::move(copy));
}

}  // namespace model

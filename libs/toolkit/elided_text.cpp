#include "toolkit/elided_text.h"

#include <algorithm>
#include <string>

#include "painter/text_job.h"
#include "toolkit/context.h"

namespace tk {

std::shared_ptr<const painter::Galley> elided_galley(Ui& ui, std::string_view text, painter::FontKey font,
                                                     PaintColor color, float room) {
  // The layout cuts its one row itself and ends it with an ellipsis: one
  // layout a frame instead of one for each prefix tried.
  painter::TextJob job = painter::text_job_simple(std::string(text), std::move(font), color, std::max(0.0f, room));
  job.wrap.row_limit = 1;
  job.wrap.break_in_words = true;
  return ui.ctx().layout(std::move(job));
}

}  // namespace tk

#include "toolkit/elided_text.h"

#include <string>

namespace tk {

std::shared_ptr<const painter::Galley> elided_galley(Ui& ui, std::string_view text, painter::FontKey font,
                                                     PaintColor color, float room) {
  auto galley = ui.painter().layout(std::string(text), font, color);
  if (galley->size().x <= room) return galley;
  // The longest fitting prefix, found by halving: long names stay cheap.
  auto boundary = [&](size_t at) {
    while (at > 0 && (uint8_t(text[at]) & 0xC0) == 0x80) --at;
    return at;
  };
  std::shared_ptr<const painter::Galley> best;
  size_t lo = 0, hi = text.size();
  while (lo < hi) {
    size_t mid = boundary(lo + (hi - lo + 1) / 2);
    if (mid <= lo) break;
    auto candidate = ui.painter().layout(std::string(text.substr(0, mid)) + "\xE2\x80\xA6", font, color);
    if (candidate->size().x <= room) {
      best = std::move(candidate);
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  if (best) return best;
  return ui.painter().layout("\xE2\x80\xA6", font, color);
}

}  // namespace tk

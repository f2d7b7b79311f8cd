#include "datatools/styled_value_table.h"

namespace datatools {

void StyledValueTable::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (!s.used) continue;
    size_t i = size_t(hash_of(s.style, s.kind, s.bits)) & mask;
    while (slots_[i].used) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

uint32_t StyledValueTable::find_or_add(uint32_t style, uint8_t kind, uint64_t bits, uint32_t fresh,
                                       bool& added) {
  // Kept at most half full, so a probe ends soon.
  if ((count_ + 1) * 2 > slots_.size()) grow();
  const size_t mask = slots_.size() - 1;
  size_t i = size_t(hash_of(style, kind, bits)) & mask;
  for (; slots_[i].used; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.bits == bits && s.style == style && s.kind == kind) {
      added = false;
      return s.value;
    }
  }
  slots_[i] = Slot{bits, style, fresh, kind, true};
  ++count_;
  added = true;
  return fresh;
}

}  // namespace datatools

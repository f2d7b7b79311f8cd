#include "datatools/styled_text_table.h"

namespace datatools {

bool StyledTextTable::holds(const Slot& s, uint64_t hash, uint32_t style, std::string_view text,
                            const char (&padded)[kShort]) const {
  if (s.hash != hash || s.style != style) return false;
  // Both zero-padded to the full width: a fixed-size compare the compiler inlines.
  if (s.size != kLong) return s.size == text.size() && std::memcmp(s.chars, padded, kShort) == 0;
  uint32_t index;
  std::memcpy(&index, s.chars, sizeof index);
  return long_texts_[index] == text;
}

void StyledTextTable::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (!s.used) continue;
    size_t i = size_t(s.hash) & mask;
    while (slots_[i].used) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

uint32_t StyledTextTable::find_or_add(uint32_t style, std::string_view text, uint32_t fresh, bool& added) {
  // Kept at most three quarters full, so a probe ends soon.
  if ((count_ + 1) * 4 > slots_.size() * 3) grow();
  const uint64_t hash = hash_of(style, text);
  char padded[kShort] = {};
  if (!text.empty() && text.size() <= kShort) std::memcpy(padded, text.data(), text.size());
  const size_t mask = slots_.size() - 1;
  size_t i = size_t(hash) & mask;
  for (; slots_[i].used; i = (i + 1) & mask)
    if (holds(slots_[i], hash, style, text, padded)) {
      added = false;
      return slots_[i].value;
    }
  Slot& s = slots_[i];
  s.used = true;
  s.hash = hash;
  s.style = style;
  s.value = fresh;
  if (text.size() <= kShort) {
    s.size = uint8_t(text.size());
    std::memcpy(s.chars, padded, kShort);
  } else {
    s.size = kLong;
    const uint32_t index = uint32_t(long_texts_.size());
    long_texts_.push_back(text);
    std::memcpy(s.chars, &index, sizeof index);
  }
  ++count_;
  added = true;
  return fresh;
}

}  // namespace datatools

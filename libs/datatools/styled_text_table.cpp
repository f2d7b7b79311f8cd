#include "datatools/styled_text_table.h"

#include <functional>

namespace datatools {

bool StyledTextTable::holds(const Slot& s, uint64_t hash, uint32_t style, std::string_view text) const {
  if (s.hash != hash || s.style != style) return false;
  if (s.size != kLong) return s.size == text.size() && (text.empty() || std::memcmp(s.chars, text.data(), text.size()) == 0);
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
  const uint64_t hash = std::hash<std::string_view>()(text) ^ (uint64_t(style) * 0x9E3779B97F4A7C15ull);
  const size_t mask = slots_.size() - 1;
  size_t i = size_t(hash) & mask;
  for (; slots_[i].used; i = (i + 1) & mask)
    if (holds(slots_[i], hash, style, text)) {
      added = false;
      return slots_[i].value;
    }
  Slot& s = slots_[i];
  s.used = true;
  s.hash = hash;
  s.style = style;
  s.value = fresh;
  if (text.size() <= sizeof s.chars) {
    s.size = uint8_t(text.size());
    if (!text.empty()) std::memcpy(s.chars, text.data(), text.size());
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

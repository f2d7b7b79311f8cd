/*
 * Growing the table and filling a free slot, the two steps that only a new pair needs. find_or_add
 * in the header calls grow before it probes, so the slot reference it hands to add stays valid.
 */
#include "datatools/styled_value_table.h"

namespace datatools {

void StyledValueTable::grow() {
  std::vector<Slot> old = std::move(slots_);
  // Doubling from 64 keeps the size a power of two, which the mask needs.
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.size == kFree) continue;
    // A long text's slot keeps its hash in the first word.
    const uint64_t hash = s.size == kLong ? s.words[0] : short_hash(s.style, s.size, s.words[0], s.words[1]);
    size_t i = size_t(hash) & mask;
    while (slots_[i].size != kFree) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

uint32_t StyledValueTable::add(Slot& s, const Probe& probe, uint32_t style, std::string_view text,
                               uint32_t fresh) {
  s.style = style;
  s.value = fresh;
  s.size = probe.size;
  if (probe.size != kLong) {
    s.words[0] = probe.words[0];
    s.words[1] = probe.words[1];
  } else {
    s.words[0] = probe.hash;
    s.words[1] = long_texts_.size();
    long_texts_.push_back(text);
  }
  ++count_;
  return fresh;
}

}  // namespace datatools

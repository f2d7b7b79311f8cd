#include "model/style_table.h"

#include <bit>

namespace model {

void StyleIndex::clear() {
  slots_.clear();
  count_ = 0;
}

void StyleIndex::reserve(size_t count) {
  size_t wanted = std::bit_ceil(count * 2 < 8 ? size_t(8) : count * 2);
  if (wanted > slots_.size()) grow(wanted);
}

void StyleIndex::grow(size_t min_slots) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(min_slots, Slot{});
  size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.pos == kNone) continue;
    size_t i = s.hash & mask;
    while (slots_[i].pos != kNone) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

uint32_t StyleIndex::find(const std::vector<Style>& styles, const Style& style, uint64_t hash) const {
  if (slots_.empty()) return kNone;
  size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.pos == kNone) return kNone;
    if (s.hash == hash && style_eq(styles[s.pos], style)) return s.pos;
  }
}

void StyleIndex::assign(const std::vector<Style>& styles, uint32_t pos, uint64_t hash) {
  if ((count_ + 1) * 2 > slots_.size()) grow(slots_.empty() ? 8 : slots_.size() * 2);
  size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  for (;; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (s.pos == kNone) break;
    if (s.hash == hash && style_eq(styles[s.pos], styles[pos])) {
      s.pos = pos;
      return;
    }
  }
  slots_[i] = Slot{hash, pos};
  ++count_;
}

StyleTable style_table_new(Style default_style) {
  StyleTable table;
  table.styles.push_back(std::move(default_style));
  table.index.assign(table.styles, 0, style_hash(table.styles[0]));
  return table;
}

StyleTable style_table_default() { return style_table_new(style_default()); }

namespace {

template <typename S>
uint32_t intern(StyleTable& table, S&& style) {
  if (table.index.empty() && !table.styles.empty()) style_table_reindex(table);
  uint64_t hash = style_hash(style);
  uint32_t found = table.index.find(table.styles, style, hash);
  if (found != StyleIndex::kNone) return found;
  uint32_t pos = uint32_t(table.styles.size());
  table.styles.push_back(std::forward<S>(style));
  table.index.assign(table.styles, pos, hash);
  return pos;
}

}  // namespace

uint32_t intern_style(StyleTable& table, const Style& style) { return intern(table, style); }
uint32_t intern_style(StyleTable& table, Style&& style) { return intern(table, std::move(style)); }

const Style& style_at(const StyleTable& table, uint32_t pos) {
  if (table.styles.empty()) {
    static const Style builtin = style_default();  // thread-safe one-time init
    return builtin;
  }
  return pos < table.styles.size() ? table.styles[pos] : table.styles[0];
}

void style_table_reindex(StyleTable& table) {
  StyleIndex fresh;
  fresh.reserve(table.styles.size());
  for (size_t pos = 0; pos < table.styles.size(); ++pos)
    fresh.assign(table.styles, uint32_t(pos), style_hash(table.styles[pos]));
  table.index = std::move(fresh);
}

}  // namespace model

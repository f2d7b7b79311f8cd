/*
 * Holds the tab strip's decisions that need no drawing: colours, drop targets, parsing of list
 * keys and whether a rename still applies. It also folds tab data into hashes that a caller
 * compares between frames to notice a change. The functions keep no state, so results depend on
 * the arguments alone.
 */
#include "ui/tabs/sheet_tab_list.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "model/color.h"

namespace ui {

std::optional<uint32_t> tab_display_color(const model::Theme& theme,
                                          const std::optional<model::Color>& color) {
  if (!color || color->is_auto()) return std::nullopt;
  if (color->is_rgb()) return color->rgb & 0xFFFFFFu;
  uint32_t base = color->theme < theme.colors.size() ? theme.colors[color->theme] : 0x000000;
  return model::apply_tint(model::Rgb::from_packed(base), color->tint / 1000.0).packed();
}

// For example, sheet 3 with its centre at 250 and width 100, dropped at 420, is 1.7 widths away,
// rounds to 2 and gives 5. The result is not capped at the number of sheets.
std::optional<size_t> tab_drop_target(size_t sheet, float pointer_x, float centre_x, float width) {
  // Written as a negation so that a NaN width is refused too.
  if (!(width > 0)) return std::nullopt;
  double q = std::round(double(pointer_x - centre_x) / width);  // halves away from zero
  if (std::isnan(q)) return std::nullopt;
  // As a double this rounds up to 2^63, so the >= test catches values the cast could not hold. The
  // lower bound is -max, which keeps -k from overflowing.
  constexpr double kMax = double(std::numeric_limits<int64_t>::max());
  int64_t k = q >= kMax    ? std::numeric_limits<int64_t>::max()
              : q <= -kMax ? -std::numeric_limits<int64_t>::max()
                           : int64_t(q);
  if (k == 0) return std::nullopt;
  if (k < 0) return uint64_t(-k) >= sheet ? 0 : sheet - size_t(-k);
  return size_t(k) > std::numeric_limits<size_t>::max() - sheet ? std::numeric_limits<size_t>::max()
                                                                : sheet + size_t(k);
}

std::optional<size_t> navigator_key_sheet(std::string_view key) {
  if (!key.empty() && key.front() == '+') key.remove_prefix(1);
  if (key.empty()) return std::nullopt;
  size_t value = 0;
  auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
  // Rejects overflow and trailing characters, so "3x" is no key.
  if (ec != std::errc() || end != key.data() + key.size()) return std::nullopt;
  return value;
}

std::optional<size_t> rename_to_commit(const model::Workbook& wb, const TabRename& rename,
                                       std::string_view text, bool escaped) {
  if (escaped) return std::nullopt;
  // The bounds test comes first, as sheets may have been deleted since the rename began.
  if (rename.sheet >= wb.sheets.size() || wb.sheets[rename.sheet]->name != rename.original)
    return std::nullopt;
  if (text == rename.original) return std::nullopt;
  return rename.sheet;
}

namespace {
uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0xFF51AFD7ED558CCDull;
}
}  // namespace

uint64_t tab_list_signature(const std::vector<SheetTab>& tabs) {
  uint64_t h = 0;
  for (const SheetTab& tab : tabs) {
    h = mix(h, tab.sheet);
    h = mix(h, std::hash<std::string>{}(tab.name));
    // Bit 32 marks a colour as present, which tells black (0) from no colour.
    h = mix(h, tab.color ? (uint64_t(1) << 32) | *tab.color : 0);
    h = mix(h, tab.active);
  }
  return h;
}

uint64_t tab_reveal_signature(uint64_t document_id, size_t active_sheet, float area_width,
                              uint64_t tabs_signature) {
  uint64_t h = mix(0, document_id);
  h = mix(h, active_sheet);
  h = mix(h, std::bit_cast<uint32_t>(area_width));
  return mix(h, tabs_signature);
}

uint64_t tab_reveal_signature(uint64_t document_id, size_t active_sheet, float area_width,
                              const std::vector<SheetTab>& tabs) {
  return tab_reveal_signature(document_id, active_sheet, area_width, tab_list_signature(tabs));
}

}  // namespace ui

#include "ui/tabs/sheet_tab_layout.h"

#include <algorithm>

#include "model/workbook.h"
#include "ui/sheet_changes.h"

namespace ui {

float SheetTabLayout::measured(const SheetTab& tab, const MeasureText& measure) {
  auto& widths = measured_[tab.active ? 1 : 0];
  auto [it, fresh] = widths.try_emplace(tab.name, 0.0f);
  if (fresh) it->second = measure(tab.name, tab.active);
  return it->second;
}

void SheetTabLayout::update(const std::shared_ptr<const model::Workbook>& workbook, const void* fonts,
                            float pixels_per_point, const MeasureText& measure) {
  const bool same_fonts = fonts == fonts_ && pixels_per_point == pixels_per_point_;
  if (workbook == workbook_ && same_fonts) return;
  const void* theme = workbook ? static_cast<const void*>(workbook->theme.get()) : nullptr;
  if (!same_fonts || theme != theme_) {
    // Every width or colour may differ: nothing is kept.
    measured_[0].clear();
    measured_[1].clear();
    tabs_.clear();
    text_widths_.clear();
    workbook_.reset();
    active_tab_ = SIZE_MAX;
    fonts_ = fonts;
    pixels_per_point_ = pixels_per_point;
    theme_ = theme;
  }
  // Only the run of sheets that changed is read.
  const ChangedSheets run = changed_sheets(workbook_.get(), workbook.get());
  const size_t head = run.head, old_end = run.before_end, new_end = run.after_end;

  // The tabs of those runs, by their sheets' old indexes.
  auto first_tab_from = [&](size_t sheet) {
    return static_cast<size_t>(
        std::lower_bound(tabs_.begin(), tabs_.end(), sheet,
                         [](const SheetTab& tab, size_t index) { return tab.sheet < index; }) -
        tabs_.begin());
  };
  const size_t tab_head = first_tab_from(head), tab_tail = first_tab_from(old_end);
  const size_t old_tab_count = tabs_.size();
  const size_t active = workbook ? workbook->active_sheet : 0;
  std::vector<SheetTab> middle;
  for (size_t i = head; i < new_end; ++i) {
    const model::Sheet& sheet = *workbook->sheets[i];
    if (sheet.visibility != model::Visibility::Visible) continue;
    middle.push_back({sheet.name, i, tab_display_color(*workbook->theme, sheet.tab_color), i == active});
  }
  // Most changes (a cell edited) leave every tab as it looked.
  bool changed = tab_tail - tab_head != middle.size() || old_end != new_end;
  for (size_t k = 0; !changed && k < middle.size(); ++k) {
    const SheetTab& before = tabs_[tab_head + k];
    changed = before.name != middle[k].name || before.color != middle[k].color;
  }
  std::vector<float> middle_widths(middle.size());
  for (size_t k = 0; k < middle.size(); ++k) middle_widths[k] = measured(middle[k], measure);
  tabs_.erase(tabs_.begin() + tab_head, tabs_.begin() + tab_tail);
  tabs_.insert(tabs_.begin() + tab_head, std::make_move_iterator(middle.begin()),
               std::make_move_iterator(middle.end()));
  text_widths_.erase(text_widths_.begin() + tab_head, text_widths_.begin() + tab_tail);
  text_widths_.insert(text_widths_.begin() + tab_head, middle_widths.begin(), middle_widths.end());
  // The sheets after an inserted or deleted run change their indexes.
  const size_t moved_from = tab_head + middle.size();
  if (new_end != old_end)
    for (size_t t = moved_from; t < tabs_.size(); ++t) tabs_[t].sheet = tabs_[t].sheet - old_end + new_end;

  // The active mark moves between two tabs at most: the one that had it
  // (where it is now) and the active sheet's.
  size_t first_moved = tab_head;
  auto mark = [&](size_t t) {
    if (t >= tabs_.size() || (t >= tab_head && t < moved_from)) return;
    SheetTab& tab = tabs_[t];
    if (tab.active == (tab.sheet == active)) return;
    tab.active = !tab.active;
    text_widths_[t] = measured(tab, measure);
    first_moved = std::min(first_moved, t);
    changed = true;
  };
  if (active_tab_ < tab_head)
    mark(active_tab_);
  else if (active_tab_ >= tab_tail && active_tab_ < old_tab_count)
    mark(active_tab_ - tab_tail + moved_from);
  const size_t now_active = first_tab_from(active);
  mark(now_active);
  active_tab_ = now_active < tabs_.size() && tabs_[now_active].sheet == active ? now_active : SIZE_MAX;
  // Where the tabs end, from the first tab that moved.
  edges_.resize(tabs_.size() + 1);
  edges_[0] = 0;
  for (size_t t = std::min(first_moved, tabs_.size()); t < tabs_.size(); ++t)
    edges_[t + 1] = edges_[t] + sheet_tab_width(text_widths_[t]);
  if (changed) ++signature_;
  workbook_ = workbook;
  // Names of sheets long gone are forgotten now and then.
  for (auto& widths : measured_)
    if (widths.size() > 2 * tabs_.size() + 1024) widths.clear();
}

size_t SheetTabLayout::first_ending_after(float x) const {
  // edges_[i + 1] is where tab i ends.
  auto it = std::upper_bound(edges_.begin() + 1, edges_.end(), x);
  return static_cast<size_t>(it - (edges_.begin() + 1));
}

}  // namespace ui

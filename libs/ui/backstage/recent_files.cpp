/*
 * Lists the recent workbooks as clickable rows, each with the age of its last change. The file
 * times are gathered on a worker thread, so that a slow disk doesn't hold up drawing. Each draw of
 * a non-empty list calls start_recent_scan, which starts a worker only when the list differs from
 * the one last scanned and no other scan is running. The worker and the page share a map of times
 * guarded by a mutex, and the page draws from its own copy of it.
 */
#include "ui/backstage/recent_files.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <thread>

#include "desktop/ui_state.h"
#include "engine/document.h"
#include "platform/log.h"
#include "ui/backstage/backstage_nav.h"
#include "ui/documents.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/workers.h"

namespace ui {
namespace {

// One wording for ages under `below` seconds; `unit` is the number of seconds that count as one in
// its text.
struct AgeStep {
  double below;
  std::string_view key;
  double unit;  // 0: the text has no count
};

// The first step whose bound exceeds the age is used, so the bounds must rise, and the infinite
// last one takes whatever is left. From days on, the bounds make the counts start at 2: 172800 /
// 86400 is 2 days and 5270400 / 2630016 is just over 2 months, so those texts need no singular.
constexpr AgeStep kAgeSteps[] = {
    {60, "Just now", 0},
    {3600, "{n} min ago", 60},
    {86400, "{n} h ago", 3600},
    {172800, "Yesterday", 0},
    {1209600, "{n} days ago", 86400},
    {5270400, "{n} weeks ago", 604800},
    {63158400, "{n} months ago", 2630016},
    {INFINITY, "{n} years ago", 31557600},
};

painter::FontKey recent_font(float size) { return {size, painter::FontFamily::named("ui")}; }

double seconds_since_epoch() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The last component of a path, or the whole path when it has none; and
// its parent folder, or nothing.
std::pair<std::string, std::string> title_and_folder(const std::string& path) {
  std::filesystem::path p(path);
  std::string title = p.filename().string();
  // A path that ends in a separator has an empty file name, which would leave the row without a
  // title.
  if (title.empty()) title = path;
  return {title, p.has_parent_path() ? p.parent_path().string() : std::string()};
}

void clipped_text(tk::Painter& painter, painter::Vec2 pos, float right, std::string text, float size,
                  PaintColor colour) {
  if (right <= pos.x) return;
  const painter::Rect clip = painter.clip_rect();
  // Only the left and right limits are narrowed, and never beyond the clip in force, so a row
  // scrolled partly out of view stays cut where it was.
  tk::Painter clipped = painter.with_clip_rect(
      painter::Rect{{std::max(pos.x, clip.min.x), clip.min.y}, {std::min(right, clip.max.x), clip.max.y}});
  clipped.text(pos, tk::Align2::left_center(), std::move(text), recent_font(size), colour);
}

}  // namespace

std::string relative_time_text(desktop::Language language, double age) {
  // A file time ahead of the clock gives a negative age; it reads as "Just now", as does an age
  // that is not finite.
  if (!std::isfinite(age) || age < 0) age = 0;
  for (const AgeStep& step : kAgeSteps) {
    if (!(age < step.below)) continue;
    std::string text(tr(language, step.key));
    if (step.unit > 0) {
      size_t at = text.find("{n}");
      // The cast drops the fraction, so 3599 seconds are 59 minutes. A translation without the
      // placeholder is shown as it stands.
      if (at != std::string::npos) text.replace(at, 3, std::to_string(uint64_t(age / step.unit)));
    }
    return text;
  }
  return {};
}

// One flag for the whole process, so scans started from different `Backstage` objects can't
// overlap.
std::atomic<bool>& recent_scan_running() {
  static std::atomic<bool> running{false};
  return running;
}

bool start_recent_scan(Backstage& backstage, const std::vector<std::string>& paths) {
  if (paths == backstage.recent_scan) return false;
  bool expected = false;
  // Tests and claims the flag in one step. When another scan holds it, the new list is not
  // recorded, so a later draw finds it still different and tries again.
  if (!recent_scan_running().compare_exchange_strong(expected, true)) return false;
  backstage.recent_scan = paths;
  try {
    // The thread is detached and may outlive this call, so it captures copies and no reference to
    // `backstage`. The flag is handed to the worker because nothing here clears it after a
    // successful start.
    std::thread([paths, times = backstage.recent_times] {
      platform::set_current_thread_name("tessary-recent-files");
      recent_files_worker(paths, *times, {}, recent_scan_running());
    }).detach();
  } catch (const std::system_error&) {
    // No worker exists to release the flag, and left set it would block every later scan.
    recent_scan_running() = false;
    return false;
  }
  return true;
}

void recent_files_page(const FileScreenView& screen, tk::Ui& ui, Backstage& backstage, bool& close,
                       size_t row_limit) {
  const std::vector<std::string>& recent = screen.settings.recent;
  const Language lang = screen.settings.language;
  if (recent.empty()) {
    backstage_label(ui, tr(lang, "No recent workbooks yet."));
    return;
  }
  start_recent_scan(backstage, recent);
  // The worker cannot wake the window: look again shortly while it runs.
  if (recent_scan_running()) ui.ctx().request_repaint_after(0.1);
  std::map<std::string, std::optional<double>> times;
  {
    // The lock is held only for the copy, so the worker doesn't wait while the rows are drawn.
    std::lock_guard lock(backstage.recent_times->mutex);
    times = backstage.recent_times->times;
  }

  const Palette palette = ui_palette(ui.ctx());
  const float width = std::max(0.f, std::min(ui.available_size().x, 760.f));
  const bool modified_column = width >= kRecentModifiedMinWidth;
  if (modified_column) {
    painter::Rect header = ui.allocate_space({width, 20});
    ui.painter().text({header.max.x - 150, (header.min.y + header.max.y) / 2}, tk::Align2::left_center(),
                      std::string(tr(lang, "Modified")), recent_font(11.5f), palette.text_muted);
  }
  const double now = seconds_since_epoch();
  const size_t rows = std::min(row_limit, recent.size());
  for (size_t i = 0; i < rows; ++i) {
    const std::string& path = recent[i];
    auto [title, folder] = title_and_folder(path);
    tk::Response row = ui.allocate_response({width, 44}, tk::Sense::click_only());
    const painter::Rect r = row.rect;
    tk::Painter& p = ui.painter();
    if (row.hovered) p.rect_filled(r, painter::CornerRadii::same(4), palette.hover_bg);
    const float mid = (r.min.y + r.max.y) / 2;
    paint_theme_icon(p, painter::Rect::from_min_size({r.min.x + 10, mid - 10}, {20, 20}), Icon::WorkbookFile,
                     palette.text);
    // The same 150 px as in the header above; the two must change together or the times no longer
    // line up with their heading.
    const float column_x = r.max.x - 150;
    const float text_right = modified_column ? column_x - 14 : r.max.x;
    clipped_text(p, {r.min.x + 42, mid - 8}, text_right, title, 13.5f, palette.text);
    clipped_text(p, {r.min.x + 42, mid + 9}, text_right, folder, 11.5f, palette.text_muted);
    if (modified_column) {
      auto found = times.find(path);
      if (found != times.end()) {
        // Two kinds of missing time: a path not in the map has no result yet and its column stays
        // blank, while an entry without a value is shown as not available.
        if (!found->second)
          p.text({column_x, mid}, tk::Align2::left_center(), std::string(tr(lang, "Not available")),
                 recent_font(12), palette.text_disabled);
        else
          p.text({column_x, mid}, tk::Align2::left_center(), relative_time_text(lang, now - *found->second),
                 recent_font(12), palette.text_muted);
      }
    }
    row.on_hover_text(path);
    if (row.clicked) {
      const std::string chosen = path;  // opening rewrites the recent list
      screen.commands.open_file(chosen);
      const engine::Document* doc = engine::active_document_or_null(screen.engine);
      // The screen closes only if the chosen file is now the active document, so after a failed
      // open the list stays up.
      if (doc && doc->path && doc->path->string() == chosen) close = true;
      // `path` and `recent` refer to the list that opening rewrites, so the loop must not go on to
      // another row.
      break;
    }
  }
}

}  // namespace ui

/*
 * Turns wheel and pinch notches into a target zoom level, then moves the sheet's zoom towards it
 * frame by frame. zoom_gesture_step picks the target and zoom_approach_step applies it through the
 * "view.zoom" command, sharing a WheelZoomState. Its base_zoom is the sheet zoom the target
 * belongs to: when the sheet's zoom differs, the target is dropped.
 */
#include "ui/grid/zoom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "ui/command_port.h"
#include "ui/grid/gestures.h"

namespace ui::grid {
namespace {

constexpr std::array<uint16_t, 22> kZoomLevels = {10, 12, 15,  18,  21,  25,  30,  35,  42,  50,  60,
                                                  70, 85, 100, 120, 140, 170, 200, 240, 280, 340, 400};

}  // namespace

// A step must change the zoom by at least 5 %, so that a zoom between two levels does not
// creep to the next one; 100 % is never stepped over.
uint16_t zoom_step(uint16_t percent, bool up) {
  const uint32_t z = std::clamp<uint32_t>(percent, kZoomLevels.front(), kZoomLevels.back());
  // Whole-number arithmetic: up from 83, level 85 fails as 8500 < 8715, and 100 is taken.
  auto far_enough = [&](uint32_t s) { return s == 100 || (up ? s * 100 >= z * 105 : z * 100 >= s * 105); };
  std::optional<uint16_t> last;
  if (up) {
    for (uint16_t level : kZoomLevels) {
      if (level <= z) continue;
      if (far_enough(level)) return level;
      last = level;
    }
  } else {
    for (auto it = kZoomLevels.rbegin(); it != kZoomLevels.rend(); ++it) {
      if (*it >= z) continue;
      if (far_enough(*it)) return *it;
      last = *it;
    }
  }
  // Near the list's end no level may be far enough: up from 390, 400 is still returned. At 400
  // itself nothing lies beyond, and the zoom stays.
  return last.value_or(uint16_t(z));
}

void zoom_gesture_step(std::optional<WheelZoomState>& state, float n, double t, uint64_t document,
                       size_t sheet, uint16_t zoom) {
  WheelZoomState s;
  if (state && state->document == document && state->sheet == sheet) {
    s = *state;
  } else {
    s.document = document;
    s.sheet = sheet;
    s.last_event_time = t;
  }
  const bool same_gesture = t - s.last_event_time <= 0.75;
  if (!same_gesture) s.undo_run.reset();
  float a = same_gesture ? s.notches : 0;
  // A non-finite notch count is ignored, and the clamp bounds the loops below.
  if (std::isfinite(n)) a = std::clamp(a + n, -32.0f, 32.0f);
  // Starting from the pending target lets quick notches add up while the sheet's zoom is still on
  // its way.
  uint16_t start = s.target && s.base_zoom == zoom ? *s.target : zoom;
  if (!(s.target && s.base_zoom == zoom)) s.target.reset();
  uint16_t level = start;
  // A step fires at 0.6 but costs a whole notch, leaving -0.4: too little to step back, and a full
  // notch short of the next step.
  while (a >= 0.6f) {
    level = zoom_step(level, true);
    a -= 1;
  }
  while (a <= -0.6f) {
    level = zoom_step(level, false);
    a += 1;
  }
  if (level != start) {
    s.target = level;
    s.base_zoom = zoom;
  }
  s.last_event_time = t;
  s.notches = a;
  state = s;
}

std::optional<uint16_t> zoom_approach_value(const WheelZoomState& s, uint16_t zoom, bool animate,
                                            double frame_time) {
  if (!s.target || s.base_zoom != zoom) return std::nullopt;
  const uint16_t target = *s.target;
  if (!animate) return target;
  double d = std::min(frame_time, 0.1);
  double b = double(1.0f - 0.9f);
  // p is the share of the way covered, on a ratio scale. From 100 to 200 in 0.05 s it is about
  // 0.68, giving 161.
  double p = std::clamp(1 - std::pow(b, d / 0.1), 0.0, 1.0);
  double c = std::max<double>(zoom, 1), g = std::max<double>(target, 1);
  double n = std::round(c * std::pow(g / c, p));
  uint16_t next;
  if (std::isfinite(n)) {
    n = std::clamp(n, double(std::min(target, zoom)), double(std::max(target, zoom)));
    next = uint16_t(std::clamp(n, 0.0, 65535.0));
  } else {
    next = target;
  }
  // Rounding can swallow a short frame's progress; moving by at least 1 ensures the target is
  // reached.
  if (next == zoom && zoom != target) next = target > zoom ? zoom + 1 : zoom - 1;
  return next;
}

void zoom_approach_step(GridState& gs, GridHost& host, tk::Context& ctx, bool animate) {
  if (!gs.wheel_zoom) return;
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  if (!doc || doc->workbook->active_sheet >= doc->workbook->sheets.size()) return;
  WheelZoomState& s = *gs.wheel_zoom;
  const size_t sheet_index = doc->workbook->active_sheet;
  if (s.document != doc->id || s.sheet != sheet_index) {
    if (s.target) {
      WheelZoomState fresh;
      fresh.document = doc->id;
      fresh.sheet = sheet_index;
      fresh.last_event_time = ctx.input().time();
      fresh.base_zoom = s.base_zoom;
      s = fresh;
    }
    return;
  }
  const uint16_t zoom = doc->workbook->sheets[sheet_index]->zoom;
  if (!s.target) return;
  std::optional<uint16_t> next = zoom_approach_value(s, zoom, animate, ctx.input().dt());
  if (!next) {
    s.target.reset();
    return;
  }
  // Taken before the gesture's first command and kept for its later frames, until a new gesture
  // resets it.
  if (!s.undo_run) s.undo_run = engine::live_undo_run(*doc);
  (void)port_run(host.engine, "view.zoom", {{"percent", *next}});
  fold_live_undo(host, *s.undo_run);
  ctx.request_repaint();
  if (*next == *s.target) s.target.reset();
  // Without this the next frame would see a zoom other than the base and drop the target.
  s.base_zoom = *next;
}

}  // namespace ui::grid

#include "model/ink_stroke.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace model {

void append_ink_coordinate(std::string& out, double value) {
  const double tenths = value * 10.0;
  // Below 2^30 the product's rounding error stays far under 1e-6, so a
  // fraction not that close to one half rounds the same way as the exact
  // decimal would; near a tie, and for huge or non-finite values, the exact
  // conversion decides.
  if (std::fabs(tenths) < 1073741824.0 && std::fabs(std::fabs(tenths - std::trunc(tenths)) - 0.5) > 1e-6) {
    const long long rounded = std::llround(tenths);
    unsigned long long digits = rounded < 0 ? 0ull - static_cast<unsigned long long>(rounded) : rounded;
    char buffer[24];
    char* p = buffer + sizeof buffer;
    *--p = char('0' + digits % 10);
    digits /= 10;
    *--p = '.';
    do {
      *--p = char('0' + digits % 10);
      digits /= 10;
    } while (digits != 0);
    if (rounded < 0 || (rounded == 0 && std::signbit(value))) *--p = '-';
    out.append(p, buffer + sizeof buffer);
    return;
  }
  char buffer[400];  // enough for any double in fixed notation
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
  out.append(buffer, written.ptr);
}
namespace {

bool read_ink_coordinate(std::string_view t, float& out) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  if (t.empty()) return false;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc() && end == t.data() + t.size() && std::isfinite(out);
}

}  // namespace

std::vector<ShapePoint> ink_stroke_points(std::string_view text) {
  std::vector<ShapePoint> points;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view pair = text.substr(start, end - start);
    const size_t comma = pair.find(',');
    ShapePoint p;
    if (comma != std::string_view::npos && read_ink_coordinate(pair.substr(0, comma), p.x) &&
        read_ink_coordinate(pair.substr(comma + 1), p.y))
      points.push_back(p);
    start = end + 1;
  }
  return points;
}

bool stroke_closes_near_start(std::span<const ShapePoint>& remaining, ShapePoint p, float width,
                              float height) {
  const float threshold = 0.15f * std::max(std::min(width, height), 8.0f);
  while (!remaining.empty()) {
    const ShapePoint q = remaining.front();
    remaining = remaining.subspan(1);
    if (std::hypot(q.x - p.x, q.y - p.y) < threshold) return true;
  }
  return false;
}

}  // namespace model

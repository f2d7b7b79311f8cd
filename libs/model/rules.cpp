/*
 * Derives an icon set's size from its name and spaces default percent thresholds evenly over it.
 */
#include "model/rules.h"

#include <cmath>

namespace model {

uint32_t icon_set_size(std::string_view set_name) {
  if (set_name.empty()) return 3;
  char first = set_name.front();
  if (first == '4') return 4;
  if (first >= '5' && first <= '9') return 5;
  return 3;
}

std::vector<CfValueKind> icon_set_default_thresholds(std::string_view set_name) {
  uint32_t n = icon_set_size(set_name);
  std::vector<CfValueKind> out;
  out.reserve(n);
  // Thresholds are rounded to whole percents: three icons give 0, 33 and 67.
  for (uint32_t i = 0; i < n; ++i)
    out.emplace_back().form.emplace<CfValueKind::Percent>(CfValueKind::Percent{std::round(100.0 * i / n)});
  return out;
}

}  // namespace model

#include "model/drawing_stack.h"

#include <array>
#include <limits>

#include "model/chart.h"
#include "model/drawing.h"
#include "model/sheet.h"

namespace model {

std::vector<DrawingRef> drawing_stack(const Sheet& sheet) {
  const std::vector<Chart>& charts = sheet.charts.get();
  const std::vector<Image>& images = sheet.images.get();
  const std::vector<Shape>& shapes = sheet.shapes.get();
  // Indexed like DrawingKind: charts, pictures, shapes.
  std::array<size_t, 3> next = {0, 0, 0};
  const std::array<size_t, 3> sizes = {charts.size(), images.size(), shapes.size()};
  auto head_id = [&](size_t kind) -> uint64_t {
    if (next[kind] >= sizes[kind]) return std::numeric_limits<uint64_t>::max();
    switch (kind) {
      case 0:
        return charts[next[kind]].id;
      case 1:
        return images[next[kind]].id;
      default:
        return shapes[next[kind]].id;
    }
  };
  const size_t total = sizes[0] + sizes[1] + sizes[2];
  std::vector<DrawingRef> stack;
  stack.reserve(total);
  // Equal ids, which only records built by hand share, keep the order a
  // drawing part has always been written in: pictures, charts, shapes.
  constexpr std::array<size_t, 3> tie_order = {1, 0, 2};
  while (stack.size() < total) {
    size_t pick = tie_order[0];
    for (size_t kind : tie_order)
      if (head_id(kind) < head_id(pick)) pick = kind;
    stack.push_back({DrawingKind(pick), next[pick]++});
  }
  return stack;
}

}  // namespace model

#pragma once

// The order in which a sheet's charts, pictures and shapes lie over each
// other. Each kind keeps its own list order (the arrangement commands move
// objects within their list); across kinds an object added later, which the
// workbook gives a larger id, lies above one added earlier. Painting, hit
// testing, printing and writing a drawing all follow this one order.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace model {

struct Sheet;

enum class DrawingKind : uint8_t { Chart, Image, Shape };

struct DrawingRef {
  DrawingKind kind;
  size_t index;  // into the sheet's list of that kind
  friend bool operator==(const DrawingRef&, const DrawingRef&) = default;
};

// From the bottom to the top: the three lists merged by taking, each time,
// the first remaining entry with the smallest id.
std::vector<DrawingRef> drawing_stack(const Sheet& sheet);

}  // namespace model

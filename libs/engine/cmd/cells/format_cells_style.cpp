#include "engine/cmd/cells/format_cells_style.h"

#include <nlohmann/json.hpp>

#include "engine/style_json.h"

namespace engine {

void apply_style_patch(model::Style& s, const nlohmann::json& patch) {
  auto patched = style_with_patch(s, patch);
  if (patched) s = std::move(*patched);
}

}  // namespace engine

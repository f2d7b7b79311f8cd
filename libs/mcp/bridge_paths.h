#pragma once

// A bridge to a window runs in the agent's folder, the window in its own: a
// relative path an agent gives means a file beside the agent, and is made
// absolute before the window sees it.

#include <filesystem>

#include <nlohmann/json.hpp>

namespace mcp {

// `params` with its "path", and the "path" of the command parameters it
// carries ("params"), made absolute against `folder` when relative.
nlohmann::json with_absolute_paths(nlohmann::json params, const std::filesystem::path& folder);

}  // namespace mcp

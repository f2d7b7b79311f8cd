#pragma once

// Running the window, and once more on the other GL driver when the first
// could not even make its drawing surface.

#include <functional>
#include <optional>

#include "desktop/graphics_backend.h"
#include "window/window.h"

namespace tessary {

using WindowRun = std::function<std::optional<window::RunError>()>;

// `app_created` tells whether the create step took the state (then a second
// window has nothing to run). The second run's outcome is the result.
std::optional<window::RunError> run_with_renderer_retry(const desktop::BackendChoice& backends,
                                                        const WindowRun& run,
                                                        const std::function<bool()>& app_created);

}  // namespace tessary

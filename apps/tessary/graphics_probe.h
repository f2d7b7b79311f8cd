#pragma once

#include <vector>

#include "desktop/graphics_backend.h"

namespace tessary {

// The system GL driver as an offscreen OpenGL 3.3 core context reports it;
// empty when no such context can be made.
std::vector<desktop::AdapterProbe> probe_system_adapters();

}  // namespace tessary

#pragma once

// The legacy indexed colour palette of spreadsheet files: 64 packed RGB
// values (0xRRGGBB). Indexes 64 and 65 (system foreground and background)
// lie outside it.

#include <cstdint>
#include <span>

namespace xlsx {

std::span<const uint32_t> default_indexed_palette();

}  // namespace xlsx

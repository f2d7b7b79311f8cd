#pragma once

// Which cell pictures are accepted: PNG or JPEG, told from the bytes alone,
// with dimensions in bounds. Reader and writer share the check so that what
// is saved reads back.

#include <cstdint>
#include <optional>
#include <string_view>

namespace xlsx {

inline constexpr uint32_t kMaxCellPictureSide = 8192;
inline constexpr uint64_t kMaxCellPicturePixels = 16'000'000;

struct CellPictureImageKind {
  std::string_view mime;       // "image/png" or "image/jpeg"
  std::string_view extension;  // "png" or "jpeg"
  friend bool operator==(const CellPictureImageKind&, const CellPictureImageKind&) = default;
};

// None for anything else, for a truncated header, and for a picture wider or
// taller than 8192 pixels or larger than 16 million pixels.
std::optional<CellPictureImageKind> cell_picture_image_kind(std::string_view bytes);

}  // namespace xlsx

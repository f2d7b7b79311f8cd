/*
 * Recognises picture formats by comparing leading bytes with known signatures, in order, and
 * returning at the first match. SVG is text without a fixed signature, so its scan for a first
 * element runs last.
 */
#include "model/picture_bytes.h"

#include <algorithm>
#include <cstring>

namespace model {
namespace {

// The size is tested first, so input shorter than the prefix, even empty, is never read beyond its
// end.
bool starts_with(std::span<const uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

bool looks_like_svg(std::span<const uint8_t> bytes) {
  // An XML text whose first element is <svg, after any declaration,
  // comments or doctype, within its first kilobyte.
  const std::string_view head(reinterpret_cast<const char*>(bytes.data()),
                              std::min<size_t>(bytes.size(), 1024));
  size_t start = head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  // Each pass skips one declaration or comment up to its next ">": "<?xml?><!DOCTYPE svg><svg>"
  // takes two skips, then matches. Any other element first ends the search.
  while (start < head.size()) {
    start = head.find('<', start);
    if (start == std::string_view::npos) return false;
    const std::string_view rest = head.substr(start);
    if (rest.starts_with("<svg") || rest.starts_with("<SVG")) return true;
    if (!rest.starts_with("<?") && !rest.starts_with("<!")) return false;
    start = head.find('>', start);
    if (start == std::string_view::npos) return false;
  }
  return false;
}

}  // namespace

std::optional<std::string_view> sniff_picture_mime(std::span<const uint8_t> bytes) {
  if (starts_with(bytes, "\x89PNG\r\n\x1A\n")) return "image/png";
  if (starts_with(bytes, "\xFF\xD8\xFF")) return "image/jpeg";
  if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a")) return "image/gif";
  // Two letters alone could begin ordinary text, so a minimum size is required as well.
  if (starts_with(bytes, "BM") && bytes.size() >= 26) return "image/bmp";
  // The explicit lengths keep the zero bytes, at which a plain literal would be cut off.
  if (starts_with(bytes, std::string_view("II*\0", 4)) || starts_with(bytes, std::string_view("MM\0*", 4)))
    return "image/tiff";
  // RIFF also wraps audio and video, so the content tag at offset 8 decides, once the size allows
  // reading it.
  if (starts_with(bytes, "RIFF") && bytes.size() >= 12 && std::memcmp(bytes.data() + 8, "WEBP", 4) == 0)
    return "image/webp";
  // EMF: the header record (type 1) carries " EMF" at offset 40.
  if (bytes.size() >= 44 && starts_with(bytes, std::string_view("\x01\0\0\0", 4)) &&
      std::memcmp(bytes.data() + 40, " EMF", 4) == 0)
    return "image/x-emf";
  // WMF: the placeable header's key, or a bare memory metafile header.
  if (starts_with(bytes, "\xD7\xCD\xC6\x9A") ||
      starts_with(bytes, std::string_view("\x01\0\x09\0\0\x03", 6)) ||
      starts_with(bytes, std::string_view("\x02\0\x09\0\0\x03", 6)))
    return "image/x-wmf";
  if (looks_like_svg(bytes)) return "image/svg+xml";
  return std::nullopt;
}

}  // namespace model

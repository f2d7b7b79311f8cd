/*
 * Checks the form of a media type by its characters and the place of its slash.
 */
#include "engine/objects/picture_format.h"

#include "core/ascii.h"

namespace engine {
namespace {

bool is_token_char(char c) {
  if (core::is_ascii_digit(c) || core::is_ascii_alpha(c)) return true;
  return std::string_view("!#$&^_.+-").find(c) != std::string_view::npos;
}

}  // namespace

bool is_plain_media_type(std::string_view mime) {
  if (mime.empty() || mime.size() > 127) return false;
  const size_t slash = mime.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == mime.size()) return false;
  // Only the first slash is exempt from the token test, so "image/png" passes and "a/b/c" fails at
  // its second slash.
  for (size_t i = 0; i < mime.size(); ++i) {
    if (i != slash && !is_token_char(mime[i])) return false;
  }
  return true;
}

}  // namespace engine

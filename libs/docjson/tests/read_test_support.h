#pragma once

// Runs one reader over a whole text: "ok" when it reads and nothing but white
// space follows, else the error text with its position.

#include <string>
#include <string_view>

#include "docjson/text_reader.h"

namespace docjson::testing {

template <typename Read>
std::string read_all(std::string_view text, Read&& read) {
  TextReader r(text);
  if (read(r) && r.finish()) return "ok";
  return read_error_text(text, r.error());
}

}  // namespace docjson::testing

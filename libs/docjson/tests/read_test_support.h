#pragma once

// Runs one reader over a whole text: "ok" when it reads and nothing but white
// space follows, else the error text with its position; and a record written
// and read back.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/json_writer.h"
#include "docjson/text_reader.h"

namespace docjson::testing {

template <typename Read>
std::string read_all(std::string_view text, Read&& read) {
  TextReader r(text);
  if (read(r) && r.finish()) return "ok";
  return read_error_text(text, r.error());
}

// `value` written, then read into `back` (a record whose defaults the reader
// fills in); the read must succeed.
template <typename T, typename Write, typename Read>
T round_trip(const T& value, Write&& write, Read&& read, T back = T{}) {
  std::string text;
  core::JsonWriter w(text);
  write(value, w);
  EXPECT_EQ(read_all(text, [&](TextReader& r) { return read(r, back); }), "ok") << text;
  return back;
}

}  // namespace docjson::testing

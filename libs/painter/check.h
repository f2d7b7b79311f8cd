#pragma once

// Programming errors in the painter stop the program with one message; data
// problems never come here.

#include <fmt/format.h>

namespace painter {

[[noreturn]] void fatal_error(const std::string& message);

}  // namespace painter

#define PAINTER_CHECK(cond, ...)                                     \
  do {                                                               \
    if (!(cond)) ::painter::fatal_error(::fmt::format(__VA_ARGS__)); \
  } while (0)

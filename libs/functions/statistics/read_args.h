#pragma once

// Statement macros for the distribution functions, which read their scalar
// arguments strictly in order and end the call at the first argument that
// cannot be read. Each declares a local double or bool, or returns that
// argument's error from the enclosing function. Only for source files.

#include <cmath>

#include "functions/args.h"
#include "functions/results.h"

// A number; a count is a number truncated toward zero.
#define READ_NUMBER(name, i)                           \
  double name;                                         \
  {                                                    \
    auto read = arg_number(args, i);                   \
    if (!read) return finish_result(read.error());     \
    name = *read;                                      \
  }
#define READ_COUNT(name, i) \
  READ_NUMBER(name, i)      \
  name = std::trunc(name);
// A logical flag that must be present.
#define READ_BOOL(name, i)                             \
  bool name;                                           \
  {                                                    \
    auto read = arg_bool_required(args, i);            \
    if (!read) return finish_result(read.error());     \
    name = *read;                                      \
  }


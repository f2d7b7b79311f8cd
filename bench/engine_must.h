#pragma once

// A command a benchmark's setup or loop depends on: a failure ends the run
// with its message, so a broken command never measures as fast.

#include <cstdio>
#include <cstdlib>

#include "engine/engine_error.h"
#include "engine/execution.h"

inline void must(const engine::CommandResult& r, const char* what) {
  if (!r.ok()) {
    std::fprintf(stderr, "%s failed: %s\n", what, engine::engine_error_display(r.error()).c_str());
    std::abort();
  }
}

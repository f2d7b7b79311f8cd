#pragma once

// Compiled formats by code text. Compiling costs far more than formatting,
// so every caller goes through one of these caches.

#include <string_view>

#include "numfmt/format_code.h"

namespace numfmt {

// The process-wide cache: one map behind a lock, compiled outside it. It
// never holds more than 4097 entries (it is emptied before growing past).
SharedFormat compiled_format(std::string_view code);

// A small per-thread cache in front of the process-wide one (at most 64
// entries, emptied all at once); needs no lock on a hit, and each thread's
// formats are copies of its own.
SharedFormat cached_format(std::string_view code);

// For tests: the number of entries in the process-wide cache.
size_t compiled_format_cache_size_for_testing();

}  // namespace numfmt

#pragma once

// The painter's warnings go through one replaceable sink, so the program can
// route them to its logger and tests can read them.

#include <functional>
#include <string_view>

namespace painter {

using LogSink = std::function<void(std::string_view target, std::string_view text)>;

// Installs a sink and returns the previous one; an empty sink restores
// writing to standard error.
LogSink set_log_sink(LogSink sink);
void log_warning(std::string_view target, std::string_view text);

}  // namespace painter

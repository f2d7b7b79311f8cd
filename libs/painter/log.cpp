/*
 * Keeps one process-wide sink behind a mutex and passes warnings to it, or to standard error when
 * it is empty; fatal errors bypass it and abort.
 */
#include "painter/log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "painter/check.h"

namespace painter {
namespace {

std::mutex& sink_mutex() {
  static std::mutex m;
  return m;
}

LogSink& current_sink() {
  static LogSink sink;
  return sink;
}

}  // namespace

LogSink set_log_sink(LogSink sink) {
  std::lock_guard lock(sink_mutex());
  std::swap(current_sink(), sink);
  return sink;
}

void log_warning(std::string_view target, std::string_view text) {
  // Held while the sink runs, so a sink must not log or replace itself.
  std::lock_guard lock(sink_mutex());
  if (current_sink()) {
    current_sink()(target, text);
    return;
  }
  std::fprintf(stderr, "WARN %.*s: %.*s\n", int(target.size()), target.data(), int(text.size()), text.data());
}

void fatal_error(const std::string& message) {
  std::fprintf(stderr, "painter: %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace painter

#pragma once

// The desktop program's logger: records carry a target (the module that logs,
// "tessary::print") and a level; a filter of target directives decides which
// pass. Passing lines go to standard error and to a log file that rotates two
// earlier generations when it opens and stops at a size cap. Lines logged
// before the file opens wait in a bounded buffer.

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace platform {

enum class LogLevel : uint8_t { off = 0, error = 1, warn = 2, info = 3, debug = 4, trace = 5 };

std::optional<LogLevel> parse_log_level(std::string_view word);  // case-insensitive
std::string_view log_level_label(LogLevel level);                // "WARN " (padded to five)

struct LogDirective {
  std::string pattern;  // "tessary::print", or a prefix ending in "*"
  LogLevel limit = LogLevel::off;
};

struct LogFilter {
  LogLevel default_level = LogLevel::error;
  std::vector<LogDirective> directives;

  // The limit for one target: the longest matching pattern wins, the later of
  // equally long ones; the default when none matches.
  LogLevel limit_for(std::string_view target) const;
  LogLevel max_level() const;
};

inline constexpr std::string_view kDefaultLogFilter = "warn,tessary*=info";
inline constexpr const char* kLogFilterVariable = "TESSARY_LOG";

LogFilter parse_log_filter(std::string_view text);
bool log_pattern_matches(std::string_view pattern, std::string_view target);
// The filter text from the environment variable, else the default.
std::string log_filter_text_from_environment();

// "2024-03-05T07:08:09.012Z"; times before 1970 print as 1970's first second.
std::string format_log_time(std::chrono::system_clock::time_point when);

// The name the logger shows for the calling thread: the one given through
// set_current_thread_name, else "main" on the main thread and "?" elsewhere.
void set_current_thread_name(std::string_view name);
std::string current_thread_name();

class AppLogger {
 public:
  static constexpr size_t kBufferLines = 512;
  static constexpr uint64_t kDefaultSizeCap = 16777216;

  // echo_fd: where every line is also written (standard error; -1 for none).
  explicit AppLogger(LogFilter filter, int echo_fd = 2, uint64_t size_cap = kDefaultSizeCap);
  ~AppLogger();
  AppLogger(const AppLogger&) = delete;
  AppLogger& operator=(const AppLogger&) = delete;

  bool enabled(std::string_view target, LogLevel level) const;
  void log(std::string_view target, LogLevel level, std::string_view message);
  // As log, with a caller-built time stamp; lets tests pin the line's text.
  void log_at(std::chrono::system_clock::time_point when, std::string_view target, LogLevel level,
              std::string_view message);

  // Rotates tessary.log → tessary.1.log → tessary.2.log in the folder (created
  // with its parents), opens a fresh tessary.log and writes the buffer into it.
  // Returns the file's path, or "<folder>: <system error>".
  core::Result<std::string> open_log_file(const std::string& folder);
  void disable_log_file();

  const LogFilter& filter() const { return filter_; }

 private:
  void write_log_line(std::string_view line);  // under mutex_

  LogFilter filter_;
  int echo_fd_;
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  std::vector<std::string> buffer_;
  uint64_t dropped_ = 0;
  uint64_t bytes_written_ = 0;
  uint64_t size_cap_;
  bool closed_ = false;
};

// The process's logger. install_logger registers one (never freed) and returns
// it, or returns null when one is already registered.
AppLogger* install_logger(LogFilter filter);
AppLogger* installed_logger();
// The largest level any installed directive lets through; off before install.
LogLevel max_log_level();

// Reports an uncaught exception or other abnormal end as one error record of
// target "tessary" (or on standard error without a logger), then aborts.
void install_panic_report_hook();
// The text the hook reports, for a given failure description.
void report_panic(std::string_view what);

inline bool log_enabled(std::string_view target, LogLevel level) {
  if (static_cast<uint8_t>(level) > static_cast<uint8_t>(max_log_level())) return false;
  AppLogger* logger = installed_logger();
  return logger != nullptr && logger->enabled(target, level);
}

// A plain message is written as it is; arguments are formatted only when the
// record passes.
inline void log_record(std::string_view target, LogLevel level, std::string_view message) {
  if (log_enabled(target, level)) installed_logger()->log(target, level, message);
}
template <typename... Args>
void log_record(std::string_view target, LogLevel level, fmt::format_string<Args...> format,
                Args&&... args) requires(sizeof...(Args) > 0) {
  if (log_enabled(target, level))
    installed_logger()->log(target, level, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace platform

/*
 * Turns a comma-separated filter text into directives, picks a limit per target and writes the
 * records that pass as single lines. A record runs through log, which filters, then log_at, which
 * builds the line, echoes it and, under the mutex, hands it to the file or the waiting buffer.
 * open_log_file empties that buffer into the new file; closed_ ends both buffering and file writes
 * until a later open succeeds. The process-wide logger sits in an atomic pointer, with its highest
 * level beside it as a cheap first test.
 */
#include "platform/log.h"

#include <errno.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

// The result is a view into s, so it lives only as long as the caller's text; blank input gives an
// empty view.
std::string_view trim(std::string_view s) {
  const char* space = " \t\r\n\v\f";
  size_t begin = s.find_first_not_of(space);
  if (begin == std::string_view::npos) return {};
  size_t end = s.find_last_not_of(space);
  return s.substr(begin, end - begin + 1);
}

// Folds ASCII letters only, so the outcome does not depend on the process locale.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

thread_local std::string t_thread_name;

// write may take only part of the text, so the loop goes on with the rest. An interrupted call is
// retried; any other error, or a zero count, drops the remainder silently.
void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

std::atomic<AppLogger*> g_logger{nullptr};
std::atomic<uint8_t> g_max_level{0};

}  // namespace

// Whole words only: "Warn" gives warn, while "warning" gives nullopt, which parse_log_filter then
// reads as a target.
std::optional<LogLevel> parse_log_level(std::string_view word) {
  static constexpr std::pair<std::string_view, LogLevel> kWords[] = {
      {"off", LogLevel::off},   {"error", LogLevel::error}, {"warn", LogLevel::warn},
      {"info", LogLevel::info}, {"debug", LogLevel::debug}, {"trace", LogLevel::trace}};
  for (const auto& [name, level] : kWords)
    if (iequals(word, name)) return level;
  return std::nullopt;
}

std::string_view log_level_label(LogLevel level) {
  switch (level) {
    case LogLevel::error:
      return "ERROR";
    case LogLevel::warn:
      return "WARN ";
    case LogLevel::info:
      return "INFO ";
    case LogLevel::debug:
      return "DEBUG";
    case LogLevel::trace:
      return "TRACE";
    case LogLevel::off:
      break;
  }
  return "OFF  ";
}

// Without a star the match ends at a module boundary: "tessary" takes "tessary::print" but not
// "tessaryx", which "tessary*" does take. A lone "*" matches every target.
bool log_pattern_matches(std::string_view pattern, std::string_view target) {
  if (!pattern.empty() && pattern.back() == '*')
    return target.starts_with(pattern.substr(0, pattern.size() - 1));
  if (!target.starts_with(pattern)) return false;
  return target.size() == pattern.size() || target.substr(pattern.size()).starts_with("::");
}

LogLevel LogFilter::limit_for(std::string_view target) const {
  const LogDirective* best = nullptr;
  for (const LogDirective& d : directives) {
    if (!log_pattern_matches(d.pattern, target)) continue;
    // The star counts towards the length: for target "tessary", "tessary*" (8) beats "tessary"
    // (7). The >= lets the later of two equal patterns win.
    if (best == nullptr || d.pattern.size() >= best->pattern.size()) best = &d;
  }
  return best != nullptr ? best->limit : default_level;
}

LogLevel LogFilter::max_level() const {
  LogLevel max = default_level;
  for (const LogDirective& d : directives)
    if (d.limit > max) max = d.limit;
  return max;
}

// Entries come in three forms: "target=level", a bare level that sets the default (the last one
// wins), and a bare target that lets everything through up to trace. "warn,tessary*=info" gives
// default warn and one directive. Empty parts, an empty target or an unknown level after "=" are
// skipped without an error.
LogFilter parse_log_filter(std::string_view text) {
  LogFilter filter;
  while (true) {
    size_t comma = text.find(',');
    // On the last part comma is npos, so substr takes all that is left.
    std::string_view part = trim(text.substr(0, comma));
    if (!part.empty()) {
      size_t eq = part.find('=');
      if (eq != std::string_view::npos) {
        std::string_view target = trim(part.substr(0, eq));
        std::optional<LogLevel> level = parse_log_level(trim(part.substr(eq + 1)));
        if (!target.empty() && level) filter.directives.push_back({std::string(target), *level});
      } else if (std::optional<LogLevel> level = parse_log_level(part)) {
        filter.default_level = *level;
      } else {
        filter.directives.push_back({std::string(part), LogLevel::trace});
      }
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return filter;
}

std::string log_filter_text_from_environment() {
  // A value that is not UTF-8 falls back like an unset one.
  if (const char* value = std::getenv(kLogFilterVariable)) {
    std::string_view text(value);
    if (!trim(text).empty()) {
      bool valid = true;
      for (size_t i = 0; i < text.size() && valid;) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xE2 >> 4 is 0xE, so 3 bytes. A stray
        // continuation byte gives 0 and makes the value invalid.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > text.size()) valid = false;
        for (size_t k = 1; valid && k < len; ++k)
          if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) valid = false;
        i += len == 0 ? 1 : len;
      }
      if (valid) return std::string(text);
    }
  }
  return std::string(kDefaultLogFilter);
}

std::string format_log_time(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // Works in whole milliseconds since 1970, in UTC. For 07:08:09.012 in_day is 25689012: / 3600000
  // gives 7, / 60000 % 60 gives 8, / 1000 % 60 gives 9 and % 1000 gives 12.
  auto ms = duration_cast<milliseconds>(when.time_since_epoch()).count();
  if (ms < 0) ms = 0;
  auto days = floor<std::chrono::days>(sys_time<milliseconds>(milliseconds(ms)));
  year_month_day ymd(days);
  int64_t in_day = ms - duration_cast<milliseconds>(days.time_since_epoch()).count();
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(ymd.year()),
                     static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), in_day / 3600000,
                     in_day / 60000 % 60, in_day / 1000 % 60, in_day % 1000);
}

void set_current_thread_name(std::string_view name) {
  t_thread_name = std::string(name);
  // The kernel keeps 15 bytes; the logger shows the whole name.
  std::string kernel_name(name.substr(0, 15));
  // A name over the kernel's limit would be refused, not shortened, hence the cut beforehand.
  pthread_setname_np(pthread_self(), kernel_name.c_str());
}

std::string current_thread_name() {
  if (!t_thread_name.empty()) return t_thread_name;
  // On Linux the main thread's id equals the process id.
  return ::syscall(SYS_gettid) == ::getpid() ? "main" : "?";
}

AppLogger::AppLogger(LogFilter filter, int echo_fd, uint64_t size_cap)
    : filter_(std::move(filter)), echo_fd_(echo_fd), size_cap_(size_cap) {}

AppLogger::~AppLogger() {
  if (file_ != nullptr) std::fclose(file_);
}

// Takes no lock: filter_ is not changed after construction.
bool AppLogger::enabled(std::string_view target, LogLevel level) const {
  return level != LogLevel::off && level <= filter_.limit_for(target);
}

void AppLogger::log(std::string_view target, LogLevel level, std::string_view message) {
  if (!enabled(target, level)) return;
  log_at(std::chrono::system_clock::now(), target, level, message);
}

// Does not consult the filter; log does that first. One trailing newline is removed because the
// line gets its own.
void AppLogger::log_at(std::chrono::system_clock::time_point when, std::string_view target, LogLevel level,
                       std::string_view message) {
  if (message.ends_with('\n')) message.remove_suffix(1);
  std::string line = format_log_time(when);
  line += ' ';
  line += log_level_label(level);
  line += " [";
  line += current_thread_name();
  line += "] ";
  line += target;
  line += ": ";
  line += message;
  line += '\n';
  // Echoed before the lock is taken, so a slow descriptor does not hold up other threads at the
  // mutex; lines from several threads may therefore come in another order here than in the file.
  if (echo_fd_ >= 0) write_all(echo_fd_, line);

  std::lock_guard lock(mutex_);
  if (file_ != nullptr) {
    write_log_line(line);
  } else if (!closed_) {
    // Once 512 lines wait, new ones are only counted, so the earliest lines are the ones kept.
    if (buffer_.size() < kBufferLines) {
      buffer_.push_back(std::move(line));
    } else if (dropped_ != UINT64_MAX) {
      ++dropped_;
    }
  }
}

void AppLogger::write_log_line(std::string_view line) {
  if (file_ == nullptr || closed_) return;
  // Declared outside the branch because line may become a view of it and is still read by fwrite
  // below.
  std::string notice;
  // A line that ends exactly at the cap still fits. With a cap of 100 and 90 written, a 20-byte
  // line is replaced by the notice, which itself goes past the cap, and closed_ stops all later
  // lines.
  if (bytes_written_ + line.size() > size_cap_) {
    closed_ = true;
    notice = fmt::format("log file reached {} bytes; later records go to standard error only\n", size_cap_);
    line = notice;
  } else {
    bytes_written_ += line.size();
  }
  // Unbuffered, so a crash loses nothing already logged.
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
    // After a failed write or flush the file is given up; the null pointer keeps the destructor
    // from closing it twice.
    std::fclose(file_);
    file_ = nullptr;
    closed_ = true;
  }
}

core::Result<std::string> AppLogger::open_log_file(const std::string& folder) {
  namespace fs = std::filesystem;
  // Held throughout, so no other thread can add a line between the buffer's replay and the switch
  // to direct writing.
  std::lock_guard lock(mutex_);
  auto give_up = [&](const std::error_code& ec) -> core::Result<std::string> {
    // With no file to come, the waiting lines are discarded and closed_ keeps log_at from
    // collecting more.
    buffer_.clear();
    dropped_ = 0;
    closed_ = true;
    return core::fail(folder + ": " + ec.message());
  };
  std::error_code ec;
  fs::path dir(folder);
  fs::create_directories(dir, ec);
  if (ec) return give_up(ec);
  auto rotate = [&](const char* from, const char* to) {
    // A missing source is normal, as on the first run in a folder; other rename errors stop the
    // opening.
    if (::rename((dir / from).c_str(), (dir / to).c_str()) != 0 && errno != ENOENT) {
      ec = std::error_code(errno, std::generic_category());
      return false;
    }
    return true;
  };
  // The older generation moves first; the other way round, tessary.log would overwrite
  // tessary.1.log before that was moved on.
  if (!rotate("tessary.1.log", "tessary.2.log") || !rotate("tessary.log", "tessary.1.log"))
    return give_up(ec);
  std::string path = (dir / "tessary.log").string();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return give_up(std::error_code(errno, std::generic_category()));
  if (file_ != nullptr) std::fclose(file_);
  file_ = file;
  bytes_written_ = 0;
  // Must be cleared before the replay, since write_log_line ignores lines while closed_ is set.
  closed_ = false;
  for (const std::string& line : buffer_) write_log_line(line);
  buffer_.clear();
  if (dropped_ != 0) {
    write_log_line(
        fmt::format("{} earlier log lines were dropped before the log file was opened\n", dropped_));
    dropped_ = 0;
  }
  return path;
}

// An already open file stays open until the destructor or a later open_log_file, but gets no more
// lines.
void AppLogger::disable_log_file() {
  std::lock_guard lock(mutex_);
  buffer_.clear();
  dropped_ = 0;
  closed_ = true;
}

AppLogger* install_logger(LogFilter filter) {
  auto* logger = new AppLogger(std::move(filter));
  AppLogger* expected = nullptr;
  // Swaps only if the pointer is still null, so of several racing callers one wins and the others
  // delete their own logger.
  if (!g_logger.compare_exchange_strong(expected, logger)) {
    delete logger;
    return nullptr;
  }
  // With the default filter this stores info (3), and log_enabled then turns down debug without
  // looking at any directive.
  g_max_level.store(static_cast<uint8_t>(logger->filter().max_level()), std::memory_order_relaxed);
  return logger;
}

AppLogger* installed_logger() { return g_logger.load(std::memory_order_acquire); }

LogLevel max_log_level() { return static_cast<LogLevel>(g_max_level.load(std::memory_order_relaxed)); }

void report_panic(std::string_view what) {
  std::string message = fmt::format("internal error: {}", what);
  AppLogger* logger = installed_logger();
  // A filter that shuts out errors for "tessary" does not silence the report: it then goes
  // straight to descriptor 2.
  if (logger != nullptr && logger->enabled("tessary", LogLevel::error)) {
    logger->log("tessary", LogLevel::error, message);
  } else {
    write_all(2, fmt::format("tessary: {}\n", message));
  }
}

void install_panic_report_hook() {
  std::set_terminate([] {
    std::string what = "terminate called without an active exception";
    if (std::exception_ptr current = std::current_exception()) {
      // Rethrowing is how the exception's type and text are reached from an exception_ptr.
      try {
        std::rethrow_exception(current);
      } catch (const std::exception& e) {
        what = fmt::format("uncaught exception in thread '{}': {}", current_thread_name(), e.what());
      } catch (...) {
        what = fmt::format("uncaught exception of unknown type in thread '{}'", current_thread_name());
      }
    }
    report_panic(what);
    // A terminate handler must not return.
    std::abort();
  });
}

}  // namespace platform

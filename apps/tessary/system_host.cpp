/*
 * Connects the interface with the desktop around it: file pickers, links, printing and the
 * clipboard, gathered as callbacks by make_host_callbacks. Pickers and the link opener are child
 * processes that get their arguments as an array, not as a command line to be parsed. A link's
 * child is waited for on a thread of its own. A picker's child belongs to a PickerProcess, which
 * is polled until its output has ended and its exit status is known.
 */
#include "system_host.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "control/utf8_line.h"
#include "core/ascii.h"
#include "core/json_writer.h"
#include "platform/log.h"
#include "window/x11_clipboard.h"

// POSIX leaves this declaration to the program. Both spawn calls pass it on, so a child sees the
// same display and session variables.
extern char** environ;

namespace tessary {
namespace {

constexpr const char* kHostLogTarget = "tessary";

// A name with a slash is tested as it stands. Any other is looked for in the PATH folders in
// order, and the first executable match wins.
std::optional<std::string> find_on_path(const std::string& program) {
  if (program.find('/') != std::string::npos)
    return ::access(program.c_str(), X_OK) == 0 ? std::optional(program) : std::nullopt;
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string_view rest(path);
  while (true) {
    size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    // Empty entries are skipped, not read as the current folder: "/usr/bin::/bin" tries two
    // folders.
    if (!dir.empty()) {
      std::string candidate = dir + "/" + program;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

// The pointers lead into the strings of `args`, which must stay alive and unchanged until the
// spawn call returns. The closing null marks the end of the list.
std::vector<char*> argv_of(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// JSON-style quoting for the log line: quotes, backslashes and control
// characters escaped, other bytes as they came.
std::string quoted_for_log(std::string_view text) {
  std::string out;
  core::append_json_string(out, text, core::JsonStringForm::ByteExact);
  return out;
}

}  // namespace

std::vector<FileFilter> open_file_filters() {
  return {{"Spreadsheets", {"xlsx", "xlsm", "xls", "xlsb", "ods", "csv", "tsv", "txt", "json"}},
          {"Doded Workbook", {"xlsx", "xlsm"}},
          {"Doded 97-2003 Workbook (import)", {"xls"}},
          {"Doded Binary Workbook (data import)", {"xlsb"}},
          {"OpenDocument Spreadsheet (data import)", {"ods"}},
          {"CSV", {"csv"}}};
}

std::vector<FileFilter> picture_filters() { return {{"Pictures (PNG, JPEG)", {"png", "jpg", "jpeg"}}}; }

// Keeps the stem and a type that can be saved, and turns other types into xlsx: "Report.CSV"
// proposes "Report.csv", "old.xls" proposes "old.xlsx". An empty name gives "Book1.xlsx".
SaveProposal save_as_proposal(std::string_view current_name) {
  std::filesystem::path path{std::string(current_name)};
  std::string stem = path.stem().string();
  if (stem.empty() || !control::is_valid_utf8(stem)) stem = "Book1";
  // The check comes first because substr(1), which drops the dot, throws on an empty string.
  std::string ext = path.has_extension() ? core::ascii_to_lower(path.extension().string().substr(1)) : std::string();
  if (ext != "csv" && ext != "pdf" && ext != "xlsx" && ext != "html") ext = "xlsx";
  std::vector<FileFilter> table = {{"Doded Workbook (.xlsx)", {"xlsx"}},
                                   {"CSV UTF-8 (.csv)", {"csv"}},
                                   {"Web Page (.html)", {"html"}},
                                   {"PDF (.pdf)", {"pdf"}}};
  // Puts the matching filter first and keeps the order of the rest: for html the list runs html,
  // xlsx, csv, pdf. Each entry needs at least one extension for the [0].
  std::stable_partition(table.begin(), table.end(),
                        [&](const FileFilter& f) { return f.extensions[0] == ext; });
  return {stem + "." + ext, std::move(table)};
}

bool is_external_link(std::string_view link) {
  std::string lower = core::ascii_to_lower(link.substr(0, 8));
  return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
}

// True means that the opener was started, not that the link was shown; false means that it was
// refused or the start failed.
bool open_link_with(const std::string& opener, const std::string& link) {
  // Checked before the link becomes an argument, so a file path or a word that looks like an
  // option never reaches the opener.
  if (!is_external_link(link)) {
    platform::log_record(kHostLogTarget, platform::LogLevel::warn,
                         "refused to open {}: only http, https and mailto links are opened",
                         quoted_for_log(link));
    return false;
  }
  std::vector<std::string> args = {opener, link};
  auto argv = argv_of(args);
  pid_t pid = 0;
  // The spawn call returns its error number instead of setting errno, hence strerror(rc).
  int rc = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    platform::log_record(kHostLogTarget, platform::LogLevel::warn, "explorer {}: {}", link, std::strerror(rc));
    return false;
  }
  // Not waited for by the interface; a detached reaper keeps it from lingering.
  std::thread([pid] {
    // Retried only when a signal interrupts the wait. The pid is captured by value because the
    // function returns long before the child may end.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

namespace {

// A filter "CSV" with "csv" becomes `--file-filter=CSV | *.csv`. The save options are added only
// when a file name is proposed.
std::vector<std::string> file_picker_args(const std::string& program, const std::vector<FileFilter>& filters,
                                          const std::optional<std::string>& save_name) {
  std::vector<std::string> args = {program, "--file-selection"};
  if (save_name) {
    args.push_back("--save");
    args.push_back("--confirm-overwrite");
    args.push_back("--filename=" + *save_name);
  }
  for (const FileFilter& filter : filters) {
    std::string arg = "--file-filter=" + filter.name + " |";
    for (const std::string& ext : filter.extensions) arg += " *." + ext;
    args.push_back(std::move(arg));
  }
  return args;
}

// Gives no path for a cancelled or failed pick, for empty output and for bytes that aren't UTF-8.
// The line end is cut first: "/a/b.csv\n" gives "/a/b.csv".
std::optional<std::string> picked_path(std::string output, bool succeeded) {
  if (!succeeded) return std::nullopt;
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  if (output.empty() || !control::is_valid_utf8(output)) return std::nullopt;
  return output;
}

// The picker program as a child whose output is read as it comes, without
// waiting: the window looks once a frame.
class PickerProcess final : public desktop::FilePick {
 public:
  // Takes over the child and the read end of its pipe, so copying is ruled out. pid_ turns -1 once
  // the child is reaped and output_ once the pipe is closed; the other methods go by these values.
  PickerProcess(pid_t pid, int output) : pid_(pid), output_(output) {}
  PickerProcess(const PickerProcess&) = delete;
  PickerProcess& operator=(const PickerProcess&) = delete;
  ~PickerProcess() override {
    if (output_ >= 0) ::close(output_);
    // The number of a reaped child may belong to another process by now, so it must not be
    // signalled.
    if (pid_ <= 0) return;
    // Still open when the window no longer waits for it (the program quits).
    ::kill(pid_, SIGTERM);
    // Gives the child up to 50 times 10 ms to end by itself, and blocks the caller meanwhile;
    // after that it is killed and waited for.
    for (int i = 0; i < 50 && !reaped(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }

  // Answers exactly once, when the output has ended and the child is reaped, and returns nullopt
  // before and after. A cancelled pick is an answer too, one without a path.
  std::optional<desktop::PickAnswer> poll() override {
    if (pid_ <= 0 && output_ < 0) return std::nullopt;  // answered before
    read_available();
    if (output_ >= 0 || !reaped()) return std::nullopt;
    return desktop::PickAnswer{picked_path(std::move(out_), succeeded_)};
  }

 private:
  void read_available() {
    char buf[4096];
    while (output_ >= 0) {
      ssize_t n = ::read(output_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      // Nothing to read yet: the pipe stays open for the next poll. Zero bytes or another error
      // closes it below.
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (n <= 0) {
        ::close(output_);
        output_ = -1;
        return;
      }
      // Past 1 MiB the output is still read but dropped, so the child can't get stuck on a full
      // pipe.
      if (out_.size() < (1 << 20)) out_.append(buf, size_t(n));
    }
  }

  bool reaped() {
    if (pid_ <= 0) return true;
    int status = 0;
    pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == 0 || (got < 0 && errno == EINTR)) return false;
    // Success needs a normal exit with status 0. A waitpid error other than an interruption counts
    // as a child that ended without success.
    succeeded_ = got == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    pid_ = -1;
    return true;
  }

  pid_t pid_;
  int output_;
  std::string out_;
  bool succeeded_ = false;
};

}  // namespace

// Returns null when the pipe or the child can't be made; otherwise the caller owns the running
// pick.
desktop::FilePickPtr start_file_picker(const std::string& program, const std::vector<FileFilter>& filters,
                                       const std::optional<std::string>& save_name) {
  std::vector<std::string> args = file_picker_args(program, filters, save_name);
  int fds[2];
  // Close-on-exec keeps both ends out of the children; only the copy made as descriptor 1 survives
  // in the picker. Every other write end must be closed, here too, or the read would never see the
  // end of the output.
  if (::pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  auto argv = argv_of(args);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    platform::log_record(kHostLogTarget, platform::LogLevel::warn, "file picker {}: {}", program, std::strerror(rc));
    return nullptr;
  }
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  return std::make_unique<PickerProcess>(pid, fds[0]);
}

void add_clipboard_callbacks(HostCallbacks& host) {
  // Shared by the three callbacks and kept alive by them. The clipboard is opened at first use,
  // and a failed attempt is not repeated.
  struct Cell {
    bool tried = false;
    bool busy = false;
    std::unique_ptr<window::X11Clipboard> clipboard;
    window::X11Clipboard* get() {
      if (!tried) {
        tried = true;
        clipboard = window::X11Clipboard::open();
      }
      return clipboard.get();
    }
  };
  auto cell = std::make_shared<Cell>();
  // A callback entered while another holds the cell finds it busy.
  auto with_clipboard = [cell](auto&& use) -> decltype(use(std::declval<window::X11Clipboard*>())) {
    if (cell->busy) return std::nullopt;
    cell->busy = true;
    auto result = use(cell->get());
    cell->busy = false;
    return result;
  };
  // A read gives an empty result when the cell is busy or there is no clipboard; a write tells the
  // two apart by its error.
  host.clipboard_write = [cell](const std::string& html, const std::string& text) -> core::Result<void> {
    if (cell->busy) return core::fail(window::kClipboardHeld);
    window::X11Clipboard* clipboard = cell->get();
    if (!clipboard) return core::fail(window::kClipboardUnsupported);
    return clipboard->write(html, text);
  };
  host.clipboard_read_html = [with_clipboard] {
    return with_clipboard([](window::X11Clipboard* c) { return c ? c->read_html() : std::nullopt; });
  };
  host.clipboard_read_text = [with_clipboard] {
    return with_clipboard([](window::X11Clipboard* c) { return c ? c->read_text() : std::nullopt; });
  };
}

HostCallbacks make_host_callbacks() {
  HostCallbacks host;
  host.printer_discovery = [] { return desktop::start_printer_list(); };
  host.print_job = [](std::vector<uint8_t> pdf, desktop::PrintJobRequest request) {
    return desktop::start_print_worker(std::move(pdf), std::move(request));
  };
  // PATH is searched once, here, and each callback keeps its own copy of the path found. Without
  // zenity the three picker callbacks are not assigned.
  if (auto zenity = find_on_path("zenity")) {
    host.open_file_picker = [program = *zenity] {
      return start_file_picker(program, open_file_filters(), std::nullopt);
    };
    host.picture_picker = [program = *zenity] {
      return start_file_picker(program, picture_filters(), std::nullopt);
    };
    host.save_as_picker = [program = *zenity](const std::string& current) {
      SaveProposal proposal = save_as_proposal(current);
      return start_file_picker(program, proposal.filters, proposal.file_name);
    };
  }
  host.open_link = [](const std::string& link) { open_link_with("xdg-open", link); };
  add_clipboard_callbacks(host);
  return host;
}

}  // namespace tessary

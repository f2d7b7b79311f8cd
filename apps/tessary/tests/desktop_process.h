#pragma once

// Runs the desktop program as a child on a private Xvfb display, with every
// folder it reads or writes inside one temporary folder, and talks to it over
// its control channel as a client does.

#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::testing {

// An X server of its own; absent when Xvfb is not installed.
class XvfbDisplay {
 public:
  static std::optional<XvfbDisplay> start();
  XvfbDisplay(XvfbDisplay&& other) noexcept : pid_(other.pid_), display_(std::move(other.display_)) {
    other.pid_ = -1;
  }
  ~XvfbDisplay();
  const std::string& display() const { return display_; }

 private:
  XvfbDisplay(pid_t pid, std::string display) : pid_(pid), display_(std::move(display)) {}
  pid_t pid_ = -1;
  std::string display_;
};

// The folders of one user: config, state, runtime and data homes.
class DesktopHome {
 public:
  DesktopHome();
  ~DesktopHome();
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path data_folder() const { return root_ / "config" / "Varnell"; }
  std::filesystem::path discovery_file() const {
    return root_ / "run" / "Ombrath" / "Varnell" / "control.json";
  }
  std::map<std::string, std::string> environment(const std::string& display) const;
  // Where a test writes a screenshot: the folder VARNELL_KEEP_SCREENSHOTS
  // names when set (to look at them afterwards), else the home itself.
  std::filesystem::path screenshot_path(const std::string& name) const;

 private:
  std::filesystem::path root_;
};

class DesktopProcess {
 public:
  // Starts `tessary` with the arguments and the home's environment plus `extra`.
  DesktopProcess(const DesktopHome& home, const std::string& display, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& extra = {});
  ~DesktopProcess();
  pid_t pid() const { return pid_; }
  // Waits for a discovery file naming this process, then connects.
  bool connect(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  uint16_t port() const { return port_; }
  // One request, one answer line parsed; a discarded value when the connection ends.
  nlohmann::json call(const std::string& method, const nlohmann::json& params = nlohmann::json::object());
  // The exit status, or -1 when it did not end in time (it is then killed).
  int wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  bool running();
  std::string stderr_text() const;

 private:
  bool prove_window();
  nlohmann::json next_line();

  const DesktopHome& home_;
  pid_t pid_ = -1;
  int socket_ = -1;
  uint16_t port_ = 0;
  std::string token_;
  std::string proof_line_;  // the answer to the window's challenge, sent with the first request
  std::string buffer_;
  uint64_t next_id_ = 1;
  std::optional<int> status_;
  std::filesystem::path stderr_path_;
};

// The standard output of a shell command run on the display; empty when it
// fails.
std::string output_on_display(const std::string& display, const std::string& command);

// Calls `method` until `done` holds for its answer (the window plays queued
// input over several frames), at most five seconds; returns the last answer.
nlohmann::json poll_until(DesktopProcess& app, const std::string& method, const nlohmann::json& params,
                          const std::function<bool(const nlohmann::json&)>& done);
// The same, with `done` asked about the answer's result, which is returned.
nlohmann::json result_until(DesktopProcess& app, const std::string& method, const nlohmann::json& params,
                            const std::function<bool(const nlohmann::json&)>& done);

// Runs the console tool with `args` (a shell word list) in the home's
// folders, so that it finds the window there, with `input` on its standard
// input; its standard output, and its exit status in `status`. It runs in
// `folder` when one is given, else in this process's folder.
std::string cli_output_in_home(const DesktopHome& home, const std::string& display, const std::string& args,
                               const std::string& input, int& status,
                               const std::filesystem::path& folder = {});

// The first of the painted runs (ui.drawnTexts' texts) that reads `text`;
// null when none does.
nlohmann::json first_run(const nlohmann::json& texts, std::string_view text);

// Whether an answer's JSON text contains `text` anywhere.
bool has_text(const nlohmann::json& answer, std::string_view text);

}  // namespace tessary::testing

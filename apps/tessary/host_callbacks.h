#pragma once

// The operations the interface asks of the desktop: printing, file pickers
// and opening links. Each slot is empty when this machine cannot serve it;
// the interface then falls back to what it does without a host.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "print_threads.h"

namespace tessary {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

struct SaveProposal {
  std::string file_name;  // stem.extension
  std::vector<FileFilter> filters;
};

struct HostCallbacks {
  std::function<OneShotReceiver<std::vector<PrinterEntry>>()> printer_discovery;
  std::function<OneShotReceiver<PrintOutcome>(std::vector<uint8_t>, PrintJobRequest)> print_job;
  std::function<std::optional<std::string>()> open_file_picker;
  std::function<std::optional<std::string>(const std::string&)> save_as_picker;
  std::function<std::optional<std::string>()> picture_picker;
  std::function<void(const std::string&)> open_link;
  // The three share one clipboard connection, opened on first use.
  std::function<core::Result<void>(const std::string& html, const std::string& text)> clipboard_write;
  std::function<std::optional<std::string>()> clipboard_read_html;
  std::function<std::optional<std::string>()> clipboard_read_text;
};

std::vector<FileFilter> open_file_filters();
std::vector<FileFilter> picture_filters();
// The proposed name and the filters, the chosen extension's first.
SaveProposal save_as_proposal(std::string_view current_name);

// "http", "https" and "mailto" links go to the system's handler.
bool is_external_link(std::string_view link);
// Hands an external link to `opener` (xdg-open) without a shell and without
// waiting; refuses and logs anything else. True when the program started.
bool open_link_with(const std::string& opener, const std::string& link);

// Runs the picker program (zenity) and returns the chosen path; none when
// cancelled, failed or not valid UTF-8.
std::optional<std::string> run_file_picker(const std::string& program, const std::vector<FileFilter>& filters,
                                           const std::optional<std::string>& save_name);

// Fills the three clipboard entries around one shared, lazily opened
// connection to the X display.
void add_clipboard_callbacks(HostCallbacks& host);

// The callbacks of this machine: pickers only when zenity is on the PATH.
HostCallbacks make_host_callbacks();

}  // namespace tessary

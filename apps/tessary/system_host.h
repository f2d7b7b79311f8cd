#pragma once

// How this machine serves what the interface asks of the desktop
// (desktop::HostCallbacks): file pickers through zenity, links through
// xdg-open and the X clipboard. A slot stays empty when the machine cannot
// serve it; the interface then falls back to what it does without a host.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "desktop/host_callbacks.h"

namespace tessary {

using desktop::HostCallbacks;

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

struct SaveProposal {
  std::string file_name;  // stem.extension
  std::vector<FileFilter> filters;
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

// Starts the picker program (zenity) beside the window; null when it could
// not start. Its answer is the path it printed; none when it was cancelled,
// failed, printed nothing or no valid UTF-8.
desktop::FilePickPtr start_file_picker(const std::string& program, const std::vector<FileFilter>& filters,
                                       const std::optional<std::string>& save_name);

// Fills the three clipboard entries around one shared, lazily opened
// connection to the X display.
void add_clipboard_callbacks(HostCallbacks& host);

// The callbacks of this machine: pickers only when zenity is on the PATH.
HostCallbacks make_host_callbacks();

}  // namespace tessary

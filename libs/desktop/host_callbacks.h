#pragma once

// The operations the interface asks of the desktop: printing, file pickers,
// opening links and the clipboard. Each slot is empty when this machine
// cannot serve it; the interface then falls back to what it does without a
// host.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "desktop/file_pick.h"
#include "desktop/spooler_threads.h"

namespace desktop {

struct HostCallbacks {
  std::function<OneShotReceiver<std::vector<PrinterEntry>>()> printer_discovery;
  std::function<OneShotReceiver<PrintOutcome>(std::vector<uint8_t>, PrintJobRequest)> print_job;
  // Takes a PDF when there is no print-job callback.
  std::function<void(std::vector<uint8_t>)> print_fallback;
  // Pickers answer in a later frame (file_pick.h); null when none started.
  std::function<FilePickPtr()> open_file_picker;
  std::function<FilePickPtr(const std::string& suggested_name)> save_as_picker;
  std::function<FilePickPtr()> picture_picker;
  // Gets only external links (http, https, mailto); the host checks again.
  std::function<void(const std::string&)> open_link;
  // Hands a file's bytes to the user under a name when there is no save picker.
  std::function<void(const std::string& name, std::vector<uint8_t> bytes)> save_bytes;
  // The three share one clipboard connection, opened on first use.
  std::function<core::Result<void>(const std::string& html, const std::string& text)> clipboard_write;
  std::function<std::optional<std::string>()> clipboard_read_html;
  std::function<std::optional<std::string>()> clipboard_read_text;
};

}  // namespace desktop

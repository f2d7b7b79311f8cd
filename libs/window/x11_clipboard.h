#pragma once

// The system clipboard on X11, with both forms a spreadsheet copy offers:
// HTML (text/html) and plain text (UTF8_STRING and text/plain). We own the
// CLIPBOARD selection ourselves through a private connection and a hidden
// window, and a thread answers other programs' requests while we hold it.

#include <memory>
#include <optional>
#include <string>

#include "core/result.h"

namespace window {

class X11Clipboard {
 public:
  // None when no X display can be opened.
  static std::unique_ptr<X11Clipboard> open();
  ~X11Clipboard();
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  // Takes the clipboard with both forms (text alone when `html` is empty);
  // the clipboard's error text on failure.
  core::Result<void> write(std::string html, std::string text);
  // The content in the HTML form or as plain text; none when absent, too
  // slow to arrive (one second) or on any error.
  std::optional<std::string> read_html();
  std::optional<std::string> read_text();

  struct Connection;

 private:
  explicit X11Clipboard(std::unique_ptr<Connection> connection);
  void serve();
  std::optional<std::string> read_target(const char* target);
  std::unique_ptr<Connection> x_;
};

// The texts the clipboard callbacks answer with.
inline constexpr const char* kClipboardUnsupported =
    "The selected clipboard is not supported with the current system configuration.";
inline constexpr const char* kClipboardHeld =
    "The native clipboard is not accessible due to being held by another party.";
inline constexpr const char* kClipboardConversion =
    "The image or the text that was about the be transferred to/from the clipboard could not be converted to "
    "the "
    "appropriate format.";

}  // namespace window

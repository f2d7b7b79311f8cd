#pragma once

// The File screen's print panel: the printer choices in the interface
// language and, under them, one line saying what the print service is doing.

#include <optional>
#include <string>

#include "toolkit/ui.h"
#include "ui/print_settings.h"

namespace ui {

// The status line of a status; none while idle. The key is translated
// first, then "{receipt}" or "{error}" is filled with the status text.
std::optional<std::string> print_status_text(const PrintStatus& status, desktop::Language language);

void print_panel(PrintState& print, tk::Ui& ui, const PrinterDiscovery& discovery, desktop::Language language);

}  // namespace ui

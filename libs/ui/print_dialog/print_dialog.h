#pragma once

// The print choices drawn inline in the File screen's print page: printer,
// refresh, copies, two-sided mode and grayscale. Everything it shows or
// changes lives in the print state; it keeps nothing of its own.

#include <string_view>

#include "toolkit/ui.h"
#include "ui/print_settings.h"

namespace ui {

struct PrintDialogTexts {
  std::string_view printer = "Printer";
  std::string_view select_printer = "Select a printer";
  std::string_view refresh = "Refresh printers";
  std::string_view copies = "Copies";
  std::string_view two_sided = "Two-sided printing";
  std::string_view printer_default = "Printer default";
  std::string_view one_sided = "One-sided";
  std::string_view long_edge = "Two-sided: long edge";
  std::string_view short_edge = "Two-sided: short edge";
  std::string_view grayscale = "Grayscale";
};

// The width both combo boxes take from what is available.
float print_dialog_width(float available);

// Starts the first discovery itself, polls the print state, then draws. The
// whole dialog is disabled while a job is being submitted.
void printer_picker(PrintState& print, tk::Ui& ui, tk::Id scope, const PrinterDiscovery& discovery,
                    const PrintDialogTexts& texts);

}  // namespace ui

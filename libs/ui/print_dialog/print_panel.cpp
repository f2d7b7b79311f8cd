/*
 * Translates the dialog's texts, draws the picker and puts the status line under it. The picker
 * polls the print state while drawing, so the status has to be read after it to show a result in
 * the frame it arrives.
 */
#include "ui/print_dialog/print_panel.h"

#include "ui/print_dialog/print_dialog.h"
#include "ui/theme/language.h"

namespace ui {

namespace {

// Replaces every occurrence of the field in the translated text. The search resumes behind the
// inserted value, so a value that itself contains the field is not expanded again: "no paper" put
// in at 14 continues at 22. The field must not be empty.
std::string filled(std::string_view key, desktop::Language language, std::string_view field,
                   std::string_view value) {
  std::string text(tr(language, key));
  for (size_t at = 0; (at = text.find(field, at)) != std::string::npos; at += value.size())
    text.replace(at, field.size(), value);
  return text;
}

bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos; }

}  // namespace

std::optional<std::string> print_status_text(const PrintStatus& status, desktop::Language language) {
  using Kind = PrintStatus::Kind;
  switch (status.kind) {
    case Kind::Idle:
      return std::nullopt;
    case Kind::FindingPrinters:
      return std::string(tr(language, "Finding printers\xE2\x80\xA6"));
    case Kind::NoPrinters:
      return std::string(tr(language, "No printers found. Configure a system printer or export a PDF."));
    case Kind::DiscoveryFailed:
      return std::string(tr(language, "Printer discovery failed."));
    case Kind::Submitting:
      return std::string(tr(language, "Submitting print job\xE2\x80\xA6"));
    case Kind::Submitted:
      // An empty or whitespace-only receipt gets the shorter sentence, which avoids a colon with
      // nothing after it.
      if (blank(status.text)) return std::string(tr(language, "Print job submitted."));
      return filled("Print job submitted: {receipt}", language, "{receipt}", status.text);
    case Kind::Failed:
      return filled("Print failed: {error}", language, "{error}", status.text);
    case Kind::WorkerStopped:
      return std::string(tr(language, "Print failed: the printing worker stopped."));
  }
  return std::nullopt;
}

void print_panel(PrintState& print, tk::Ui& ui, const PrinterDiscovery& discovery,
                 desktop::Language language) {
  // The initializers are positional and share one type, so they must follow the member order of
  // the struct; a swapped pair would still compile and show the wrong label.
  const PrintDialogTexts texts{
      tr(language, "Printer"),   tr(language, "Select a printer"),     tr(language, "Refresh printers"),
      tr(language, "Copies"),    tr(language, "Two-sided printing"),   tr(language, "Printer default"),
      tr(language, "One-sided"), tr(language, "Two-sided: long edge"), tr(language, "Two-sided: short edge"),
      tr(language, "Grayscale")};
  printer_picker(print, ui, tk::Id::make("tessary_print_settings"), discovery, texts);
  if (std::optional<std::string> line = print_status_text(print.status, language)) ui.label_wrapped(*line);
}

}  // namespace ui

/*
 * Draws the printer choices straight from the shared print state and writes picks back into it.
 * The picker first moves pending discovery or job results into that state, then draws the body, so
 * the frame shows what has just arrived. The body runs in a child Ui, whose used size is claimed
 * from the parent afterwards so that later widgets land below it.
 */
#include "ui/print_dialog/print_dialog.h"

#include <algorithm>
#include <array>
#include <vector>

#include "toolkit/combo_box.h"
#include "toolkit/drag_number.h"
#include "toolkit/grid_layout.h"

namespace ui {

namespace {

// Maps a combo box row to the stored duplex value: picking row 1 stores 0, one-sided.
constexpr std::array<uint8_t, 4> kDuplexOrder{255, 0, 1, 2};

std::string_view duplex_text(uint8_t duplex, const PrintDialogTexts& texts) {
  switch (duplex) {
    case 0:
      return texts.one_sided;
    case 1:
      return texts.long_edge;
    case 2:
      return texts.short_edge;
    default:
      return texts.printer_default;
  }
}

void print_dialog_body(PrintState& print, tk::Ui& ui, tk::Id scope, const PrinterDiscovery& discovery,
                       const PrintDialogTexts& texts) {
  const float width = print_dialog_width(ui.available_size().x);
  const tk::Id printer_label = ui.label(texts.printer).id;
  // These are views into the printer entries, so the list must not change before the combo box
  // returns. A refresh click below only starts a request and leaves the list alone.
  std::vector<std::string_view> names;
  names.reserve(print.printers.size());
  for (const desktop::PrinterEntry& p : print.printers) names.push_back(p.name);
  std::string_view shown = print.printer.empty() ? texts.select_printer : std::string_view(print.printer);
  if (auto picked = tk::combo_box(ui, scope.with("printer"), shown, names, width))
    if (names[*picked] != print.printer) print.printer = std::string(names[*picked]);
  ui.ctx().set_labelled_by(scope.with("printer"), printer_label);

  tk::enabled_scope(ui, !print.discovery, [&](tk::Ui& scoped) {
    if (scoped.button(texts.refresh).clicked) (void)start_printer_discovery(print, discovery);
  });

  ui.horizontal([&](tk::Ui& row) {
    const tk::Id copies_label = row.label(texts.copies).id;
    tk::drag_number(row, scope.with("copies"), print.copies, 1, 999);
    row.ctx().set_labelled_by(scope.with("copies"), copies_label);
  });

  const tk::Id two_sided_label = ui.label(texts.two_sided).id;
  std::array<std::string_view, kDuplexOrder.size()> modes;
  for (size_t i = 0; i < modes.size(); ++i) modes[i] = duplex_text(kDuplexOrder[i], texts);
  if (auto picked = tk::combo_box(ui, scope.with("duplex"), duplex_text(print.duplex, texts), modes, width)) {
    if (kDuplexOrder[*picked] != print.duplex) print.duplex = kDuplexOrder[*picked];
  }
  ui.ctx().set_labelled_by(scope.with("duplex"), two_sided_label);
  ui.checkbox(print.grayscale, texts.grayscale);
}

}  // namespace

// The lower bound wins in a narrow panel: 10 available still gives 32, while 500 gives 230.
float print_dialog_width(float available) { return std::clamp(available, 32.0f, 230.0f); }

void printer_picker(PrintState& print, tk::Ui& ui, tk::Id scope, const PrinterDiscovery& discovery,
                    const PrintDialogTexts& texts) {
  // The started flag keeps a failed or empty first discovery from being repeated every frame;
  // after that the refresh button asks again.
  if (!print.discovery_started && !print.discovery && !print.submission)
    (void)start_printer_discovery(print, discovery);
  tk::Context& ctx = ui.ctx();
  poll_print_service(print, [&ctx] { ctx.request_repaint_after(0.1); });
  tk::Ui scoped(ctx, ui.layer(), scope, ui.available_rect(), ui.clip_rect());
  scoped.set_enabled(ui.enabled());
  tk::enabled_scope(scoped, !print.submission,
                    [&](tk::Ui& body) { print_dialog_body(print, body, scope, discovery, texts); });
  ui.allocate_space(scoped.min_rect().size());
}

}  // namespace ui

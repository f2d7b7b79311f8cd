/*
 * Carries cell text between the engine's commands and the host's clipboard, and generated PDFs to
 * the host's printing. A copy or cut runs its command and publishes the text; a cut also leaves a
 * snapshot, which a later paste compares with the clipboard to recognise its own text. Printing
 * runs the print command, decodes the PDF and stores the receiver whose progress poll_print_status
 * reports.
 */
#include "ui/clipboard.h"

#include <nlohmann/json.hpp>

#include "model/base64.h"
#include "platform/log.h"
#include "ui/command_port.h"
#include "ui/print_dialog/print_panel.h"
#include "ui/print_settings.h"
#include "ui/ui_effects.h"

namespace ui {

namespace {

using Json = nlohmann::json;

// Trailing CR and LF dropped, every other CR skipped, so CR LF and LF line
// ends compare equal.
std::string cut_comparison_form(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r') out.push_back(c);
  return out;
}

}  // namespace

std::string normalise_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A CR without an LF after it is kept: "a\r\nb\rc" becomes "a\nb\rc".
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

std::optional<std::string> read_clipboard_text(const GuiState& state) {
  if (!state.host.clipboard_read_text) return std::nullopt;
  std::optional<std::string> text = state.host.clipboard_read_text();
  if (!text || text->empty()) return std::nullopt;
  return normalise_line_ends(*text);
}

void copy_to_clipboard(GuiState& state, std::string_view id) {
  // HTML is requested only when the host has a writer that could take it.
  bool html = bool(state.host.clipboard_write);
  RouteFollowUps asks;
  engine::CommandResult result = route_command(state, id, Json{{"html", html}}, asks);
  if (!result) return show_command_error(state, result.error());
  // An answer without a text leaves both snapshots and the clipboard as they were.
  if (!result->is_object()) return;
  auto text = result->find("text");
  if (text == result->end() || !text->is_string()) return;
  const std::string& plain = text->get_ref<const std::string&>();
  // While this is empty, paste_params takes no clipboard text for the engine's own copy.
  state.copy_snapshot.reset();
  if (asks.clipboard == engine::UiEffect::Kind::Cut)
    state.cut_snapshot = normalise_line_ends(plain);
  else
    state.cut_snapshot.reset();
  auto markup = result->find("html");
  if (markup != result->end() && markup->is_string() && state.host.clipboard_write) {
    core::Result<void> written = state.host.clipboard_write(markup->get<std::string>(), plain);
    if (written) return;
    platform::log_record("tessary::ui", platform::LogLevel::warn,
                         "HTML clipboard unavailable; copying plain text: {}", written.error());
  }
  // Reached when there is no markup, no HTML writer, or the write failed; a successful write has
  // already returned, so the text is not put out twice.
  state.clipboard_output = plain;
}

Json paste_params(GuiState& state, const std::optional<std::string>& text) {
  // The copy must match exactly and the engine must still hold its clipboard; otherwise the text
  // is treated as coming from outside.
  if (!text || (state.engine.clipboard && text == state.copy_snapshot)) return Json::object();
  return external_paste_params(state, *text);
}

Json external_paste_params(GuiState& state, const std::string& text) {
  // A cut is compared loosely, as line ends may change on the system clipboard: "1\t2\n" and
  // "1\t2\r\n" both reduce to "1\t2" and match. A mismatch drops the snapshot and the text is
  // pasted as external.
  if (state.cut_snapshot) {
    if (cut_comparison_form(*state.cut_snapshot) != cut_comparison_form(text))
      state.cut_snapshot.reset();
    else if (!state.engine.clipboard)
      return Json::object();  // the cut was pasted: the engine answers "Nothing to paste."
  }
  std::optional<std::string> html =
      state.host.clipboard_read_html ? state.host.clipboard_read_html() : std::nullopt;
  if (html) return Json{{"text", text}, {"html", *html}};
  return Json{{"text", text}};
}

void paste_clipboard(GuiState& state) { paste_clipboard_text(state, read_clipboard_text(state)); }

void paste_clipboard_text(GuiState& state, const std::optional<std::string>& text) {
  // An empty text is folded into none, so both lead to the engine's own range.
  run_command(state, "edit.paste", paste_params(state, text && !text->empty() ? text : std::nullopt));
}

void paste_external_text(GuiState& state, const std::string& text) {
  run_command(state, "edit.paste", external_paste_params(state, text));
}

CommandOutcome submit_print_job(GuiState& state, Json params) {
  PrintState& print = state.print;
  if (state.host.print_job) {
    // Checked before the command runs, so no PDF is generated for a job that has no listed printer
    // or would overlap a discovery or submission in progress. Hosts without a print worker skip
    // this.
    bool known = std::ranges::any_of(print.printers, [&](const auto& p) { return p.name == print.printer; });
    if (print.discovery || print.submission || !known)
      return core::fail("Select an available printer in File > Print before submitting.");
  }
  CommandOutcome result = run_ui_command(state, "file.print", std::move(params));
  if (!result) return result;
  const Json* base64 = nullptr;
  if (result->is_object()) {
    auto it = result->find("base64");
    if (it != result->end() && it->is_string()) base64 = &*it;
  }
  if (!base64) return core::fail("The print command did not produce a PDF.");
  std::optional<std::vector<uint8_t>> pdf = model::base64_decode_bytes(base64->get_ref<const std::string&>());
  if (!pdf) return core::fail("Couldn't decode the generated PDF.");
  // Taken now because either host callback below receives the PDF by move.
  size_t size = pdf->size();
  if (state.host.print_job) {
    uint32_t pages = 0;
    // The page count stays 0 when the command does not answer with an unsigned number.
    if (auto it = result->find("pages"); it != result->end() && it->is_number_unsigned())
      pages = it->get<uint32_t>();
    desktop::PrintJobRequest request{print.printer, print.copies, print.grayscale, print.duplex, pages};
    auto receiver = state.host.print_job(std::move(*pdf), std::move(request));
    if (print.submission) return core::fail("A print job is already being submitted.");
    print.submission.emplace(std::move(receiver));
    print.status = {PrintStatus::Kind::Submitting, ""};
    // Forgetting the last reported status lets a job that ends just like the previous one be
    // reported again.
    state.last_print_status.reset();
  } else if (state.host.print_fallback) {
    state.host.print_fallback(std::move(*pdf));
  } else {
    return core::fail("Printing is unavailable here; export a PDF instead.");
  }
  return Json{{"printing", true}, {"bytes", size}, {"pending", bool(state.host.print_job)}};
}

void poll_print_status(GuiState& state) {
  poll_printer_discovery(state.print);
  poll_print_job(state.print);
  const PrintStatus& status = state.print.status;
  // Each change is handled once: polls that see Submitting, Submitted, Submitted raise one toast,
  // on the second. The status is remembered before the filter below, so silent states count as
  // changes too.
  if (state.last_print_status == status) return;
  state.last_print_status = status;
  using Kind = PrintStatus::Kind;
  if (status.kind != Kind::Submitted && status.kind != Kind::Failed && status.kind != Kind::WorkerStopped)
    return;
  std::optional<std::string> text = print_status_text(status, state.ui.language);
  if (!text) return;
  if (status.kind == Kind::Submitted)
    state.toast = {*text, now_ms()};
  else
    show_command_error(state, *text);
}

}  // namespace ui

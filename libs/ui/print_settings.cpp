/*
 * Runs the print state through its requests and offers the same settings as a JSON command.
 * Discovery and submission each hold a receiver in the state while pending; polling takes the
 * result, drops the receiver and sets the status. Whether a receiver is present therefore decides
 * what may start, what counts as ready and whether another repaint is needed.
 */
#include "ui/print_settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "ui/record_lists.h"

namespace ui {

namespace {

using Json = nlohmann::json;

constexpr uint8_t kPrinterDefaultDuplex = 255;

bool printer_listed(const PrintState& print, std::string_view name) {
  return std::ranges::any_of(print.printers, [&](const desktop::PrinterEntry& p) { return p.name == name; });
}

// Builds the reply from the state as it stands, so a refresh started by the same call already
// reads as discovering and not ready.
Json print_settings_answer(const PrintState& print) {
  Json printers = Json::array();
  for (const desktop::PrinterEntry& p : print.printers)
    printers.push_back(printer_entry_json(p.name, p.is_default));
  // The text is reported just for a finished job, where it holds the outcome's receipt or error.
  const bool detailed =
      print.status.kind == PrintStatus::Kind::Submitted || print.status.kind == PrintStatus::Kind::Failed;
  return Json{{"busy", print.submission.has_value()},
              {"copies", print.copies},
              {"detail", detailed ? print.status.text : std::string()},
              {"discovering", print.discovery.has_value()},
              {"duplex", std::string(duplex_name(print.duplex))},
              {"grayscale", print.grayscale},
              {"printer", print.printer},
              {"printers", std::move(printers)},
              {"ready", printer_is_available(print)},
              {"status", std::string(print_status_name(print.status.kind))}};
}

}  // namespace

std::string_view duplex_name(uint8_t duplex) {
  switch (duplex) {
    case 0:
      return "off";
    case 1:
      return "longEdge";
    case 2:
      return "shortEdge";
    default:
      return "printerDefault";
  }
}

// Inverse of the naming above for the four known names, case-sensitive; another name gives none,
// so the caller can refuse it.
std::optional<uint8_t> duplex_from_name(std::string_view name) {
  if (name == "printerDefault") return kPrinterDefaultDuplex;
  if (name == "off") return 0;
  if (name == "longEdge") return 1;
  if (name == "shortEdge") return 2;
  return std::nullopt;
}

std::string_view print_status_name(PrintStatus::Kind kind) {
  switch (kind) {
    case PrintStatus::Kind::Idle:
      return "idle";
    case PrintStatus::Kind::FindingPrinters:
      return "findingPrinters";
    case PrintStatus::Kind::NoPrinters:
      return "noPrinters";
    case PrintStatus::Kind::DiscoveryFailed:
      return "discoveryFailed";
    case PrintStatus::Kind::Submitting:
      return "submitting";
    case PrintStatus::Kind::Submitted:
      return "submitted";
    case PrintStatus::Kind::Failed:
      return "failed";
    case PrintStatus::Kind::WorkerStopped:
      return "workerStopped";
  }
  return "idle";
}

// The chosen name must still be in the list, because a failed discovery empties the list but keeps
// the choice.
bool printer_is_available(const PrintState& print) {
  return !print.discovery && !print.submission && !print.printers.empty() &&
         printer_listed(print, print.printer);
}

// Refuses while a discovery or a submission is pending, since both report through the one status
// field. The old printer list stays in place until the answer arrives.
bool start_printer_discovery(PrintState& print, const PrinterDiscovery& discovery) {
  if (!discovery || print.discovery || print.submission) return false;
  print.discovery.emplace(discovery());
  print.discovery_started = true;
  print.status = {PrintStatus::Kind::FindingPrinters, ""};
  return true;
}

void poll_printer_discovery(PrintState& print) {
  if (!print.discovery) return;
  using State = desktop::OneShotReceiver<std::vector<desktop::PrinterEntry>>::State;
  std::vector<desktop::PrinterEntry> printers;
  State state = print.discovery->try_receive(printers);
  if (state == State::Waiting) return;
  // Both remaining outcomes end the request, so the receiver goes first; otherwise the next frame
  // would poll a finished channel and refresh would stay blocked.
  print.discovery.reset();
  // The sender went away without an answer. The chosen name is kept, so a later discovery that
  // lists it again restores the choice.
  if (state == State::Disconnected) {
    print.printers.clear();
    print.status = {PrintStatus::Kind::DiscoveryFailed, ""};
    return;
  }
  print.printers = std::move(printers);
  // A choice that is still listed survives a refresh. Otherwise the default printer is taken, then
  // the first one: with A and B listed, B default and C chosen before, B is picked. An empty list
  // clears the name.
  if (!printer_listed(print, print.printer)) {
    auto chosen =
        std::ranges::find_if(print.printers, [](const desktop::PrinterEntry& p) { return p.is_default; });
    if (chosen == print.printers.end()) chosen = print.printers.begin();
    print.printer = chosen == print.printers.end() ? std::string() : chosen->name;
  }
  print.status = {print.printers.empty() ? PrintStatus::Kind::NoPrinters : PrintStatus::Kind::Idle, ""};
}

// Finishes a job in the same way as a discovery: waiting changes nothing, and a lost sender is
// told apart from a job that reported failure.
void poll_print_job(PrintState& print) {
  if (!print.submission) return;
  desktop::PrintOutcome outcome;
  auto state = print.submission->try_receive(outcome);
  using State = desktop::OneShotReceiver<desktop::PrintOutcome>::State;
  if (state == State::Waiting) return;
  print.submission.reset();
  if (state == State::Disconnected)
    print.status = {PrintStatus::Kind::WorkerStopped, ""};
  else
    print.status = {outcome.ok ? PrintStatus::Kind::Submitted : PrintStatus::Kind::Failed, outcome.text};
}

void poll_print_service(PrintState& print, const std::function<void()>& repaint_soon) {
  poll_printer_discovery(print);
  poll_print_job(print);
  // Checked after both polls, so a request that finished just now asks for no further frame. The
  // callback may be empty.
  if ((print.discovery || print.submission) && repaint_soon) repaint_soon();
}

// Validates first and writes last: a refused value leaves the state untouched. Absent keys keep
// their current values, and an empty object just reads the settings, which is allowed even during
// a submission.
core::Result<Json> ui_print_settings(PrintState& print, const Json& params,
                                     const PrinterDiscovery& discovery) {
  if (!params.is_object()) return core::fail("print settings must be an object");
  for (const auto& [key, value] : params.items())
    if (key != "printer" && key != "copies" && key != "duplex" && key != "grayscale" && key != "refresh")
      return core::fail("unknown print setting; use printer, copies, duplex, grayscale or refresh");
  if (!params.empty() && print.submission)
    return core::fail("wait for the active print submission before changing settings");

  // Working copies collect the new values until every key has passed.
  std::string printer = print.printer;
  uint32_t copies = print.copies;
  uint8_t duplex = print.duplex;
  bool grayscale = print.grayscale;
  if (auto it = params.find("printer"); it != params.end()) {
    if (!it->is_string() || !printer_listed(print, it->get_ref<const std::string&>()))
      return core::fail("printer must be a name from the discovered list");
    printer = it->get<std::string>();
  }
  if (auto it = params.find("copies"); it != params.end()) {
    // Only a whole number written without a fraction: 2.0 is a float here.
    bool whole = it->is_number_unsigned() || (it->is_number_integer() && it->get<int64_t>() >= 0);
    // The sign is tested before the unsigned read, because -1 would otherwise turn into a huge
    // number. It becomes 0 here and is refused, as is a plain 0 by the lower bound.
    uint64_t n = whole ? it->get<uint64_t>() : 0;
    if (!whole || n < 1 || n > 999) return core::fail("copies must be an integer from 1 to 999");
    copies = uint32_t(n);
  }
  if (auto it = params.find("duplex"); it != params.end()) {
    std::optional<uint8_t> mode;
    // Null is accepted as another way to ask for the printer default; a number leaves the mode
    // unset and is refused.
    if (it->is_null())
      mode = kPrinterDefaultDuplex;
    else if (it->is_string())
      mode = duplex_from_name(it->get_ref<const std::string&>());
    if (!mode) return core::fail("duplex must be printerDefault, off, longEdge or shortEdge");
    duplex = *mode;
  }
  if (auto it = params.find("grayscale"); it != params.end()) {
    if (!it->is_boolean()) return core::fail("grayscale must be a boolean");
    grayscale = it->get<bool>();
  }
  // Handled last because starting a discovery is the one step that cannot be taken back; no check
  // after it can fail. A false value is valid and does nothing.
  if (auto it = params.find("refresh"); it != params.end()) {
    if (!it->is_boolean()) return core::fail("refresh must be a boolean");
    if (it->get<bool>()) {
      if (!discovery) return core::fail("native printer discovery is unavailable here");
      if (!start_printer_discovery(print, discovery))
        return core::fail("printer discovery or submission is already active");
    }
  }
  // The printer was checked against the list from before the refresh; if the new list lacks it,
  // polling replaces it.
  print.printer = std::move(printer);
  print.copies = copies;
  print.duplex = duplex;
  print.grayscale = grayscale;
  return print_settings_answer(print);
}

}  // namespace ui

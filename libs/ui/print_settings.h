#pragma once

// The printer choice, copies, two-sided mode and grayscale that a print job
// is sent with, read and changed by "ui.printSettings", and the printer
// discovery that fills the list they are chosen from.

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "ui/gui_state.h"

namespace ui {

using PrinterDiscovery = std::function<desktop::OneShotReceiver<std::vector<desktop::PrinterEntry>>()>;

// "printerDefault", "off", "longEdge", "shortEdge".
std::string_view duplex_name(uint8_t duplex);
std::optional<uint8_t> duplex_from_name(std::string_view name);
std::string_view print_status_name(PrintStatus::Kind kind);

// Nothing pending, at least one printer found and the chosen one among them.
bool printer_is_available(const PrintState& print);
// False (nothing started) while a discovery or a job is pending.
bool start_printer_discovery(PrintState& print, const PrinterDiscovery& discovery);
// Takes a finished discovery: the chosen printer stays when still listed,
// else the default one, else the first one.
void poll_printer_discovery(PrintState& print);
// Takes a finished job's outcome; a worker gone without one is WorkerStopped.
void poll_print_job(PrintState& print);
// Both, discovery first; asks for another look soon while either is pending.
void poll_print_service(PrintState& print, const std::function<void()>& repaint_soon);

// "ui.printSettings": validates every given setting before storing any;
// an empty object only reports them.
core::Result<nlohmann::json> ui_print_settings(PrintState& print, const nlohmann::json& params,
                                               const PrinterDiscovery& discovery);

}  // namespace ui

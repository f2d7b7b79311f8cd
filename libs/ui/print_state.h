#pragma once

// The printers the window knows, the choices of the Print page and where a
// discovery or a submitted job stands.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop/host_callbacks.h"
#include "desktop/one_shot.h"

namespace ui {

struct PrintStatus {
  enum class Kind : uint8_t {
    Idle,
    Submitting,
    Submitted,
    Failed,
    WorkerStopped,
    FindingPrinters,
    NoPrinters,
    DiscoveryFailed
  };
  Kind kind = Kind::Idle;
  std::string text;  // the receipt of Submitted, the error of Failed
  friend bool operator==(const PrintStatus&, const PrintStatus&) = default;
};

struct PrintState {
  std::vector<desktop::PrinterEntry> printers;
  std::string printer;  // the chosen one
  uint32_t copies = 1;
  uint8_t duplex = 255;  // 0 off, 1 long edge, 2 short edge, anything else the printer's own
  bool grayscale = false;
  std::optional<desktop::OneShotReceiver<std::vector<desktop::PrinterEntry>>> discovery;
  std::optional<desktop::OneShotReceiver<desktop::PrintOutcome>> submission;
  PrintStatus status;
  bool discovery_started = false;  // the print dialog starts the first discovery itself
};

}  // namespace ui

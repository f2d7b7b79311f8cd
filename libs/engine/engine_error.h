#pragma once

// EngineError: why a command did not run or did not finish, and the text a
// caller shows for it. Outcome<T>: a command's value or its EngineError.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/error_or.h"

namespace engine {

enum class EngineErrorKind : uint8_t {
  UnknownCommand,  // subject: the command id
  Unavailable,     // subject: the command id; message: the reason
  InvalidParams,   // subject: the command id (or "sheet", "cell", "range"); message
  NoWorkbook,
  Failed,    // message: a text a user should read
  Internal,  // subject: the command id; message: what the failure carried
  // Failed in a way the caller can answer (message as for Failed): the
  // workbook opens with its password; the report may replace the data in
  // its output range (overwrite: true).
  PasswordNeeded,
  OutputOccupied,
};

struct EngineError {
  EngineErrorKind kind = EngineErrorKind::Failed;
  std::string subject;
  std::string message;
  friend bool operator==(const EngineError&, const EngineError&) = default;
};

EngineError unknown_command_error(std::string_view id);
EngineError unavailable_error(std::string_view id, std::string_view reason);
EngineError invalid_params_error(std::string_view subject, std::string_view message);
EngineError no_workbook_error();
EngineError failed_error(std::string message);
EngineError password_needed_error(std::string message);
EngineError output_occupied_error(std::string message);
EngineError internal_error(std::string_view id, std::string_view message);
// Failed, "<path>: " and the system's text of the error number.
EngineError os_error(std::string_view path, int error_number);

// "unknown command `x`", "command `x` is not available right now: ...",
// "invalid parameters for `x`: ...", "no workbook open", the bare message
// (Failed, PasswordNeeded, OutputOccupied),
// "internal error in `x` (the workbook was kept as it was): ...".
std::string engine_error_display(const EngineError& error);

template <typename T>
using Outcome = core::ErrorOr<T, EngineError>;

}  // namespace engine

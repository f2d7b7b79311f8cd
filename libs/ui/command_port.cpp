/*
 * Carries commands to the engine and converts failures between the typed EngineError and plain
 * text.
 */
#include "ui/command_port.h"

#include <nlohmann/json.hpp>

#include "engine/execution.h"

namespace ui {

engine::CommandResult port_run(engine::Engine& engine, std::string_view id, nlohmann::json params) {
  return engine::engine_execute(engine, id, std::move(params));
}

// The switch has no default, so a compiler that checks enum switches can point out a new kind that
// nobody has placed in either group.
std::string error_message(const engine::EngineError& error) {
  switch (error.kind) {
    case engine::EngineErrorKind::InvalidParams:
    case engine::EngineErrorKind::Failed:
    case engine::EngineErrorKind::PasswordNeeded:
    case engine::EngineErrorKind::OutputOccupied:
      return error.message;
    case engine::EngineErrorKind::UnknownCommand:
    case engine::EngineErrorKind::Unavailable:
    case engine::EngineErrorKind::NoWorkbook:
    case engine::EngineErrorKind::Internal:
      break;
  }
  return engine::engine_error_display(error);
}

bool shows_as_toast(const engine::EngineError& error) {
  return error.kind == engine::EngineErrorKind::Unavailable;
}

core::Result<nlohmann::json> with_error_text(engine::CommandResult result) {
  // Kind and message become one string here, so shows_as_toast can no longer be asked about the
  // failure.
  if (!result) return core::fail(engine::engine_error_display(result.error()));
  return std::move(result).value();
}

// A failure that went through with_error_text does not get its former kind back.
engine::CommandResult failure_as_error(core::Result<nlohmann::json> result) {
  if (!result) return engine::failed_error(result.error());
  return std::move(result).value();
}

}  // namespace ui

#pragma once

// The interface's one way into the engine's commands. A failure stays an
// EngineError (its kind, subject and message) until the message box, the
// toast or a text reply shows it, so nothing has to read it back from text.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

#include "core/result.h"
#include "engine/catalogue.h"
#include "engine/engine_error.h"

namespace engine {
struct Engine;
}

namespace ui {

// Runs an engine command as the user's own action.
engine::CommandResult port_run(engine::Engine& engine, std::string_view id, nlohmann::json params);

// What a message box says about a failure: the message alone where the
// error is a command's bad parameters or a plain failure, the whole
// description otherwise ("unknown command `x`", "no workbook open", ...).
std::string error_message(const engine::EngineError& error);

// A precondition failure goes to the toast rather than the message box.
bool shows_as_toast(const engine::EngineError& error);

// The result with the failure as its display text, for callers that answer
// in text (the control channel, scripts).
core::Result<nlohmann::json> with_error_text(engine::CommandResult result);

// A result whose failure is known only as text (the interface's own
// commands), as a plain failure carrying that text.
engine::CommandResult failure_as_error(core::Result<nlohmann::json> result);

}  // namespace ui

/*
 * Answers requests inside the process by matching the method name in a fixed order: a few built-in
 * methods, then the refused window methods, then a catalogue command by its id. Both ways of
 * running a command, engine.execute and the id sent as the method, end in headless_run_command,
 * which turns an engine error into plain text.
 */
#include "mcp/headless_backend.h"

#include <fmt/format.h>

#include "core/quoted_argument.h"
#include "engine/command_lookup.h"
#include "engine/journal.h"
#include "engine/programmatic.h"

namespace mcp {
namespace {

using Json = nlohmann::json;

core::Result<Json> execute(engine::Engine& engine, const Json& params) {
  auto command = params.is_object() ? params.find("command") : params.end();
  if (!params.is_object() || command == params.end() || !command->is_string())
    return core::fail("engine.execute: missing `command`");
  const std::string& id = command->get_ref<const std::string&>();
  auto inner = params.find("params");
  // Absent params become an empty object, while an explicit null is handed on as null.
  if (inner == params.end()) return headless_run_command(engine, id, Json::object());
  if (!inner->is_null() && !inner->is_object())
    return core::fail(
        fmt::format("engine.execute: `params` of `{}` must be an object", core::quoted_argument(id)));
  return headless_run_command(engine, id, *inner);
}

// A `search` that is missing or not a string gives the whole list instead of a failure.
Json list_commands(const engine::Engine& engine, const Json& params) {
  std::vector<engine::CommandInfo> entries = engine::list_command_infos(engine);
  auto search = params.is_object() ? params.find("search") : params.end();
  if (params.is_object() && search != params.end() && search->is_string())
    entries = engine::filter_command_infos(std::move(entries), search->get_ref<const std::string&>());
  Json list = Json::array();
  for (const engine::CommandInfo& info : entries) list.push_back(engine::serialize_command_info(info));
  return list;
}

}  // namespace

core::Result<Json> headless_run_command(engine::Engine& engine, std::string_view id, Json params) {
  engine::CommandResult result = engine::engine_execute_programmatic(engine, id, std::move(params));
  if (!result) return core::fail(engine::engine_error_display(result.error()));
  return std::move(result).value();
}

core::Result<Json> HeadlessBackend::request(std::string_view method, const Json& given) {
  const Json params = given.is_null() ? Json::object() : given;
  if (method == "ping") return Json("pong");
  if (method == "engine.execute") return execute(engine_, params);
  if (method == "engine.commands") return list_commands(engine_, params);
  if (method == "engine.journal") return engine::journal_json(engine_.journal);
  // Tested before the catalogue lookup, so an id with one of these prefixes gets the no-window
  // text and is not run. Both are prefix tests: `app.screenshot.x` would be refused too.
  if (method.starts_with("ui.") || method.starts_with("app.screenshot"))
    return core::fail(fmt::format("{}: {}", method, kNoUiText));
  if (engine::find_command(method)) return headless_run_command(engine_, method, params);
  return core::fail(fmt::format("unknown method `{}`", core::quoted_argument(method)));
}

}  // namespace mcp

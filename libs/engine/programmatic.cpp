#include "engine/programmatic.h"

#include <fmt/format.h>

#include "engine/cmd/data/text_import.h"
#include "engine/cmd/file/file_commands.h"
#include "engine/engine.h"
#include "engine/execution.h"

namespace engine {

namespace {

std::string_view missing_file_params(std::string_view id) {
  if (id == commands::kFileOpen.id) return "`path` or `base64`";
  if (id == commands::kDataFromTextCsv.id || id == commands::kDataGetData.id) return "`path` or `text`";
  return "`path`";
}

}  // namespace

CommandResult refuse_file_dialogs(std::string_view id, CommandResult outcome, std::span<const UiEffect> effects) {
  if (!outcome) return outcome;
  for (const UiEffect& effect : effects) {
    if (effect.kind == UiEffect::Kind::OpenDialog && (effect.dialog == "open" || effect.dialog == "saveAs")) {
      return invalid_params_error(
          id, fmt::format("missing {}: programmatic calls never open dialogs", missing_file_params(id)));
    }
  }
  return outcome;
}

CommandResult engine_execute_programmatic(Engine& engine, std::string_view id, nlohmann::json params) {
  CommandResult outcome = engine_execute(engine, id, std::move(params));
  std::vector<UiEffect> effects = std::move(engine.ui_effects);
  engine.ui_effects.clear();
  return refuse_file_dialogs(id, std::move(outcome), effects);
}

}  // namespace engine

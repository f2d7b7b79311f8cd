/*
 * Turns one command into either a removal or a picture insertion. Only a boolean true under
 * `clear` takes the removal path, a transaction on the active sheet; other input is copied,
 * stamped with a fixed alternative text and anchor, and passed to insert_picture, which does the
 * insertion under this command's id.
 */
#include "engine/cmd/page/sheet_background.h"

#include <nlohmann/json.hpp>

#include "engine/cmd/insert/picture_command.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/list_pruning.h"

namespace engine {

CommandResult run_edit_page_background(Engine& engine, size_t sheet_index) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!sheet) return std::move(sheet).error();
    model::remove_sheet_background(sheet.value()->images.mut());
    return nlohmann::json(nullptr);
  });
}

CommandResult cmd_page_background(Engine& engine, const nlohmann::json& params) {
  if (params.is_object()) {
    auto clear = params.find("clear");
    // The type test comes before get<bool>(), which throws on a value that is no boolean. `clear:
    // false` and `clear: "yes"` therefore both go on to the insertion.
    if (clear != params.end() && clear->is_boolean() && clear->get<bool>()) {
      Outcome<Document*> doc = active_document(engine);
      if (!doc) return std::move(doc).error();
      return run_edit_page_background(engine, doc.value()->workbook->active_sheet);
    }
  }
  nlohmann::json picture = params.is_object() ? params : nlohmann::json::object();
  picture.erase("clear");
  // These two overwrite whatever the caller sent, since the alternative text is what marks a
  // picture as a background for a later clear.
  picture["alt"] = model::kSheetBackgroundAlt;
  picture["at"] = "A1";
  return insert_picture(engine, picture, "pageLayout.background", true);
}

namespace commands {

// The picture's own keys are handed on to insert.picture, which checks them.
constexpr ParamDef kPageLayoutBackgroundParams[] = {
    {.name = "path"},       {.name = "clear", .type = ParamType::Flag},
    {.name = "base64"},     {.name = "mime"},
    {.name = "at"},         {.name = "width"},
    {.name = "height"},     {.name = "alt"},
    {.name = "mode"},       {.name = "placement"},
    {.name = "anchorMode"},
};
const CommandDef kPageLayoutBackground = {
    .id = "pageLayout.background",
    .label = "Background",
    .ribbon = {"Page Layout", "Page Setup"},
    .doc = R"~({path? | clear?: bool} (sheet background picture))~",
    .params = kPageLayoutBackgroundParams,
    .journal = true,
    .undo = true,
    .handler = cmd_page_background,
};

}  // namespace commands

}  // namespace engine

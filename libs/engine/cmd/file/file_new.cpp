/*
 * Creates workbooks and sets their property texts, and binds both handlers to their command ids. A
 * new workbook is first built or made blank, then joins the engine's documents, and the answer is
 * read back from whichever document is active afterwards. Property changes run inside run_edit on
 * the workbook its context supplies, and one table drives both the writing and the answer.
 */
#include <string>

#include "engine/cmd/file/new_and_properties.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/samples/sample_workbooks.h"
#include "engine/transaction.h"

namespace engine {

namespace {

// The properties in the order results list them.
constexpr std::pair<std::string_view, std::string model::DocProps::*> kProperties[] = {
    {"title", &model::DocProps::title},       {"subject", &model::DocProps::subject},
    {"author", &model::DocProps::author},     {"company", &model::DocProps::company},
    {"keywords", &model::DocProps::keywords}, {"description", &model::DocProps::description},
};

}  // namespace

CommandResult cmd_file_new(Engine& engine, const nlohmann::json& params) {
  if (const std::optional<std::string_view> sample = params_str(params, "sample")) {
    std::optional<model::Workbook> built = build_sample_workbook(*sample);
    // The sample is built before anything joins the engine, so an unknown name returns here with
    // the list of documents as it was.
    if (!built)
      return invalid_params_error_owned("file.new", "unknown sample `" + std::string(*sample) + "`");
    add_document(engine, document_new(std::move(*built), std::nullopt, std::string(sample_title(*sample))));
  } else {
    create_blank_document(engine);
  }
  // Both branches have to leave the new document active, since index and title are taken from
  // engine.active and not from a returned position.
  return nlohmann::json{{"index", engine.active},
                        {"title", document_display_name(engine.documents[engine.active])}};
}

CommandResult cmd_file_properties(Engine& engine, const nlohmann::json& params) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::DocProps& props = ctx.workbook.props;
    // A key that yields no text leaves its property alone, so a call without parameters changes
    // nothing and just reports the present values.
    for (const auto& [key, field] : kProperties)
      if (const std::optional<std::string_view> text = params_str(params, key))
        props.*field = std::string(*text);
    // Engine results keep their keys in byte order, like every JSON object
    // the engine builds.
    nlohmann::json result = nlohmann::json::object();
    // Answers from the workbook after the writes, so properties the call did not name are listed
    // too.
    for (const auto& [key, field] : kProperties) result[std::string(key)] = props.*field;
    return result;
  });
}

namespace commands {

constexpr ParamDef kFileNewParams[] = {
    {.name = "sample", .type = ParamType::TextOnly},
};
const CommandDef kFileNew = {
    .id = "file.new",
    .label = "New Workbook",
    .shortcut = "Cmd+N",
    .ribbon = {"File"},
    .doc = R"~({sample?: "budget"|"sales"|"grades"})~",
    .params = kFileNewParams,
    .precondition = PreconditionKind::Always,
    .journal = true,
    .reach = ViewReach::OpensDocument,
    .handler = cmd_file_new,
};

constexpr ParamDef kFilePropertiesParams[] = {
    {.name = "title", .type = ParamType::TextOnly},
    {.name = "subject"},
    {.name = "author"},
    {.name = "company"},
    {.name = "keywords"},
    {.name = "description"},
};
const CommandDef kFileProperties = {
    .id = "file.properties",
    .label = "Properties",
    .ribbon = {"File"},
    .doc = R"~({title?, subject?, author?, company?, keywords?, description?})~",
    .params = kFilePropertiesParams,
    .check = ParamCheck::Lenient,
    .journal = true,
    .undo = true,
    .handler = cmd_file_properties,
};

}  // namespace commands

}  // namespace engine

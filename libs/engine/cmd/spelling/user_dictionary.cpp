/*
 * Adds a word to the user dictionary kept in the engine's preferences. The duplicate test is the
 * one is_correct_word uses, so a word is left out only when the dictionary already makes it
 * correct.
 */
#include "engine/cmd/spelling/user_dictionary.h"

#include <string>

#include "engine/cmd/spelling/spelling_words.h"
#include "engine/engine.h"
#include "engine/params.h"

namespace engine {
namespace {

}  // namespace

CommandResult cmd_add_to_dictionary(Engine& engine, const nlohmann::json& params) {
  std::optional<std::string_view> word = params_str(params, "word");
  if (!word) return invalid_params_error("review.addToDictionary", "missing `word`");
  auto& words = engine.prefs.user_dictionary;
  // With "foo" present, "Foo" changes nothing and the answer is still null, the same as after an
  // addition.
  if (!user_dictionary_holds(words, *word)) words.emplace_back(*word);
  return nlohmann::json(nullptr);
}

namespace commands {

constexpr ParamDef kReviewAddToDictionaryParams[] = {
    {.name = "word", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kReviewAddToDictionary = {
    .id = "review.addToDictionary",
    .label = "Add to Dictionary",
    .doc = R"~({word})~",
    .params = kReviewAddToDictionaryParams,
    .journal = true,
    .handler = cmd_add_to_dictionary,
};

}  // namespace commands

}  // namespace engine

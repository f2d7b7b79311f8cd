#include "engine/cmd/spelling/user_dictionary.h"

#include <algorithm>
#include <string>

#include "core/ascii.h"
#include "engine/engine.h"

namespace engine {
namespace {

constexpr HandlerBinding kBindings[] = {
    {"review.addToDictionary", cmd_add_to_dictionary},
};

}  // namespace

CommandResult cmd_add_to_dictionary(Engine& engine, const nlohmann::json& params) {
  const nlohmann::json* word = nullptr;
  if (params.is_object()) {
    auto it = params.find("word");
    if (it != params.end() && it->is_string()) word = &*it;
  }
  if (!word) return invalid_params_error("review.addToDictionary", "missing `word`");
  const std::string& text = word->get_ref<const std::string&>();
  auto& words = engine.prefs.user_dictionary;
  bool known = std::any_of(words.begin(), words.end(),
                           [&](const std::string& w) { return core::ascii_iequals(w, text); });
  if (!known) words.push_back(text);
  return nlohmann::json(nullptr);
}

std::span<const HandlerBinding> user_dictionary_handlers() { return kBindings; }

}  // namespace engine

#pragma once

// The interface language of a frame and the lookup of interface texts.
// Every text the interface shows is written in the code as its English
// key; `tr` turns it into the frame's language, falling back to English.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "desktop/ui_state.h"
#include "toolkit/context.h"

namespace ui {

using desktop::Language;
inline constexpr size_t kLanguageCount = 11;

// A code such as "de", " PT-br " or "zh_Hans": the language, or none.
std::optional<Language> parse_language_code(std::string_view code);

// The text for `key` in `language`; English is the key less any context
// (everything up to and including the first "|"). Allocates nothing.
std::string_view tr(Language language, std::string_view key);
// While set, every key given to `tr` on this thread is appended to `keys`
// (for tests that check which texts the interface asks for).
void record_tr_keys_for_testing(std::vector<std::string>* keys);
// The English form of a key: the part after the first "|", or the key.
std::string_view tr_fallback(std::string_view key);

tk::Id language_memory_id();
void set_current_language(tk::Context& ctx, Language l);
std::optional<Language> current_language(tk::Context& ctx);
Language ui_language_or_english(tk::Context& ctx);
// The saved interface state's "language" member, when it names a language.
std::optional<Language> language_from_saved_state(const nlohmann::json& state);

}  // namespace ui

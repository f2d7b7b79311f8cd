#pragma once

// The proofing commands: the spelling check of a sheet's text cells, the
// correction of a misspelled word, and the thesaurus. The user dictionary
// they share is in user_dictionary.h.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// The scan stops after the cell that brings the issues to this many.
inline constexpr size_t kMaxSpellingIssues = 500;
inline constexpr size_t kMaxThesaurusWords = 20;

// review.spelling: {range?, sheet?} -> {done, issues: [{cell, suggestions,
// word}]}, the text cells of the range (else the used range) that are not
// formulas, row by row.
CommandResult cmd_spelling(Engine& engine, const nlohmann::json& params);
// review.changeSpelling: {cell, word, to, all?}. Runs edit.replace on every
// case-matching occurrence when `all` is true, else cell.set on the cell with
// its first occurrence of `word` replaced; answers what that command answers.
CommandResult cmd_change_spelling(Engine& engine, const nlohmann::json& params);
// review.thesaurus: {word} -> up to 20 listed words sharing its stem.
CommandResult cmd_thesaurus(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kReviewSpelling;
extern const CommandDef kReviewChangeSpelling;
extern const CommandDef kReviewThesaurus;
}  // namespace commands

}  // namespace engine

#pragma once

// What a person reads for a failure. The engine's texts are written for
// programs (lower-case phrases that name parameters in backticks and offer
// the ones to pass); the window shows the reason after the command id as a
// sentence, calls a parameter by the field that fills it, and never names
// one the person cannot see.

#include <span>
#include <string>
#include <string_view>

#include "engine/engine_error.h"

namespace ui {

// A field a person sees and the parameter it fills.
struct FieldName {
  std::string_view param;
  std::string_view label;  // as drawn; a closing ":" is dropped when named
};

// What the window says when a command was run without what it needs and no
// field of the window could give it: the program's fault, not the person's.
inline constexpr std::string_view kNotGathered = "This needs choices that were not asked for here.";

// The reason of `error` as a sentence (a lower-case phrase gets its first
// letter capitalised and a full stop; a sentence stays as written); an offer to pass a parameter left out; a
// parameter that `fields` holds named by its field ("Confidence level (%) must be a number."); a failure that
// names a parameter no field shows reads kNotGathered. Names in backticks that are no parameter (a formula's
// token, a sheet typed) are quoted instead.
std::string shown_error_text(const engine::EngineError& error, std::span<const FieldName> fields = {});
// The same for a failure known only by its display text.
std::string shown_error_text(std::string_view error, std::span<const FieldName> fields = {});

// A machine phrase as a sentence: the first letter capitalised and a full
// stop added where it has no closing punctuation.
std::string as_sentence(std::string_view text);

}  // namespace ui

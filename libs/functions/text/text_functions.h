#pragma once

// The text functions the text rows point at. Every parameter but those of
// CONCAT, TEXTJOIN, ARRAYTOTEXT and the delimiter arguments is scalar; the
// registry lifts arrays over those.

#include <string>
#include <string_view>

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

// The per-item work of functions whose arguments were already read, shared
// with their lifted forms. `original` is the argument value when it is that
// text (returned as it is when unchanged), else null.
core::Value case_mapped(const core::Value* original, std::string_view text, bool upper);
// FIND (no wildcards) or SEARCH of `needle` in `within` from character `start`.
core::Value text_position(std::string_view needle, std::string_view within, double start, bool wildcards);
// The first `count` characters; `original` as for case_mapped.
core::Value left_of(const core::Value* original, std::string_view text, size_t count);
// `count` characters from the 1-based character `start`.
core::Value mid_of(const core::Value* original, std::string_view text, size_t start, size_t count);

// Positions and lengths.
core::Value function_left(Args args, FunctionContext& context);
core::Value function_right(Args args, FunctionContext& context);
core::Value function_mid(Args args, FunctionContext& context);
core::Value function_len(Args args, FunctionContext& context);
core::Value function_replace(Args args, FunctionContext& context);
core::Value function_rept(Args args, FunctionContext& context);
core::Value function_exact(Args args, FunctionContext& context);
core::Value function_t(Args args, FunctionContext& context);
core::Value function_asc(Args args, FunctionContext& context);

// Joining and value-to-text.
core::Value function_concatenate(Args args, FunctionContext& context);
core::Value function_concat(Args args, FunctionContext& context);
core::Value function_textjoin(Args args, FunctionContext& context);
core::Value function_valuetotext(Args args, FunctionContext& context);
core::Value function_arraytotext(Args args, FunctionContext& context);

// The text form of one scalar: concise, or strict with texts quoted.
std::string value_to_text(const core::Value& value, bool strict);

// Searching and substituting.
core::Value function_find(Args args, FunctionContext& context);
core::Value function_search(Args args, FunctionContext& context);
core::Value function_substitute(Args args, FunctionContext& context);

// Delimiters.
core::Value function_textbefore(Args args, FunctionContext& context);
core::Value function_textafter(Args args, FunctionContext& context);
core::Value function_textsplit(Args args, FunctionContext& context);

// Case and characters.
core::Value function_lower(Args args, FunctionContext& context);
core::Value function_upper(Args args, FunctionContext& context);
core::Value function_proper(Args args, FunctionContext& context);
core::Value function_trim(Args args, FunctionContext& context);
core::Value function_clean(Args args, FunctionContext& context);
core::Value function_char(Args args, FunctionContext& context);
core::Value function_code(Args args, FunctionContext& context);
core::Value function_unichar(Args args, FunctionContext& context);
core::Value function_unicode(Args args, FunctionContext& context);

// Numbers and text.
core::Value function_value(Args args, FunctionContext& context);
core::Value function_numbervalue(Args args, FunctionContext& context);
core::Value function_fixed(Args args, FunctionContext& context);
core::Value function_dollar(Args args, FunctionContext& context);
core::Value function_bahttext(Args args, FunctionContext& context);

// The digits of a non-negative number with exactly max(decimals, 0) places,
// correctly rounded from its binary value, with "," between thousands when
// asked.
std::string fixed_number_text(double magnitude, int decimals, bool commas);
// The Thai words of a string of decimal digits.
std::string thai_number_words(std::string_view digits);

// Regular expressions.
core::Value function_regextest(Args args, FunctionContext& context);
core::Value function_regexextract(Args args, FunctionContext& context);
core::Value function_regexreplace(Args args, FunctionContext& context);

}  // namespace functions

#pragma once

// The word rules of the spelling check: how a cell text splits into words,
// which words are examined, when one counts as spelled correctly, and the
// suggestions offered for one that does not.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class WordList;

inline constexpr size_t kMaxSuggestions = 6;
// Longer words get no suggestions: each character adds 54 lookups.
inline constexpr size_t kMaxSuggestedWordLength = 64;

// The maximal runs of word characters (ASCII letters, the apostrophe U+0027,
// and alphabetic characters from U+00AA up), without the apostrophes at
// their ends, in order. Runs of apostrophes alone give empty words.
std::vector<std::string_view> split_words(std::string_view text);

// Words of one character, abbreviations in capitals and words with any
// character outside ASCII are left alone.
bool is_examined_word(std::string_view word);

// Whether the user dictionary holds the word, ASCII letters compared without
// case.
bool user_dictionary_holds(std::span<const std::string> dictionary, std::string_view word);

// In the word list or the user dictionary, or an ending ("s", "es", "ed",
// "ing", "ly", "er", "ers", "'s") on a listed stem of three or more
// characters (with or without an added "e"), or "ies" on a stem that is
// listed when it ends in "y".
bool is_correct_word(std::string_view word, const WordList& list, std::span<const std::string> dictionary);

// The first six listed words, in byte order, one edit (a deletion, a swap
// of neighbours, a replacement or an insertion of a letter a-z) away from the
// lowercase word; capitalised when the word starts with a capital. Meant for
// examined words, which are ASCII.
std::vector<std::string> spelling_suggestions(std::string_view word, const WordList& list);

}  // namespace engine

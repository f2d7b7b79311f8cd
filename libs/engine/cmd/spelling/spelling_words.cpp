/*
 * Splits cell text into words, picks the ones worth checking, judges their spelling and builds
 * replacements for a wrong one. Splitting goes by UTF-8 code point, while the later steps can go
 * byte by byte because is_examined_word lets only ASCII words through. Word-list lookups need
 * lowercase keys, so is_correct_word and spelling_suggestions fold the word first. Nothing here
 * keeps state: the word list and the user dictionary come from the caller.
 */
#include "engine/cmd/spelling/spelling_words.h"

#include <algorithm>

#include <unicode/uchar.h>

#include "core/ascii.h"
#include "engine/cmd/spelling/word_list.h"
#include "formula/char_class.h"

namespace engine {
namespace {

// Digits and hyphens end a word, so "re-use2go" splits into "re", "use" and "go".
bool is_word_char(char32_t cp) {
  if (cp < 0x80) return core::is_ascii_alpha(char(cp)) || cp == U'\'';
  return cp >= 0xAA && u_hasBinaryProperty(UChar32(cp), UCHAR_ALPHABETIC);
}

std::string ascii_lowercase(std::string_view word) {
  std::string out(word);
  for (char& c : out) c = core::ascii_lower(c);
  return out;
}

// Expects `w` in lowercase. "making" loses "ing" to give "mak" and is accepted through "make". A
// doubled consonant is not undone: "running" only leads to "runn" and "runne".
bool has_listed_stem(std::string_view w, const WordList& list) {
  static constexpr std::string_view kSuffixes[] = {"s", "es", "ed", "ing", "ly", "er", "ers", "'s"};
  std::string stem;
  for (std::string_view suffix : kSuffixes) {
    if (!w.ends_with(suffix) || w.size() - suffix.size() < 3) continue;
    stem.assign(w.substr(0, w.size() - suffix.size()));
    if (list.contains(stem)) return true;
    stem.push_back('e');
    if (list.contains(stem)) return true;
  }
  if (w.ends_with("ies")) {
    stem.assign(w.substr(0, w.size() - 3));
    stem.push_back('y');
    if (list.contains(stem)) return true;
  }
  return false;
}

}  // namespace

// The views point into `text`, which must outlive them.
std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    formula::DecodedChar ch = formula::decode_utf8(text, i);
    if (!is_word_char(ch.cp)) {
      i += ch.len;
      continue;
    }
    size_t start = i;
    while (i < text.size()) {
      ch = formula::decode_utf8(text, i);
      if (!is_word_char(ch.cp)) break;
      i += ch.len;
    }
    std::string_view run = text.substr(start, i - start);
    while (!run.empty() && run.front() == '\'') run.remove_prefix(1);
    while (!run.empty() && run.back() == '\'') run.remove_suffix(1);
    // An empty run is pushed too; is_examined_word turns it away by its length.
    words.push_back(run);
  }
  return words;
}

bool is_examined_word(std::string_view word) {
  // A word with a byte above 0x7F is skipped whatever else holds, so the
  // length and capital tests below only ever see ASCII.
  for (char c : word) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  if (word.size() < 2) return false;
  return !std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool user_dictionary_holds(std::span<const std::string> dictionary, std::string_view word) {
  return std::any_of(dictionary.begin(), dictionary.end(),
                     [&](const std::string& entry) { return core::ascii_iequals(entry, word); });
}

bool is_correct_word(std::string_view word, const WordList& list, std::span<const std::string> dictionary) {
  const std::string w = ascii_lowercase(word);
  // Endings are tried on word-list stems only, so a user entry "foo" does not by itself make
  // "foos" correct.
  return list.contains(w) || user_dictionary_holds(dictionary, word) || has_listed_stem(w, list);
}

std::vector<std::string> spelling_suggestions(std::string_view word, const WordList& list) {
  std::vector<std::string> found;
  const std::string w = ascii_lowercase(word);
  const size_t n = w.size();
  if (n > kMaxSuggestedWordLength) return found;

  std::string candidate;
  auto consider = [&]() {
    if (list.contains(candidate)) found.push_back(candidate);
  };
  for (size_t i = 0; i < n; ++i) {
    candidate = w;
    candidate.erase(i, 1);
    consider();
    if (i + 1 < n) {
      candidate = w;
      std::swap(candidate[i], candidate[i + 1]);
      consider();
    }
    candidate = w;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
      candidate[i] = letter;
      consider();
    }
  }
  // One position more than the letters, so that a letter can also be appended. The 'a' is a
  // placeholder that the loop overwrites.
  for (size_t i = 0; i <= n; ++i) {
    candidate = w;
    candidate.insert(candidate.begin() + ptrdiff_t(i), 'a');
    for (char letter = 'a'; letter <= 'z'; ++letter) {
      candidate[i] = letter;
      consider();
    }
  }

  // Different edits can reach the same word: "helllo" gives "hello" once for each deleted "l".
  // Sorting brings the copies together for std::unique and decides which words survive the cut.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  if (found.size() > kMaxSuggestions) found.resize(kMaxSuggestions);
  if (!word.empty() && word.front() >= 'A' && word.front() <= 'Z') {
    for (std::string& s : found) {
      if (!s.empty()) s.front() = core::ascii_upper(s.front());
    }
  }
  return found;
}

}  // namespace engine

#pragma once

// The system word list that spelling and the thesaurus look words up in: the
// lines of the first readable word-list file, trimmed and lowercased. It is
// loaded once per process for each list of paths and never changes after.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

namespace engine {

inline constexpr size_t kMaxWordListLines = 2'000'000;

class WordList {
 public:
  // Trims and lowercases each line of `text`, up to kMaxWordListLines lines.
  static WordList from_text(std::string_view text);

  bool empty() const { return words_.empty(); }
  size_t size() const { return words_.size(); }
  // `word` must already be lowercase.
  bool contains(std::string_view word) const { return words_.find(word) != words_.end(); }

  template <typename Visit>
  void for_each(Visit&& visit) const {
    for (const std::string& word : words_) visit(std::string_view(word));
  }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_set<std::string, Hash, std::equal_to<>> words_;
};

// Reads the paths in order and takes the first file that opens, reads and is
// valid UTF-8; the others are not looked at. No readable file gives an empty
// list, which is not an error: the caller says what is missing.
WordList load_word_list(std::span<const std::string> paths);

// The list for these paths, loaded on the first call that names them and
// shared by every later call in the process. Concurrent first callers wait
// for one load.
const WordList& shared_word_list(std::span<const std::string> paths);

}  // namespace engine

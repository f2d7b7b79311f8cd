#include "engine/cmd/spelling/word_list.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/ascii.h"
#include "core/text_space.h"
#include "engine/file/file_read.h"
#include "formula/char_class.h"
#include "formula/text_case.h"

namespace engine {
namespace {

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string lowercase(std::string_view word) {
  if (!is_ascii(word)) return formula::unicode_lower(word);
  std::string out(word);
  for (char& c : out) c = core::ascii_lower(c);
  return out;
}

}  // namespace

WordList WordList::from_text(std::string_view text) {
  WordList list;
  size_t lines = 0;
  size_t pos = 0;
  while (pos < text.size() && lines < kMaxWordListLines) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lines;
    // Trimming also drops the carriage return of a CR LF line end.
    line = core::trim_white_space(line);
    // A blank line is no word: a file of blank lines leaves the list empty.
    if (!line.empty()) list.words_.insert(lowercase(line));
  }
  return list;
}

WordList load_word_list(std::span<const std::string> paths) {
  for (const std::string& path : paths) {
    Outcome<std::string> bytes = read_file_limited(path);
    if (!bytes) continue;
    if (formula::first_invalid_utf8(bytes.value())) continue;
    return WordList::from_text(bytes.value());
  }
  return WordList();
}

const WordList& shared_word_list(std::span<const std::string> paths) {
  // Lists stay allocated until the process ends, so the references handed
  // out never dangle; the lock is held during a load so that one caller reads.
  static std::mutex lock;
  static std::map<std::vector<std::string>, std::unique_ptr<const WordList>> loaded;
  std::lock_guard<std::mutex> guard(lock);
  std::vector<std::string> key(paths.begin(), paths.end());
  auto it = loaded.find(key);
  if (it == loaded.end()) {
    it = loaded.emplace(std::move(key), std::make_unique<const WordList>(load_word_list(paths))).first;
  }
  return *it->second;
}

}  // namespace engine

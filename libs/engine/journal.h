#pragma once

// The action journal: the id and parameters of every journalled command that
// succeeded, oldest first. It never holds a password, and its memory is
// bounded both in entries and in bytes.
//
// Entries are numbered from the first ever appended; trimming drops the
// oldest without renumbering the rest, so a position taken earlier (where an
// action recording began) still names the same entry or, once that entry is
// gone, lies before the first one kept.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct JournalEntry {
  std::string id;
  nlohmann::json params;
  // Run by another command rather than by the user: replaying the outer
  // command runs it again.
  bool nested = false;
  // A password was taken out of the parameters: replaying them would run
  // the command without it.
  bool lost_password = false;
};

class Journal {
 public:
  // When an append finds this many entries or more, the oldest half goes.
  static constexpr size_t kMaxEntries = 10000;
  static constexpr size_t kTrimEntries = 5000;
  // Estimated bytes of all entries; past it the oldest go, one by one, until
  // the rest fit (the newest entry is always kept).
  static constexpr size_t kDefaultMaxBytes = size_t(64) << 20;

  Journal() = default;
  explicit Journal(size_t max_bytes) : max_bytes_(max_bytes) {}

  // Removes passwords from the parameters, then stores the entry.
  void append(std::string id, nlohmann::json params, bool nested = false);

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const JournalEntry& operator[](size_t i) const { return entries_[i]; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // Number of the oldest entry kept, and one past the newest.
  uint64_t first_position() const { return first_position_; }
  uint64_t end_position() const { return first_position_ + entries_.size(); }
  // The index into this journal of the entry numbered `position`, clamped to
  // the entries kept.
  size_t index_of(uint64_t position) const;

  size_t bytes() const { return bytes_; }
  size_t max_bytes() const { return max_bytes_; }

 private:
  void drop_front(size_t count);

  std::deque<JournalEntry> entries_;
  std::deque<size_t> entry_bytes_;
  uint64_t first_position_ = 0;
  size_t bytes_ = 0;
  size_t max_bytes_ = kDefaultMaxBytes;
};

// The one test of a secret parameter: "password" or any key ending in it,
// letters compared without case. The journal never stores one, and the
// interface never shows one.
bool is_password_key(std::string_view key);

// Removes, at every depth of objects and arrays, every member whose key
// is_password_key calls secret; true when one was removed.
bool strip_passwords(nlohmann::json& value);

// True when a member at any depth has a key that strip_passwords removes.
bool holds_password(const nlohmann::json& value);

// The journal as the control channel and MCP give it: [{command, params}],
// oldest first.
nlohmann::json journal_json(const Journal& journal);

// An estimate of the memory a JSON value holds, in bytes.
size_t json_footprint(const nlohmann::json& value);

}  // namespace engine

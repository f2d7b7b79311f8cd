/*
 * Keeps the journal within its limits and free of passwords. An append strips the parameters,
 * trims by entry count, measures and stores the entry, then trims by bytes. The two deques run in
 * parallel, one size per entry, and bytes_ is the sum of those sizes, so entries must leave
 * through drop_front, which updates all of them together.
 */
#include "engine/journal.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/ascii.h"

namespace engine {
namespace {

using nlohmann::json;

// Per-entry bookkeeping beside the id and the parameters.
constexpr size_t kEntryOverhead = sizeof(JournalEntry) + 2 * sizeof(size_t);

}  // namespace

bool is_password_key(std::string_view key) {
  constexpr std::string_view kWord = "password";
  // Without this check the subtraction below would wrap for a short key. "filePassword" matches;
  // "passwordHint" does not.
  if (key.size() < kWord.size()) return false;
  return core::ascii_iequals(key.substr(key.size() - kWord.size()), kWord);
}

bool strip_passwords(json& value) {
  // A work list rather than recursion: parameters come from outside and may
  // nest deeply.
  bool removed = false;
  // The stored pointers stay valid: a container's children are visited only after its own loop has
  // finished erasing, and erasing one member does not move the others.
  std::vector<json*> pending{&value};
  while (!pending.empty()) {
    json* v = pending.back();
    pending.pop_back();
    if (v->is_object()) {
      for (auto it = v->begin(); it != v->end();) {
        if (is_password_key(it.key())) {
          // The whole value goes, whatever its type, and erase returns the next member to look at.
          it = v->erase(it);
          removed = true;
        } else {
          if (it->is_structured()) pending.push_back(&*it);
          ++it;
        }
      }
    } else if (v->is_array()) {
      for (json& item : *v) {
        if (item.is_structured()) pending.push_back(&item);
      }
    }
  }
  return removed;
}

// The same walk as strip_passwords, but it changes nothing and stops at the first match.
bool holds_password(const json& value) {
  std::vector<const json*> pending{&value};
  while (!pending.empty()) {
    const json* v = pending.back();
    pending.pop_back();
    if (v->is_object()) {
      for (auto it = v->begin(); it != v->end(); ++it) {
        if (is_password_key(it.key())) return true;
        if (it->is_structured()) pending.push_back(&*it);
      }
    } else if (v->is_array()) {
      for (const json& item : *v) {
        if (item.is_structured()) pending.push_back(&item);
      }
    }
  }
  return false;
}

size_t json_footprint(const json& value) {
  size_t total = 0;
  std::vector<const json*> pending{&value};
  while (!pending.empty()) {
    const json* v = pending.back();
    pending.pop_back();
    // Charged once for every node, scalars included; the cases below add what the node holds
    // outside itself.
    total += sizeof(json);
    switch (v->type()) {
      case json::value_t::object:
        for (auto it = v->begin(); it != v->end(); ++it) {
          // Map node and key text.
          total += 4 * sizeof(void*) + sizeof(std::string) + it.key().size();
          pending.push_back(&*it);
        }
        break;
      case json::value_t::array:
        for (const json& item : *v) pending.push_back(&item);
        break;
      case json::value_t::string:
        total += sizeof(std::string) + v->get_ref<const std::string&>().size();
        break;
      case json::value_t::binary:
        total += v->get_binary().size();
        break;
      default:
        break;
    }
  }
  return total;
}

void Journal::append(std::string id, json params, bool nested) {
  // Must come before the measuring and the storing, so that neither sees the secret.
  const bool lost_password = strip_passwords(params);
  // At 10000 entries, 5000 are dropped and this append brings the count to 5001.
  if (entries_.size() >= kMaxEntries) drop_front(kTrimEntries);

  size_t size = kEntryOverhead + id.size() + json_footprint(params);
  entries_.push_back(JournalEntry{std::move(id), std::move(params), nested, lost_password});
  entry_bytes_.push_back(size);
  bytes_ += size;

  // Counts what must go before dropping it in one step. With a limit of 100 and sizes 60, 30 and
  // 50, freeing the 60 leaves 80, so one entry goes.
  size_t excess = 0;
  size_t freed = 0;
  while (bytes_ - freed > max_bytes_ && excess + 1 < entries_.size()) freed += entry_bytes_[excess++];
  drop_front(excess);
}

void Journal::drop_front(size_t count) {
  count = std::min(count, entries_.size());
  // The sizes must be subtracted before they are erased.
  for (size_t i = 0; i < count; ++i) bytes_ -= entry_bytes_[i];
  entries_.erase(entries_.begin(), entries_.begin() + ptrdiff_t(count));
  entry_bytes_.erase(entry_bytes_.begin(), entry_bytes_.begin() + ptrdiff_t(count));
  first_position_ += count;
}

size_t Journal::index_of(uint64_t position) const {
  // Tested first because the unsigned subtraction would wrap. With first_position_ at 5000,
  // position 5003 gives 3, and one past the end gives size().
  if (position <= first_position_) return 0;
  return size_t(std::min<uint64_t>(position - first_position_, entries_.size()));
}

nlohmann::json journal_json(const Journal& journal) {
  nlohmann::json list = nlohmann::json::array();
  for (const JournalEntry& entry : journal) list.push_back({{"command", entry.id}, {"params", entry.params}});
  return list;
}

}  // namespace engine

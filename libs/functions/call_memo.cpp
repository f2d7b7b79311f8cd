#include "functions/call_memo.h"

#include <array>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "functions/range_view.h"

namespace functions {
namespace {

template <class T>
void append_bytes(std::string& out, const T& v) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &v, sizeof(T));
  out.append(bytes, sizeof(T));
}

}  // namespace

// The entries are split by key hash over shards of their own locks, so that
// threads asking different calls at once rarely wait for each other. The
// held arrays are one set for all shards: an array named by many calls is
// held (and counted against the limit) once. Lock order: `held_mutex`, then
// shards in index order.
struct SharedCallResults::State {
  static constexpr size_t kShards = 64;
  struct alignas(64) Shard {
    std::mutex mutex;
    std::unordered_map<std::string, core::Value> entries;
    std::unordered_set<size_t> asked;
  };

  Shard& shard_of(size_t hash) { return shards[(hash ^ (hash >> 29)) % kShards]; }
  void remember(const std::string& key, size_t hash, Args args, core::Value result);
  void clear_under_held_lock();

  std::mutex held_mutex;
  std::unordered_map<const core::Array*, core::SharedArray> held_arrays;
  size_t held = 0;
  size_t entry_count = 0;  // under held_mutex
  std::array<Shard, kShards> shards;
};

SharedCallResults::SharedCallResults() : state_(std::make_unique<State>()) {}
SharedCallResults::~SharedCallResults() = default;

bool CallMemo::build_key(uint8_t function, Args args) {
  key_.clear();
  key_.push_back(char(function));
  for (const FunctionArg& a : args) {
    if (a.written_rows != 0) {
      // A range cut to the used range: equal cells, but not as many blanks
      // as another reference cut to the same cells.
      key_.push_back(char(0x7e));
      append_bytes(key_, a.written_rows);
      append_bytes(key_, a.written_cols);
    }
    if (a.view != nullptr) {
      // A range in place by its key: the round and the version it was read at.
      static_assert(std::has_unique_object_representations_v<RangeKey>, "keys are compared as bytes");
      const RangeKey k = a.view->key();
      if (!k.valid()) return false;
      key_.push_back(char(0x7f));
      append_bytes(key_, k);
      continue;
    }
    const core::Value& v = a.value;
    key_.push_back(char(uint8_t(v.kind()) << 1 | (a.from_reference ? 1 : 0)));
    switch (v.kind()) {
      case core::ValueKind::Empty:
        break;
      case core::ValueKind::Number:
        append_bytes(key_, v.as_number());
        break;
      case core::ValueKind::Bool:
        key_.push_back(v.as_bool() ? 1 : 0);
        break;
      case core::ValueKind::Error:
        key_.push_back(char(v.as_error()));
        break;
      case core::ValueKind::Text: {
        const std::string_view t = v.as_text();
        append_bytes(key_, uint64_t(t.size()));
        key_.append(t);
        break;
      }
      case core::ValueKind::Array:
        append_bytes(key_, reinterpret_cast<uintptr_t>(&v.as_array()));
        break;
    }
  }
  return true;
}

const core::Value* CallMemo::find(uint8_t function, Args args) {
  asked_before_ = false;
  if (!build_key(function, args)) return nullptr;
  const size_t hash = std::hash<std::string>{}(key_);
  if (shared_ != nullptr) {
    SharedCallResults::State::Shard& shard = shared_->state_->shard_of(hash);
    std::lock_guard<std::mutex> lock(shard.mutex);
    if (auto found = shard.entries.find(key_); found != shard.entries.end()) {
      // Copied out: another thread may change the map once the lock goes.
      shared_answer_ = found->second;
      return &shared_answer_;
    }
    if (shard.asked.size() >= kMaxEntries * 4 / SharedCallResults::State::kShards) shard.asked.clear();
    asked_before_ = !shard.asked.insert(hash).second;
    return nullptr;
  }
  auto it = entries_.find(key_);
  if (it != entries_.end()) return &it->second;
  if (asked_.size() >= kMaxEntries * 4) asked_.clear();
  asked_before_ = !asked_.insert(hash).second;
  return nullptr;
}

namespace {

using HeldArrays = std::unordered_map<const core::Array*, core::SharedArray>;

// Holds the call's array arguments in `held` (`held_count` elements in all)
// so that no other array takes their address while an entry names them;
// false when they are too many to hold. Past the limits, `let_go` empties
// the memo, entries and held arrays alike, first.
template <class LetGo>
bool hold_arrays(Args args, HeldArrays& held, size_t& held_count, size_t entries, LetGo let_go) {
  size_t added = 0;
  for (const FunctionArg& a : args)
    if (a.value.is_array() && held.count(&a.value.as_array()) == 0) added += a.value.as_array().data.size();
  if (added > CallMemo::kMaxHeldElements) return false;
  if (held_count + added > CallMemo::kMaxHeldElements || entries >= CallMemo::kMaxEntries) let_go();
  for (const FunctionArg& a : args) {
    if (!a.value.is_array()) continue;
    auto [it, inserted] = held.try_emplace(&a.value.as_array(), a.value.shared_array());
    if (inserted) held_count += it->second->data.size();
  }
  return true;
}

}  // namespace

void SharedCallResults::State::remember(const std::string& key, size_t hash, Args args, core::Value result) {
  std::lock_guard<std::mutex> held_lock(held_mutex);
  if (!hold_arrays(args, held_arrays, held, entry_count, [&] { clear_under_held_lock(); })) return;
  Shard& shard = shard_of(hash);
  std::lock_guard<std::mutex> lock(shard.mutex);
  if (shard.entries.insert_or_assign(key, std::move(result)).second) ++entry_count;
}

// Every entry goes before the arrays it names are let go, so that no entry
// outlives the array whose address it was asked by.
void SharedCallResults::State::clear_under_held_lock() {
  for (Shard& shard : shards) {
    std::lock_guard<std::mutex> lock(shard.mutex);
    shard.entries.clear();
    shard.asked.clear();
  }
  held_arrays.clear();
  held = 0;
  entry_count = 0;
}

void CallMemo::remember(uint8_t function, Args args, core::Value result) {
  if (!std::exchange(asked_before_, false)) return;
  if (!build_key(function, args)) return;
  if (shared_ != nullptr) {
    shared_->state_->remember(key_, std::hash<std::string>{}(key_), args, std::move(result));
    return;
  }
  if (!hold_arrays(args, held_arrays_, held_, entries_.size(), [&] { clear(); })) return;
  entries_.insert_or_assign(key_, std::move(result));
}

void CallMemo::clear() {
  entries_.clear();
  asked_.clear();
  held_arrays_.clear();
  held_ = 0;
}

}  // namespace functions

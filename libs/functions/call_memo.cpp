#include "functions/call_memo.h"

#include <cstring>
#include <functional>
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

bool CallMemo::build_key(uint8_t function, Args args) {
  key_.clear();
  key_.push_back(char(function));
  for (const FunctionArg& a : args) {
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
  auto it = entries_.find(key_);
  if (it != entries_.end()) return &it->second;
  if (asked_.size() >= kMaxEntries * 4) asked_.clear();
  asked_before_ = !asked_.insert(std::hash<std::string>{}(key_)).second;
  return nullptr;
}

void CallMemo::remember(uint8_t function, Args args, core::Value result) {
  if (!std::exchange(asked_before_, false)) return;
  size_t added = 0;
  for (const FunctionArg& a : args)
    if (a.value.is_array() && held_arrays_.count(&a.value.as_array()) == 0)
      added += a.value.as_array().data.size();
  if (added > kMaxHeldElements) return;
  if (held_ + added > kMaxHeldElements || entries_.size() >= kMaxEntries) clear();
  for (const FunctionArg& a : args) {
    if (!a.value.is_array()) continue;
    auto [it, inserted] = held_arrays_.try_emplace(&a.value.as_array(), a.value.shared_array());
    if (inserted) held_ += it->second->data.size();
  }
  if (!build_key(function, args)) return;
  entries_.insert_or_assign(key_, std::move(result));
}

void CallMemo::clear() {
  entries_.clear();
  asked_.clear();
  held_arrays_.clear();
  held_ = 0;
}

}  // namespace functions

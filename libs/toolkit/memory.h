#pragma once

// Per-id memory of the interface: small typed values kept from frame to
// frame under a widget id. Persistent values are meant to outlive the run
// (the host may save them); temporary ones live only in this process. A
// temporary value nobody has touched for a long time is dropped, so state
// keyed by ever-new ids (one per cell, one per note) cannot pile up over a
// long session.

#include <any>
#include <cstdint>
#include <optional>
#include <typeindex>
#include <unordered_map>

#include "toolkit/id.h"

namespace tk {

class IdTypeMap {
 public:
  // Temporary values untouched for this many frames and seconds are dropped.
  static constexpr uint64_t kForgetAfterFrames = 1000;
  static constexpr double kForgetAfterSeconds = 120;

  template <class T>
  std::optional<T> get_temp(Id id) {
    Entry* e = find(id, typeid(T));
    if (!e) return std::nullopt;
    if (const T* v = std::any_cast<T>(&e->value)) return *v;
    return std::nullopt;
  }
  template <class T>
  void insert_temp(Id id, T value) {
    put(id, typeid(T), std::any(std::move(value)), false);
  }
  template <class T>
  std::optional<T> get_persisted(Id id) {
    return get_temp<T>(id);
  }
  template <class T>
  void insert_persisted(Id id, T value) {
    put(id, typeid(T), std::any(std::move(value)), true);
  }
  // The stored value, default-constructed first when absent.
  template <class T>
  T& get_temp_mut_or_default(Id id) {
    Entry* e = find(id, typeid(T));
    if (!e || !std::any_cast<T>(&e->value)) e = &put(id, typeid(T), std::any(T{}), false);
    return *std::any_cast<T>(&e->value);
  }
  template <class T>
  void remove(Id id) {
    map_.erase(key(id, typeid(T)));
  }
  bool contains(Id id, std::type_index type) const { return map_.count(key(id, type)) > 0; }
  size_t size() const { return map_.size(); }
  void clear() { map_.clear(); }

  // Moves the clock on; drops temporary values that went stale.
  void begin_frame(uint64_t frame, double time);

 private:
  struct Entry {
    std::any value;
    bool persisted = false;
    uint64_t last_frame = 0;
    double last_time = 0;
  };
  static uint64_t key(Id id, std::type_index type) {
    return Id{id.value}.with(uint64_t(type.hash_code())).value;
  }
  Entry* find(Id id, std::type_index type);
  Entry& put(Id id, std::type_index type, std::any value, bool persisted);

  std::unordered_map<uint64_t, Entry> map_;
  uint64_t frame_ = 0;
  double time_ = 0;
};

}  // namespace tk

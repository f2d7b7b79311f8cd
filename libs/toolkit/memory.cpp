/*
 * Keeps typed values under a hash of id and type, stamped when found or put so that the sweep in
 * begin_frame can tell which temporary ones went stale.
 */
#include "toolkit/memory.h"

namespace tk {

IdTypeMap::Entry* IdTypeMap::find(Id id, std::type_index type) {
  auto it = map_.find(key(id, type));
  if (it == map_.end()) return nullptr;
  it->second.last_frame = frame_;
  it->second.last_time = time_;
  return &it->second;
}

IdTypeMap::Entry& IdTypeMap::put(Id id, std::type_index type, std::any value, bool persisted) {
  // An existing entry also takes the new flag: a temporary write over a persisted value makes it
  // temporary.
  Entry& e = map_[key(id, type)];
  e.value = std::move(value);
  e.persisted = persisted;
  e.last_frame = frame_;
  e.last_time = time_;
  return e;
}

void IdTypeMap::begin_frame(uint64_t frame, double time) {
  frame_ = frame;
  time_ = time;
  if (frame % 64 != 0) return;  // a sweep every few frames is enough
  for (auto it = map_.begin(); it != map_.end();) {
    const Entry& e = it->second;
    // Both limits must pass, so 121 idle seconds with only 10 frames drawn keep the value.
    bool stale = !e.persisted && frame_ - e.last_frame > kForgetAfterFrames &&
                 time_ - e.last_time > kForgetAfterSeconds;
    it = stale ? map_.erase(it) : std::next(it);
  }
}

}  // namespace tk

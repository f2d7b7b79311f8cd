/*
 * Keeps one process-wide slot for each kind of hook; the first setter to arrive fills it, and
 * readers then get a pointer to the stored hook without taking a lock.
 */
#include "painter/text_hooks.h"

#include <atomic>
#include <mutex>

namespace painter {
namespace {

template <class Hook>
struct HookSlot {
  std::once_flag once;
  Hook hook;
  std::atomic<bool> filled{false};

  bool set(Hook h) {
    bool stored = false;
    std::call_once(once, [&] {
      hook = std::move(h);
      // Set after the hook is stored: the release here pairs with the acquire in get, so a reader
      // that sees true also sees the complete hook.
      filled.store(true, std::memory_order_release);
      stored = true;
    });
    return stored;
  }
  const Hook* get() const { return filled.load(std::memory_order_acquire) ? &hook : nullptr; }
};

HookSlot<RasterHook>& raster_slot() {
  static HookSlot<RasterHook> slot;
  return slot;
}

HookSlot<AdvanceHook>& advance_slot() {
  static HookSlot<AdvanceHook> slot;
  return slot;
}

}  // namespace

bool set_raster_hook(RasterHook hook) { return raster_slot().set(std::move(hook)); }
bool set_advance_hook(AdvanceHook hook) { return advance_slot().set(std::move(hook)); }
const RasterHook* raster_hook() { return raster_slot().get(); }
const AdvanceHook* advance_hook() { return advance_slot().get(); }

}  // namespace painter

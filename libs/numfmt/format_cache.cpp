#include "numfmt/format_cache.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace numfmt {

namespace {

struct CodeHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using FormatMap = std::unordered_map<std::string, SharedFormat, CodeHash, std::equal_to<>>;

constexpr size_t kProcessCacheLimit = 4096;
constexpr size_t kThreadCacheLimit = 64;
constexpr size_t kThreadCacheMaxCode = 256;
// Longer codes hold more than 255 characters whatever their encoding, so they
// format as General and compile at once; keeping them would let a file full
// of huge codes grow the process cache without bound.
constexpr size_t kProcessCacheMaxCode = 4 * kMaxFormatCodeChars;

struct ProcessCache {
  std::mutex mutex;
  FormatMap map;
};

ProcessCache& process_cache() {
  static ProcessCache* cache = new ProcessCache();  // never destroyed: threads may format during exit
  return *cache;
}

// Set when this thread's cache has been destroyed; trivially destructible so
// it stays readable while the thread ends.
thread_local bool t_cache_gone = false;

struct ThreadCache {
  FormatMap map;
  bool busy = false;
  ~ThreadCache() { t_cache_gone = true; }
};

ThreadCache* thread_cache() {
  if (t_cache_gone) return nullptr;
  thread_local ThreadCache cache;
  return &cache;
}

}  // namespace

SharedFormat compiled_format(std::string_view code) {
  if (code.size() > kProcessCacheMaxCode) return compile_format_code(code);
  ProcessCache& c = process_cache();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.map.find(code);
    if (it != c.map.end()) return it->second;
  }
  SharedFormat f = compile_format_code(code);
  std::lock_guard<std::mutex> lock(c.mutex);
  if (c.map.size() > kProcessCacheLimit) c.map.clear();
  c.map.insert_or_assign(std::string(code), f);
  return f;
}

size_t compiled_format_cache_size_for_testing() {
  ProcessCache& c = process_cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.map.size();
}

SharedFormat cached_format(std::string_view code) {
  if (code.size() > kThreadCacheMaxCode) return compile_format_code(code);
  ThreadCache* c = thread_cache();
  if (c == nullptr || c->busy) return compile_format_code(code);
  auto it = c->map.find(code);
  if (it != c->map.end()) return it->second;
  c->busy = true;
  // A miss here is usually a hit in the process-wide cache, so a workload
  // cycling through more codes than this cache holds does not recompile.
  // The thread keeps a copy of its own: threads formatting with one code at
  // once would otherwise all count their holds of it in one place.
  SharedFormat f = std::make_shared<const CompiledFormat>(*compiled_format(code));
  if (c->map.size() >= kThreadCacheLimit) c->map.clear();
  c->map.emplace(std::string(code), f);
  c->busy = false;
  return f;
}

}  // namespace numfmt

/*
 * Worker threads and the caller draw indexes from one shared atomic counter, so each index is
 * handed out once.
 */
#include "core/parallel_tasks.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace core {

unsigned processors_available() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

unsigned task_threads(size_t count, unsigned threads) {
  if (threads == 0) threads = processors_available();
  // The floor of 1 also holds for a count of 0, which keeps `used - 1` in run_tasks from wrapping.
  return unsigned(std::max<size_t>(1, std::min<size_t>(threads, count)));
}

void run_tasks(size_t count, const std::function<void(size_t index, unsigned worker)>& task,
               unsigned threads) {
  const unsigned used = task_threads(count, threads);
  std::atomic<size_t> next{0};
  auto work = [&](unsigned worker) {
    for (size_t i = next++; i < count; i = next++) task(i, worker);
  };
  std::vector<std::thread> others;
  others.reserve(used - 1);
  for (unsigned w = 1; w < used; ++w) {
    try {
      others.emplace_back(work, w);
    } catch (const std::system_error&) {
      // Threads already started carry on, and the caller's own loop as worker 0 takes whatever
      // they leave, even if none started.
      break;
    }
  }
  work(0);
  for (std::thread& t : others) t.join();
}

}  // namespace core

#include "core/parallel_tasks.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace core {

unsigned task_threads(size_t count, unsigned threads) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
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
  for (unsigned w = 1; w < used; ++w) others.emplace_back(work, w);
  work(0);
  for (std::thread& t : others) t.join();
}

}  // namespace core

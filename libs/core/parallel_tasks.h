#pragma once

// Independent tasks spread over threads: the calling thread and up to
// `threads - 1` others each take the next task by index until none is left.
// Which thread runs a task depends on timing, so a task's result must depend
// on its index alone.

#include <cstddef>
#include <functional>

namespace core {

// The processors this process may run on (its affinity, as `taskset` sets
// it), at least one.
unsigned processors_available();

// The threads run_tasks uses for `count` tasks: `threads` (0: one per
// processor available), never more than there are tasks, at least one.
unsigned task_threads(size_t count, unsigned threads = 0);

// Runs task(index, worker) for every index below `count` and returns when all
// have run; `worker` is below task_threads(count, threads) and names the
// thread, for state a thread keeps from task to task. When the system gives
// fewer threads, the ones running take the tasks left.
void run_tasks(size_t count, const std::function<void(size_t index, unsigned worker)>& task,
               unsigned threads = 0);

}  // namespace core

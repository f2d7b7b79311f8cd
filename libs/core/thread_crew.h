#pragma once

// Helper threads kept from job to job: each job wakes every helper to run it
// once, and the caller waits for them before the job's state goes. Cheaper
// than threads started for each job when the jobs are many and short.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace core {

class ThreadCrew {
 public:
  // Starts up to `helpers` threads; fewer when the system gives fewer.
  explicit ThreadCrew(unsigned helpers);
  // Waits for the running job, then ends the helpers.
  ~ThreadCrew();

  ThreadCrew(const ThreadCrew&) = delete;
  ThreadCrew& operator=(const ThreadCrew&) = delete;

  unsigned helpers() const { return unsigned(threads_.size()); }

  // Has every helper run job(worker), `worker` from 1 to helpers() (0 is
  // left to the caller), and returns at once. `job` must stay alive until
  // wait() returns, and must not throw.
  void start(const std::function<void(unsigned worker)>& job);
  // Returns once every helper is done with the job started last.
  void wait();

 private:
  void serve(unsigned worker);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  const std::function<void(unsigned)>* job_ = nullptr;
  uint64_t generation_ = 0;
  unsigned busy_ = 0;
  bool quit_ = false;
};

}  // namespace core

/*
 * Runs one job at a time on threads that sleep between jobs. The caller publishes a job under the
 * mutex with a new generation number, and each helper runs it once and counts itself off. The last
 * one to finish wakes the waiting caller.
 */
#include "core/thread_crew.h"

#include <system_error>

namespace core {

ThreadCrew::ThreadCrew(unsigned helpers) {
  threads_.reserve(helpers);
  for (unsigned w = 1; w <= helpers; ++w) {
    try {
      threads_.emplace_back([this, w] { serve(w); });
    } catch (const std::system_error&) {
      break;  // fewer helpers; the caller's share grows
    }
  }
}

ThreadCrew::~ThreadCrew() {
  wait();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void ThreadCrew::start(const std::function<void(unsigned worker)>& job) {
  // The previous job must be finished by all helpers before its pointer and count are replaced.
  wait();
  if (threads_.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    busy_ = unsigned(threads_.size());
    ++generation_;
  }
  wake_.notify_all();
}

void ThreadCrew::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [&] { return busy_ == 0; });
  job_ = nullptr;
}

void ThreadCrew::serve(unsigned worker) {
  // Starts equal to the initial generation_, so a helper that first gets here after start() still
  // sees the job as new.
  uint64_t seen = 0;
  for (;;) {
    const std::function<void(unsigned)>* job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
      job = job_;
    }
    (*job)(worker);
    std::lock_guard<std::mutex> lock(mutex_);
    if (--busy_ == 0) idle_.notify_all();
  }
}

}  // namespace core

#pragma once

// The processor time the calling thread has used, for tests that compare
// how long two runs take: on a busy machine a run is preempted for a share
// of its wall time that grows with its length (a run of a few milliseconds
// often escapes whole), so wall times skew the ratio; the thread's own
// time counts only the work. A limit on one run measured so holds on a
// loaded machine as it does on an idle one.

#include <time.h>

#include <utility>

namespace testsupport {

inline double thread_cpu_seconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// The processor time `work` takes on the calling thread.
template <class Work>
double thread_cpu_seconds_of(Work&& work) {
  const double start = thread_cpu_seconds();
  std::forward<Work>(work)();
  return thread_cpu_seconds() - start;
}

}  // namespace testsupport

#pragma once

// The processor time the calling thread has used, for tests that compare
// how long two runs take: on a busy machine a run is preempted for a share
// of its wall time that grows with its length (a run of a few milliseconds
// often escapes whole), so wall times skew the ratio; the thread's own
// time counts only the work.

#include <time.h>

namespace testsupport {

inline double thread_cpu_seconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

}  // namespace testsupport

#pragma once

// Stopping a long recalculation: the person presses Escape in the window and
// the calculation ends at once, every cell keeping the value it had. The
// window sets a poll that looks for the key; a recalculation that may be
// stopped runs inside a StoppableCalc, asks the poll every so often on the
// thread that set it, and once the poll says stop, every thread computing
// that recalculation sees calc_stopped().

#include <atomic>
#include <cstdint>
#include <functional>

namespace calc {

// Answers true when the calculation running now should stop. Called only on
// the thread that set it, and only inside a StoppableCalc.
using CalcStopPoll = std::function<bool()>;
// Sets the poll for the calling thread's calculations (an empty one removes it).
void set_calc_stop_poll(CalcStopPoll poll);

namespace detail {
struct StopState {
  std::atomic<bool> stopped{false};
};
}  // namespace detail

// Whether the stoppable calculation this thread works for was stopped.
bool calc_stopped();
// The same, after asking the poll when it is due: for the places that count
// work and look every so often (a look costs a call, never a frame's worth).
bool calc_stop_due();

// Cells computed between two looks at whether the calculation was stopped.
inline constexpr uint32_t kCellsBetweenStopLooks = 64;

// A recalculation that may be stopped. Nested inside another on the same
// thread, it is part of that one.
class StoppableCalc {
 public:
  StoppableCalc();
  ~StoppableCalc();
  StoppableCalc(const StoppableCalc&) = delete;
  StoppableCalc& operator=(const StoppableCalc&) = delete;

  bool stopped() const { return state_->stopped.load(std::memory_order_relaxed); }

 private:
  detail::StopState own_;
  detail::StopState* state_;
  bool outermost_;
};

// Makes a helper thread work for the calling thread's stoppable calculation
// (if any) while it lives.
class CalcStopShare {
 public:
  CalcStopShare();
  // On the helper: join the calculation the share was taken from.
  class Joined {
   public:
    explicit Joined(const CalcStopShare& share);
    ~Joined();
    Joined(const Joined&) = delete;
    Joined& operator=(const Joined&) = delete;

   private:
    detail::StopState* outer_;
  };

 private:
  detail::StopState* state_;
};

}  // namespace calc

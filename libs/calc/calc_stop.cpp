#include "calc/calc_stop.h"

#include <chrono>
#include <utility>

namespace calc {

namespace {

thread_local detail::StopState* t_stop = nullptr;
thread_local CalcStopPoll t_poll;
thread_local std::chrono::steady_clock::time_point t_last_poll;

// Often enough that a stop feels immediate, seldom enough that looking at
// the window's input costs nothing measurable.
constexpr std::chrono::milliseconds kPollEvery{20};

}  // namespace

void set_calc_stop_poll(CalcStopPoll poll) { t_poll = std::move(poll); }

bool calc_stopped() { return t_stop != nullptr && t_stop->stopped.load(std::memory_order_relaxed); }

bool calc_stop_due() {
  if (t_stop == nullptr) return false;
  if (t_stop->stopped.load(std::memory_order_relaxed)) return true;
  if (!t_poll) return false;
  const auto now = std::chrono::steady_clock::now();
  if (now - t_last_poll < kPollEvery) return false;
  t_last_poll = now;
  if (!t_poll()) return false;
  t_stop->stopped.store(true, std::memory_order_relaxed);
  return true;
}

StoppableCalc::StoppableCalc() : state_(t_stop ? t_stop : &own_), outermost_(!t_stop) {
  if (!outermost_) return;
  t_stop = &own_;
  // The first look comes after a full pause: a calculation that ends within
  // it never looks at the input.
  t_last_poll = std::chrono::steady_clock::now();
}

StoppableCalc::~StoppableCalc() {
  if (outermost_) t_stop = nullptr;
}

CalcStopShare::CalcStopShare() : state_(t_stop) {}

CalcStopShare::Joined::Joined(const CalcStopShare& share) : outer_(t_stop) { t_stop = share.state_; }

CalcStopShare::Joined::~Joined() { t_stop = outer_; }

}  // namespace calc

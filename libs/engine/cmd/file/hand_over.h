#pragma once

// While a HandOver lives (on the engine's thread), a command that would run
// its disk steps in place offers their plan instead and answers at once; the
// caller runs those steps where it will, so that a slow or hung file system
// never holds the engine's thread.

#include <optional>
#include <utility>

namespace engine {

template <class Plan>
class HandOver {
 public:
  HandOver() : outer_(std::exchange(listening(), this)) {}
  ~HandOver() { listening() = outer_; }
  HandOver(const HandOver&) = delete;
  HandOver& operator=(const HandOver&) = delete;
  // The plan handed over, once.
  std::optional<Plan> take() { return std::exchange(plan_, std::nullopt); }

  // For the command: true when a HandOver listens and now holds `plan`.
  static bool offer(Plan& plan) {
    HandOver* taker = listening();
    if (!taker) return false;
    taker->plan_ = std::move(plan);
    // One plan is handed over; any other runs where it is asked for.
    listening() = nullptr;
    return true;
  }

 private:
  static HandOver*& listening() {
    static HandOver* taker = nullptr;
    return taker;
  }
  std::optional<Plan> plan_;
  HandOver* outer_;
};

}  // namespace engine

#pragma once

// A queue that carries at most one value from a worker thread to the
// interface thread, which polls it each frame without blocking. A sender
// dropped unsent (its thread failed or ended early) disconnects the queue; a
// send after the receiver is gone is dropped silently.

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace desktop {

template <typename T>
struct OneShotState {
  std::mutex mutex;
  std::optional<T> value;
  bool sender_alive = true;
};

template <typename T>
class OneShotReceiver {
 public:
  enum class State { Waiting, Disconnected, Arrived };
  explicit OneShotReceiver(std::shared_ptr<OneShotState<T>> state) : state_(std::move(state)) {}
  State try_receive(T& out) {
    std::lock_guard lock(state_->mutex);
    if (state_->value) {
      out = std::move(*state_->value);
      state_->value.reset();
      return State::Arrived;
    }
    return state_->sender_alive ? State::Waiting : State::Disconnected;
  }

 private:
  std::shared_ptr<OneShotState<T>> state_;
};

template <typename T>
class OneShotSender {
 public:
  explicit OneShotSender(std::shared_ptr<OneShotState<T>> state) : state_(std::move(state)) {}
  OneShotSender(OneShotSender&&) noexcept = default;
  OneShotSender& operator=(OneShotSender&&) noexcept = default;
  ~OneShotSender() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->sender_alive = false;
  }
  void send(T value) {
    std::lock_guard lock(state_->mutex);
    state_->value = std::move(value);
  }
  // True once the receiving end is dropped.
  bool receiver_gone() const { return state_.use_count() == 1; }

 private:
  std::shared_ptr<OneShotState<T>> state_;
};

template <typename T>
std::pair<OneShotSender<T>, OneShotReceiver<T>> make_one_shot() {
  auto state = std::make_shared<OneShotState<T>>();
  return {OneShotSender<T>(state), OneShotReceiver<T>(state)};
}

}  // namespace desktop

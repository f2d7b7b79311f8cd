#include "calc/level_round.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "calc/calc_stop.h"
#include "calc/recalc_context.h"
#include "calc/round_levels.h"
#include "calc/shared_range_arrays.h"
#include "core/number_locale.h"
#include "core/parallel_tasks.h"
#include "functions/call_memo.h"

namespace calc {

namespace {

// The threads that compute the large levels of one round: the calling one
// and helpers that wait between levels. Each thread has a level context of
// its own; the round's context is used only by the calling thread, and only
// between levels.
class LevelCrew {
 public:
  LevelCrew(RecalcContext& round, const RoundLevels& levels, const ParallelCalc& settings, unsigned helpers)
      : chunk_(std::max<uint32_t>(settings.chunk_cells, 1)), locale_(core::current_locale()) {
    contexts_.push_back(
        std::make_unique<RecalcContext>(round, levels.level_of, shared_ranges_, shared_calls_));
    for (unsigned i = 0; i < helpers; ++i) {
      contexts_.push_back(
          std::make_unique<RecalcContext>(round, levels.level_of, shared_ranges_, shared_calls_));
      try {
        threads_.emplace_back([this, context = contexts_.back().get()] { help(*context); });
      } catch (const std::system_error&) {
        contexts_.pop_back();  // fewer helpers, the same results
        break;
      }
    }
  }

  ~LevelCrew() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  LevelCrew(const LevelCrew&) = delete;
  LevelCrew& operator=(const LevelCrew&) = delete;

  // Computes the level's cells on every thread; returns once all are idle.
  void run(std::span<const uint32_t> slots, uint32_t level) {
    slots_ = slots;
    level_ = level;
    next_.store(0, std::memory_order_relaxed);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      busy_ = unsigned(threads_.size());
      ++generation_;
    }
    wake_.notify_all();
    work_on(*contexts_.front());
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [&] { return busy_ == 0; });
  }

  bool met_order_dependence() const { return stop_.load(std::memory_order_relaxed); }

  // The cells given up in the last level, in slot order, which is key order.
  std::vector<uint32_t> take_given_up() {
    std::vector<uint32_t> all;
    for (const auto& context : contexts_) {
      std::vector<uint32_t>& given_up = context->given_up();
      all.insert(all.end(), given_up.begin(), given_up.end());
      given_up.clear();
    }
    std::sort(all.begin(), all.end());
    return all;
  }

  void add_counts_to(RecalcContext& round) const {
    for (const auto& context : contexts_) round.add_level_counts(*context);
  }

 private:
  void help(RecalcContext& context) {
    // Text the functions make and read follows the calling thread's locale,
    // and a stop of the calling thread's calculation stops this one too.
    const core::ScopedLocaleOverride locale(locale_);
    const CalcStopShare::Joined stop(stop_share_);
    uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
        if (quit_) return;
        seen = generation_;
      }
      work_on(context);
      std::lock_guard<std::mutex> lock(mutex_);
      if (--busy_ == 0) idle_.notify_one();
    }
  }

  void work_on(RecalcContext& context) {
    const size_t n = slots_.size();
    while (!stop_.load(std::memory_order_relaxed) && !calc_stop_due()) {
      const size_t first = next_.fetch_add(chunk_, std::memory_order_relaxed);
      if (first >= n) return;
      const size_t last = std::min(n, first + chunk_);
      for (size_t i = first; i < last; ++i) context.compute_in_level(slots_[i], level_);
      if (context.met_order_dependence()) stop_.store(true, std::memory_order_relaxed);
    }
  }

  const size_t chunk_;
  const core::NumberLocale locale_;
  const CalcStopShare stop_share_;
  // Before the contexts that use them.
  SharedRangeArrays shared_ranges_;
  functions::SharedCallResults shared_calls_;
  std::vector<std::unique_ptr<RecalcContext>> contexts_;  // the calling thread's first
  std::vector<std::thread> threads_;

  // The level being computed: set before the helpers are woken.
  std::span<const uint32_t> slots_;
  uint32_t level_ = 0;
  std::atomic<size_t> next_{0};
  std::atomic<bool> stop_{false};

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  uint64_t generation_ = 0;
  unsigned busy_ = 0;
  bool quit_ = false;
};

}  // namespace

unsigned parallel_calc_threads(const ParallelCalc& settings) {
  return settings.threads != 0 ? settings.threads : core::processors_available();
}

bool compute_round_by_levels(RecalcContext& context, const RoundLevels& levels, const ParallelCalc& settings,
                             unsigned threads) {
  std::optional<LevelCrew> crew;  // started at the first large level
  bool done = true;
  for (uint32_t l = 0; l < levels.level_count() && done && !calc_stopped(); ++l) {
    const std::span<const uint32_t> slots = levels.level(l);
    if (threads < 2 || slots.size() < settings.min_level_cells) {
      for (size_t i = 0; i < slots.size(); ++i) {
        context.compute(slots[i]);
        if (i % kCellsBetweenStopLooks == 0 && calc_stop_due()) break;
      }
    } else {
      if (!crew) crew.emplace(context, levels, settings, threads - 1);
      crew->run(slots, l);
      if (crew->met_order_dependence()) {
        done = false;
        break;
      }
      // As the key-order round would have computed them, on demand.
      for (uint32_t slot : crew->take_given_up()) context.compute(slot);
    }
    done = !context.met_order_dependence();
  }
  if (crew && done) crew->add_counts_to(context);
  return done;
}

}  // namespace calc

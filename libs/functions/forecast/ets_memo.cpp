/*
 * Answers season detection and model fits from a one-entry memo per thread, recomputing when the
 * input differs. Short series bypass the memo. Being thread-local, the entries need no locking.
 */
#include "functions/forecast/ets_memo.h"

#include <cstring>
#include <vector>

namespace functions {
namespace {

// Series shorter than this are cheap to refit; remembering them would only
// cost copies.
constexpr size_t kWorthRemembering = 256;

bool same_values(const std::vector<double>& kept, std::span<const double> values) {
  // Comparing bytes lets identical NaNs match and keeps 0.0 apart from -0.0. The empty test keeps
  // a possibly null pointer out of memcmp.
  return kept.size() == values.size() &&
         (values.empty() || std::memcmp(kept.data(), values.data(), values.size() * sizeof(double)) == 0);
}

struct SeasonMemo {
  std::vector<double> values;
  uint32_t season_length = 0;
  bool valid = false;
};

struct FitMemo {
  std::vector<double> values;
  uint32_t season_length = 0;
  std::shared_ptr<const EtsModel> model;
};

}  // namespace

uint32_t remembered_seasonality(std::span<const double> values) {
  if (values.size() < kWorthRemembering) return detect_seasonality(values);
  thread_local SeasonMemo memo;
  if (memo.valid && same_values(memo.values, values)) return memo.season_length;
  // Cleared first and set last, so an exception while detecting or copying can't leave an old
  // answer paired with new values.
  memo.valid = false;
  memo.season_length = detect_seasonality(values);
  memo.values.assign(values.begin(), values.end());
  memo.valid = true;
  return memo.season_length;
}

std::shared_ptr<const EtsModel> remembered_fit(std::span<const double> values, uint32_t season_length) {
  if (values.size() < kWorthRemembering)
    return std::make_shared<const EtsModel>(fit_ets_model(values, season_length));
  thread_local FitMemo memo;
  if (memo.model && memo.season_length == season_length && same_values(memo.values, values)) return memo.model;
  // Drops only the memo's reference; callers still holding the old model keep it. The new one is
  // stored after its key is complete.
  memo.model.reset();
  auto model = std::make_shared<const EtsModel>(fit_ets_model(values, season_length));
  memo.values.assign(values.begin(), values.end());
  memo.season_length = season_length;
  memo.model = model;
  return model;
}

}  // namespace functions

/*
 * Keeps a stack of the names being evaluated: the caller asks is_circular, then known, and pairs
 * each begin with one end.
 */
#include "calc/name_evaluations.h"

#include <algorithm>

namespace calc {

std::string NameEvaluations::key_of(std::string_view text, uint64_t sheet) {
  std::string key;
  key.reserve(sizeof sheet + text.size());
  // The sheet's fixed width keeps two different sheet and text pairs from sharing a key.
  key.append(reinterpret_cast<const char*>(&sheet), sizeof sheet);
  key.append(text);
  return key;
}

bool NameEvaluations::is_circular(const std::string& key) {
  if (circular_.count(key) != 0) return true;
  const auto met = std::find(in_progress_.begin(), in_progress_.end(), key);
  if (met == in_progress_.end()) return false;
  // With A, B, C in progress, meeting B marks B and C, but not A, which only uses the cycle.
  for (auto it = met; it != in_progress_.end(); ++it) circular_.insert(*it);
  return true;
}

// The pointer may dangle once end() adds another result for this name.
const EvalResult* NameEvaluations::known(const std::string& key, const Setting& setting) const {
  auto it = known_.find(key);
  if (it == known_.end()) return nullptr;
  for (const auto& [met, result] : it->second)
    if (met == setting) return &result;
  return nullptr;
}

EvalResult NameEvaluations::end(const Setting& setting, EvalResult result, bool keep) {
  std::string key = std::move(in_progress_.back());
  in_progress_.pop_back();
  // Looked up after the evaluation, since a nested name may have marked this one meanwhile.
  if (circular_.count(key) != 0) return EvalResult::error(core::CellError::Circ);
  if (keep) known_[std::move(key)].emplace_back(setting, result);
  return result;
}

void NameEvaluationsDeleter::operator()(NameEvaluations* names) const { delete names; }

}  // namespace calc

#include "calc/name_evaluations.h"

#include <algorithm>
#include <cstring>

namespace calc {

namespace {

void append_bytes(std::string& key, const void* bytes, size_t size) {
  key.append(static_cast<const char*>(bytes), size);
}

std::string setting_key(const std::string& name_key, const NameEvaluations::Setting& setting) {
  std::string key = name_key;
  append_bytes(key, &setting.scope, sizeof setting.scope);
  append_bytes(key, &setting.depth, sizeof setting.depth);
  key.push_back(setting.legacy_array ? '\1' : '\0');
  return key;
}

}  // namespace

std::string NameEvaluations::key_of(Name name) {
  std::string key;
  key.reserve(sizeof name.sheet + name.text.size());
  append_bytes(key, &name.sheet, sizeof name.sheet);
  key.append(name.text);
  return key;
}

bool NameEvaluations::is_circular(Name name) {
  std::string key = key_of(name);
  if (circular_.count(key) != 0) return true;
  const auto met = std::find(in_progress_.begin(), in_progress_.end(), key);
  if (met == in_progress_.end()) return false;
  for (auto it = met; it != in_progress_.end(); ++it) circular_.insert(*it);
  return true;
}

const EvalResult* NameEvaluations::known(Name name, const Setting& setting) const {
  if (known_.empty()) return nullptr;
  auto it = known_.find(setting_key(key_of(name), setting));
  return it == known_.end() ? nullptr : &it->second;
}

EvalResult NameEvaluations::end(const Setting& setting, EvalResult result, bool keep) {
  std::string key = std::move(in_progress_.back());
  in_progress_.pop_back();
  if (circular_.count(key) != 0) return EvalResult::error(core::CellError::Circ);
  if (keep) known_.emplace(setting_key(key, setting), result);
  return result;
}

void NameEvaluationsDeleter::operator()(NameEvaluations* names) const { delete names; }

}  // namespace calc

#pragma once

// The defined names one formula evaluation has met. A name's formula may use
// other names any number of times, so without this a chain of names that
// each use the next twice costs twice as much with every link, and a name
// that uses itself (directly or through others) runs until the nesting limit
// ends each of exponentially many paths. Each name is therefore evaluated
// once per setting, and a name met again while it is being evaluated makes
// every name of that cycle circular for the rest of the evaluation.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "calc/eval_types.h"

namespace calc {

class NameEvaluations {
 public:
  // What else a name's result depends on: the local bindings it sees (the
  // id of the innermost one), the legacy-array mode, and the nesting depth,
  // which decides where the nesting limit cuts the evaluation off.
  struct Setting {
    uint64_t scope;
    uint64_t depth;
    bool legacy_array;
    friend bool operator==(const Setting&, const Setting&) = default;
  };

  // Which name is evaluated: its formula text and the sheet it runs on.
  // Equal texts on one sheet from the same cell compute the same thing.
  static std::string key_of(std::string_view text, uint64_t sheet);

  // True when the name is part of a cycle met so far. Met while it is
  // being evaluated, it and every name evaluated inside it become so.
  bool is_circular(const std::string& key);
  // The remembered result for the name in this setting; null for none.
  const EvalResult* known(const std::string& key, const Setting& setting) const;

  void begin(std::string key) { in_progress_.push_back(std::move(key)); }
  // Ends the innermost name's evaluation and gives what the name stands
  // for: its result, or #CIRC! when it turned out circular. A result is
  // remembered when `keep` (nothing volatile was called for it).
  EvalResult end(const Setting& setting, EvalResult result, bool keep);

 private:
  std::vector<std::string> in_progress_;  // innermost last
  std::unordered_set<std::string> circular_;
  // By name, the results of each setting met (rarely more than one).
  std::unordered_map<std::string, std::vector<std::pair<Setting, EvalResult>>> known_;
};

}  // namespace calc

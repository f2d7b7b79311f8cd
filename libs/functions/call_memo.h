#pragma once

// Results of criteria functions remembered within one calculation round.
// Thousands of SUMIFS formulas over the same ranges often ask the same
// question; when the calculation hands them the same shared arrays, the
// second asking of a question gets the first one's answer. A call is the
// function, the identity of each array argument and the exact content of
// each other argument; the arrays are held, so that no other array takes
// their address while the entry lives. A call is remembered only when it is
// asked a second time, so that calls never repeated (ranges that move with
// their row) hold nothing. Bounded: past kMaxHeldElements array elements or
// kMaxEntries entries everything is let go.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

// What the memos of the threads computing one round share: a call one of
// them computed is not computed again by the others. Safe to use from any
// number of threads at once.
class SharedCallResults {
 public:
  SharedCallResults();
  ~SharedCallResults();
  SharedCallResults(const SharedCallResults&) = delete;
  SharedCallResults& operator=(const SharedCallResults&) = delete;

 private:
  friend class CallMemo;
  struct State;
  std::unique_ptr<State> state_;
};

class CallMemo {
 public:
  static constexpr size_t kMaxHeldElements = 2'000'000;
  static constexpr size_t kMaxEntries = 100'000;

  // Answers from, and remembers into, `shared` instead of this memo; it must
  // outlive this memo's use. Arrays are named by address: only readers that
  // share their arrays share the answers of calls with array arguments.
  void share_with(SharedCallResults* shared) { shared_ = shared; }

  // The remembered result of the call, or null.
  const core::Value* find(uint8_t function, Args args);
  // Remembers the result of the call find() last missed, if that call was
  // asked before.
  void remember(uint8_t function, Args args, core::Value result);
  size_t size() const { return entries_.size(); }
  void clear();

 private:
  // False when an argument cannot be named (a view without a key).
  bool build_key(uint8_t function, Args args);

  std::unordered_map<std::string, core::Value> entries_;
  // Every array an entry names, held once however many entries name it.
  std::unordered_map<const core::Array*, core::SharedArray> held_arrays_;
  std::string key_;  // scratch, kept between calls
  size_t held_ = 0;
  // Hashes of the calls asked once; a collision only remembers early.
  std::unordered_set<size_t> asked_;
  bool asked_before_ = false;
  SharedCallResults* shared_ = nullptr;
  core::Value shared_answer_;  // what find() last found in shared_
};

// The function's result through the context's memo, computed when missing.
template <class Compute>
core::Value memoised_call(FunctionContext& ctx, uint8_t function, Args args, Compute compute) {
  CallMemo* memo = ctx.call_memo();
  if (memo == nullptr) return compute();
  if (const core::Value* known = memo->find(function, args)) return *known;
  core::Value result = compute();
  memo->remember(function, args, result);
  return result;
}

}  // namespace functions

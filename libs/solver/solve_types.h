#pragma once

// The records every Solver method shares: goals, constraint relations and the
// outcome of one solve.

#include <cstdint>
#include <vector>

namespace solver {

enum class Goal : uint8_t { Max = 0, Min = 1, Value = 2 };
enum class Method : uint8_t { SimplexLp = 0, GrgNonlinear = 1, Evolutionary = 2 };
enum class Relation : uint8_t { LessEqual = 0, GreaterEqual = 1, Equal = 2 };

// What a solve ends with when it has no point to give.
enum class NoPoint : uint8_t { None, Infeasible, Unbounded, LimitWithoutFeasible };

inline constexpr uint8_t kNoStopReason = 255;

struct SolveOutcome {
  std::vector<double> point;  // the solution when `none` is NoPoint::None
  NoPoint none = NoPoint::None;
  double objective = 0;
  bool finished = false;
  bool not_linear = false;
  uint8_t stop_reason = kNoStopReason;

  bool has_point() const { return none == NoPoint::None; }
  static SolveOutcome without_point(NoPoint kind) {
    SolveOutcome out;
    out.none = kind;
    return out;
  }
};

}  // namespace solver

#pragma once

// Computing a recalculation round level by level (see round_levels.h), the
// cells of each large level spread over worker threads. The workers read the
// workbook, which does not change during the round, and the results of
// earlier levels; each computes in a context of its own (RecalcContext's
// level form), so no cache or memo is shared between threads. Where a
// result could depend on the order cells are computed in (a random number,
// a circular reference, an array to spill), the attempt stops and the
// caller computes the round in key order instead; a cell that reads a cell
// its recorded precedents did not name is computed by the round's own
// context after its level, as the key-order round would compute it on
// demand. Values therefore come out exactly as in the key-order round.

#include <cstdint>

namespace calc {

class RecalcContext;
struct RoundLevels;

struct ParallelCalc {
  // Threads a round may use, the calling one included; 0 for one per
  // processor the process may run on.
  unsigned threads = 0;
  // Levels with fewer cells are computed on the calling thread alone.
  uint32_t min_level_cells = 4096;
  // Cells a thread takes at a time.
  uint32_t chunk_cells = 256;
  // Formulas for each further thread that reads precedents while the index
  // is rebuilt.
  uint32_t formulas_per_scan_thread = 65'536;
};

// The threads `settings` allow on this machine (at least 1).
unsigned parallel_calc_threads(const ParallelCalc& settings);

// Computes every cell of the round of `context` (a round's own context,
// fresh) by levels, on at most `threads` threads. False when the outcome
// could depend on the order of computation: the context is then spent, and
// the round must be computed again with a new one.
bool compute_round_by_levels(RecalcContext& context, const RoundLevels& levels, const ParallelCalc& settings,
                             unsigned threads);

}  // namespace calc

#pragma once

// LargeVector: the calculation's arrays of one entry per formula (a million
// records, the cells they read, the slots of a round). They come from the
// ordinary allocator, which hands the pages a freed array held to the next
// large one: touching fresh pages is most of what such arrays cost. Mappings
// of their own, marked for huge pages, fault and zero 2 MiB at a time and
// may wait for the kernel to compact memory first, which on a virtual
// machine costs more than the small faults they save.

#include <vector>

namespace calc {

template <typename T>
using LargeVector = std::vector<T>;

}  // namespace calc

/*
 * Grows a RefList from its inline area to a vector, and compares lists by area and order.
 */
#include "calc/eval_types.h"

#include <algorithm>

namespace calc {

void RefList::push_back(const RefArea& area) {
  if (size_ == 0) {
    first_ = area;
  } else {
    if (size_ == 1) {
      more_.reserve(4);
      // begin() reads only the vector from two areas on, so the inline one must go in first.
      more_.push_back(first_);
    }
    more_.push_back(area);
  }
  ++size_;
}

bool operator==(const RefList& a, const RefList& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace calc

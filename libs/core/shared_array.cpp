/*
 * Each handle owns one count on a heap Rep: construction starts it at one, copying adds one,
 * moving transfers it, and dropping the last one deletes the Rep.
 */
#include <cassert>

#include "core/shared_array_rep.h"
#include "core/value.h"

namespace core {

SharedArray::SharedArray(Array a) {
  assert(a.rows >= 1 && a.cols >= 1 && a.rows * a.cols == a.data.size());
  rep_ = new Rep(std::move(a));
}

SharedArray& SharedArray::operator=(const SharedArray& o) noexcept {
  // Two handles on one rep, self-assignment included, leave the count untouched.
  if (rep_ != o.rep_) {
    o.retain();
    release();
    rep_ = o.rep_;
  }
  return *this;
}

SharedArray& SharedArray::operator=(SharedArray&& o) noexcept {
  if (this != &o) {
    release();
    rep_ = o.rep_;
    o.rep_ = nullptr;
  }
  return *this;
}

const Array& SharedArray::operator*() const {
  assert(rep_);
  return rep_->elements();
}

void SharedArray::retain() const noexcept { Rep::retain(rep_); }

void SharedArray::release() noexcept {
  Rep::release(rep_);
  rep_ = nullptr;
}

}  // namespace core

/*
 * Builds Values, hands out their shared text and arrays, and compares them. Text and array
 * payloads are pointers to counted storage: the factories move a handle's hold into the Value, and
 * the shared accessors take a further hold for the handle they return. A text pointer may be null,
 * meaning the empty text, but an array pointer may not, and the array functions rely on that.
 */
#include "core/value.h"

#include <cstring>

#include "core/shared_array_rep.h"
#include "core/shared_text_rep.h"

namespace core {

// Call only when holds_pointer() is true, since any kind other than Text is treated as an array.
void Value::retain() const noexcept {
  if (kind_ == ValueKind::Text)
    SharedText::Rep::retain(static_cast<SharedText::Rep*>(ptr_));
  else
    SharedArray::Rep::retain(static_cast<SharedArray::Rep*>(ptr_));
}

void Value::release() noexcept {
  if (kind_ == ValueKind::Text)
    SharedText::Rep::release(static_cast<SharedText::Rep*>(ptr_));
  else
    SharedArray::Rep::release(static_cast<SharedArray::Rep*>(ptr_));
  // Marks the payload as gone, so the destructor does not release it a second time.
  kind_ = ValueKind::Empty;
}

Value Value::boolean(bool b) {
  Value v;
  v.bool_ = b;
  v.kind_ = ValueKind::Bool;
  return v;
}

Value Value::error(CellError e) {
  Value v;
  v.err_ = e;
  v.kind_ = ValueKind::Error;
  return v;
}

Value Value::text(std::string_view s) { return text(SharedText(s)); }

Value Value::text(SharedText s) {
  Value v;
  v.ptr_ = s.detach();  // null for the empty text
  v.kind_ = ValueKind::Text;
  return v;
}

Value Value::array(Array a) { return array(SharedArray(std::move(a))); }

Value Value::array(SharedArray a) {
  // No array value is ever empty: a null handle stands for "no elements".
  if (!a) a = SharedArray(array_row({}));
  Value v;
  v.ptr_ = a.rep_;
  // The hold passes to the Value without touching the count; clearing the handle keeps its
  // destructor from releasing it.
  a.rep_ = nullptr;
  v.kind_ = ValueKind::Array;
  return v;
}

// The view is valid only while something still holds the storage.
std::string_view Value::as_text() const {
  auto* rep = static_cast<const SharedText::Rep*>(ptr_);
  return rep ? std::string_view(rep->chars(), rep->size) : std::string_view();
}

uint32_t Value::holders() const {
  if (kind_ == ValueKind::Text)
    return ptr_ != nullptr ? static_cast<const SharedText::Rep*>(ptr_)->count.load(std::memory_order_relaxed)
                           : 0;
  if (kind_ == ValueKind::Array)
    return static_cast<const SharedArray::Rep*>(ptr_)->count.load(std::memory_order_relaxed);
  return 0;
}

SharedText Value::shared_text() const {
  auto* rep = static_cast<SharedText::Rep*>(ptr_);
  SharedText::Rep::retain(rep);
  return SharedText::adopt(rep);
}

const Array& Value::as_array() const { return static_cast<const SharedArray::Rep*>(ptr_)->elements(); }

Value Value::array_handle(const Value& array) {
  auto* of = static_cast<SharedArray::Rep*>(array.ptr_);
  // Given a handle to A, held is A itself, so the new handle also points straight at A and chains
  // stay one step long.
  SharedArray::Rep* holder = of->held != nullptr ? of->held : of;  // never a handle of a handle
  SharedArray::Rep::retain(holder);
  Value v;
  v.ptr_ = new SharedArray::Rep(holder);
  v.kind_ = ValueKind::Array;
  return v;
}

SharedArray Value::shared_array() const {
  SharedArray a;
  a.rep_ = static_cast<SharedArray::Rep*>(ptr_);
  a.retain();
  return a;
}

bool operator==(const Value& a, const Value& b) {
  // Kinds are not converted, so the number 0 and false differ.
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case ValueKind::Empty:
      return true;
    case ValueKind::Number:
      return a.num_ == b.num_;
    case ValueKind::Bool:
      return a.bool_ == b.bool_;
    case ValueKind::Error:
      return a.err_ == b.err_;
    case ValueKind::Text:
      return a.ptr_ == b.ptr_ || a.as_text() == b.as_text();
    case ValueKind::Array: {
      if (a.ptr_ == b.ptr_) return true;
      const Array& x = a.as_array();
      const Array& y = b.as_array();
      // The shape counts as well as the elements: a 1x4 and a 2x2 array with the same data differ.
      // Two handles to one array have different pointers and are compared here element by element.
      return x.rows == y.rows && x.cols == y.cols && x.data == y.data;
    }
  }
  return false;
}

Value text_value_from_string(std::string&& s) {
  // Text storage keeps count, size and characters in one block, so the
  // characters are copied once; the string is left to its owner.
  return Value::text(std::string_view(s));
}

}  // namespace core

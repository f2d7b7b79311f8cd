#pragma once

// Value: what a cell holds and a formula produces. A 16-byte tagged union:
// numbers, booleans and errors inline; text and arrays behind one pointer to
// immutable, atomically reference-counted storage, so copies are O(1).

#include <compare>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_error.h"
#include "core/result.h"
#include "core/shared_text.h"

namespace core {

// Tag order is significant: the JSON form writes these numbers.
enum class ValueKind : uint8_t { Empty = 0, Number = 1, Text = 2, Bool = 3, Error = 4, Array = 5 };

struct Array;
class SharedArray;

class Value {
 public:
  Value() noexcept : num_(0), kind_(ValueKind::Empty) {}
  // Copies and moves are inline: they run for every value a calculation
  // passes along, and only a shared payload needs more than the bytes.
  Value(const Value& other) noexcept : kind_(other.kind_) {
    copy_payload(other);
    if (holds_pointer()) retain();
  }
  Value(Value&& other) noexcept : kind_(other.kind_) {
    copy_payload(other);
    other.kind_ = ValueKind::Empty;
  }
  Value& operator=(const Value& other) noexcept {
    if (this != &other) {
      if (other.holds_pointer()) other.retain();
      if (holds_pointer()) release();
      copy_payload(other);
      kind_ = other.kind_;
    }
    return *this;
  }
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      if (holds_pointer()) release();
      copy_payload(other);
      kind_ = other.kind_;
      other.kind_ = ValueKind::Empty;
    }
    return *this;
  }
  ~Value() {
    if (holds_pointer()) release();
  }

  static Value number(double x) { return Value(x); }
  static Value boolean(bool b);
  static Value error(CellError e);
  static Value text(std::string_view s);
  static Value text(SharedText s);
  static Value array(Array a);
  static Value array(SharedArray a);
  // A handle of its own to `array`'s elements (an array value): copies of it
  // count their holds on the handle, not on the array, whose address
  // as_array() still gives. For threads that each copy one shared array
  // many times: holds counted on one count from all of them at once cost
  // far more than a handle each.
  static Value array_handle(const Value& array);

  ValueKind kind() const { return kind_; }
  bool is_empty() const { return kind_ == ValueKind::Empty; }
  bool is_number() const { return kind_ == ValueKind::Number; }
  bool is_text() const { return kind_ == ValueKind::Text; }
  bool is_bool() const { return kind_ == ValueKind::Bool; }
  bool is_error() const { return kind_ == ValueKind::Error; }
  bool is_array() const { return kind_ == ValueKind::Array; }

  // Accessors; each requires the matching kind.
  double as_number() const { return num_; }
  bool as_bool() const { return bool_; }
  CellError as_error() const { return err_; }
  std::string_view as_text() const;
  SharedText shared_text() const;
  const Array& as_array() const;
  SharedArray shared_array() const;
  // How many values and handles hold the text's or array's storage (0 for
  // other kinds and the empty text): a hint, which other threads may change.
  uint32_t holders() const;

  // Exact structural equality (same kind, same payload; NaN != NaN; arrays
  // element-wise). Not the spreadsheet ordering: use compare_values for that.
  friend bool operator==(const Value& a, const Value& b);

 private:
  explicit Value(double x) noexcept : num_(x), kind_(ValueKind::Number) {}
  // The payload's eight bytes, whichever member is live.
  void copy_payload(const Value& other) noexcept {
    std::memcpy(static_cast<void*>(&num_), &other.num_, sizeof(num_));
  }
  bool holds_pointer() const { return kind_ == ValueKind::Text || kind_ == ValueKind::Array; }
  void release() noexcept;
  void retain() const noexcept;

  union {
    double num_;
    bool bool_;
    CellError err_;
    void* ptr_;  // SharedText::Rep* or the array's storage
  };
  ValueKind kind_;
};

static_assert(sizeof(Value) == 16, "Value must stay 16 bytes");

// A rectangular block of values, row by row: element (r, c) is data[r*cols + c].
// Invariant: rows >= 1, cols >= 1, rows*cols == data.size().
struct Array {
  uint64_t rows = 1;
  uint64_t cols = 1;
  std::vector<Value> data;

  const Value& at(uint64_t r, uint64_t c) const { return data[r * cols + c]; }
};

// Handle to an immutable shared Array.
class SharedArray {
 public:
  SharedArray() = default;  // null
  explicit SharedArray(Array a);
  SharedArray(const SharedArray& o) noexcept : rep_(o.rep_) { retain(); }
  SharedArray(SharedArray&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
  SharedArray& operator=(const SharedArray& o) noexcept;
  SharedArray& operator=(SharedArray&& o) noexcept;
  ~SharedArray() { release(); }

  explicit operator bool() const { return rep_ != nullptr; }
  const Array& operator*() const;
  const Array* operator->() const { return &**this; }
  bool same_storage_for_testing(const SharedArray& o) const { return rep_ == o.rep_; }

 private:
  struct Rep;
  void retain() const noexcept;
  void release() noexcept;
  friend class Value;
  Rep* rep_ = nullptr;
};

// ---- Constructors ----------------------------------------------------------
inline Value text_value(std::string_view s) { return Value::text(s); }
Value text_value_from_string(std::string&& s);
inline Value array_value(Array a) { return Value::array(std::move(a)); }

// Fails when rows or cols is 0, rows*cols overflows, or differs from data.size().
Result<Array> array_new(uint64_t rows, uint64_t cols, std::vector<Value> data);
// One row / one column; an empty list gives the 1x1 #CALC! array.
Array array_row(std::vector<Value> items);
Array array_column(std::vector<Value> items);
Array array_from_value(Value v);
Array array_transpose(const Array& a);
// Element (r, c) with size-1 dimensions stretched; outside gives #N/A.
Value array_get_broadcast(const Array& a, uint64_t r, uint64_t c);

// ---- Coercions ---------------------------------------------------------------
Value value_scalar(const Value& v);
CellResult<bool> value_to_bool(const Value& v);
CellResult<std::string> coerce_to_text(const Value& v);
std::string value_literal_text(const Value& v);
CellResult<double> coerce_to_number(const Value& v);
CellResult<double> coerce_to_number_for_system(const Value& v, bool date1904);

// ---- Ordering ------------------------------------------------------------------
// The one total ordering of values used by comparison operators, sorting,
// lookups and criteria.
std::strong_ordering compare_values(const Value& a, const Value& b);
std::strong_ordering compare_numbers(double a, double b);
// Case-insensitive through Unicode lowercase mappings; allocation-free.
std::strong_ordering compare_text_ci(std::string_view a, std::string_view b);

// ---- Number text -----------------------------------------------------------------
// The General text of a number: at most 15 significant digits, scientific
// form at 1e15 and above or below 1e-9.
std::string number_to_text(double x);
// Appends the same text to `out` (no allocation when it has capacity).
void append_number_text(std::string& out, double x);
// Writes the same text into `buf` (at least kNumberTextMax bytes) and
// returns its length; never allocates.
inline constexpr size_t kNumberTextMax = 32;
size_t write_number_text(double x, char* buf);
// The shortest text that reads back as the same number ("0.1",
// "0.5208333333333334", "1.2345678901234567e+19"): where a number is passed
// on as text and must arrive whole.
std::string number_to_exact_text(double x);
double round_to_15_digits(double x);

}  // namespace core

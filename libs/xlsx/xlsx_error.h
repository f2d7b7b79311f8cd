#pragma once

// XlsxError: the error of every file-format reader and writer, and
// XlsxResult<T>, a value or such an error. The kind decides how callers react:
// only TooLarge ends an import from inside a part reader.

#include <cassert>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace xlsx {

enum class XlsxErrorKind : uint8_t { Zip, Xml, Invalid, TooLarge };

struct XlsxError {
  XlsxErrorKind kind = XlsxErrorKind::Invalid;
  std::string text;

  static XlsxError zip(std::string text) { return {XlsxErrorKind::Zip, std::move(text)}; }
  static XlsxError xml(std::string text) { return {XlsxErrorKind::Xml, std::move(text)}; }
  static XlsxError invalid(std::string text) { return {XlsxErrorKind::Invalid, std::move(text)}; }
  static XlsxError too_large(std::string text) { return {XlsxErrorKind::TooLarge, std::move(text)}; }

  bool is_too_large() const { return kind == XlsxErrorKind::TooLarge; }
  friend bool operator==(const XlsxError&, const XlsxError&) = default;
};

// The text shown to users: "the file is not a valid zip package: ..." and so on.
std::string xlsx_error_text(const XlsxError& error);

template <typename T>
class [[nodiscard]] XlsxResult {
 public:
  XlsxResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  XlsxResult(XlsxError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return *std::get_if<0>(&state_);
  }
  const T& value() const& {
    assert(ok());
    return *std::get_if<0>(&state_);
  }
  T&& value() && {
    assert(ok());
    return std::move(*std::get_if<0>(&state_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const XlsxError& error() const& {
    assert(!ok());
    return *std::get_if<1>(&state_);
  }
  XlsxError&& error() && {
    assert(!ok());
    return std::move(*std::get_if<1>(&state_));
  }

 private:
  std::variant<T, XlsxError> state_;
};

template <>
class [[nodiscard]] XlsxResult<void> {
 public:
  XlsxResult() = default;
  XlsxResult(XlsxError error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const XlsxError& error() const& {
    assert(failed_);
    return error_;
  }
  XlsxError&& error() && {
    assert(failed_);
    return std::move(error_);
  }

 private:
  XlsxError error_;
  bool failed_ = false;
};

using XlsxStatus = XlsxResult<void>;

}  // namespace xlsx

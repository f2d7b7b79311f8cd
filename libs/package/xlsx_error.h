#pragma once

// XlsxError: the error of every file-format reader and writer, and
// XlsxResult<T>, a value or such an error. The kind decides how callers react:
// only TooLarge ends an import from inside a part reader.

#include <cstdint>
#include <string>
#include <utility>

#include "core/error_or.h"

namespace package {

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
using XlsxResult = core::ErrorOr<T, XlsxError>;

using XlsxStatus = XlsxResult<void>;

}  // namespace package

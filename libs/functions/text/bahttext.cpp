// BAHTTEXT: an amount spelled in Thai words, baht and satang.

#include <cmath>
#include <string>

#include "functions/results.h"
#include "functions/rounding.h"
#include "functions/text/text_functions.h"
#include "functions/text/text_support.h"

namespace functions {

using core::CellError;
using core::Value;

namespace {

constexpr std::string_view kDigitWords[10] = {"", "หนึ่ง", "สอง", "สาม", "สี่", "ห้า", "หก", "เจ็ด", "แปด", "เก้า"};
constexpr std::string_view kPlaceWords[6] = {"", "สิบ", "ร้อย", "พัน", "หมื่น", "แสน"};
constexpr std::string_view kZero = "ศูนย์";
// Replaces the ordinary word for one in the units place when a higher digit of the same group is
// not zero, as in 11, 21 or 101.
constexpr std::string_view kUnitsOne = "เอ็ด";
constexpr std::string_view kTwenty = "ยี่สิบ";
constexpr std::string_view kMillion = "ล้าน";
constexpr std::string_view kMinus = "ลบ";
constexpr std::string_view kBaht = "บาท";
constexpr std::string_view kExactly = "ถ้วน";
constexpr std::string_view kSatang = "สตางค์";

}  // namespace

// Drops leading zeros and skips anything but digits, so satang "05" reads as five; input without a
// nonzero digit gives the word for zero.
std::string thai_number_words(std::string_view digits) {
  size_t first = digits.find_first_of("123456789");
  if (first == std::string_view::npos) return std::string(kZero);
  std::string kept;
  for (char c : digits.substr(first)) {
    if (c >= '0' && c <= '9') kept += c;
  }
  std::string out;
  // Groups of six are aligned to the right, so the first takes the remainder: 7 digits split into
  // 1 and 6, 12 into 6 and 6.
  size_t group_size = kept.size() % 6 == 0 ? 6 : kept.size() % 6;
  size_t pos = 0;
  while (pos < kept.size()) {
    std::string_view group = std::string_view(kept).substr(pos, group_size);
    bool nonzero_before_units =
        group.substr(0, group.size() - 1).find_first_not_of('0') != std::string_view::npos;
    for (size_t k = 0; k < group.size(); ++k) {
      int digit = group[k] - '0';
      size_t place = group.size() - 1 - k;
      if (digit == 0) continue;
      if (digit == 1 && place == 1) {
        out += kPlaceWords[1];
      } else if (digit == 1 && place == 0) {
        out += nonzero_before_units ? kUnitsOne : kDigitWords[1];
      } else if (digit == 2 && place == 1) {
        out += kTwenty;
      } else {
        out += kDigitWords[digit];
        out += kPlaceWords[place];
      }
    }
    pos += group_size;
    group_size = 6;
    // Added even after a group of zeros, since each later group multiplies by a million: 1
    // followed by twelve zeros reads "หนึ่งล้านล้าน".
    if (pos < kept.size()) out += kMillion;
  }
  return out;
}

Value function_bahttext(Args args, FunctionContext&) {
  auto number = arg_number(args, 0);
  if (!number) return finish_result(number.error());
  // Rounding comes before the sign and zero tests, so -0.004 is spelled as plain zero baht.
  double r = round_to_digits(*number, 2);
  if (!std::isfinite(r)) return finish_result(CellError::Num);
  // Up to 309 whole digits: fixed_number_text sizes its buffer for them.
  std::string fixed = fixed_number_text(std::fabs(r), 2, false);
  size_t point = fixed.find('.');
  // Both views point into `fixed`, which must stay alive and unchanged until the words are built.
  std::string_view whole = std::string_view(fixed).substr(0, point);
  std::string_view satang = point == std::string::npos ? "00" : std::string_view(fixed).substr(point + 1, 2);
  bool whole_zero = whole.find_first_not_of('0') == std::string_view::npos;
  bool satang_zero = satang.find_first_not_of('0') == std::string_view::npos;
  std::string out;
  if (r < 0 && !(whole_zero && satang_zero)) out += kMinus;
  // The baht part is left out only when there are satang to say: 0.50 gives "ห้าสิบสตางค์", while
  // 0 gives "ศูนย์บาทถ้วน".
  if (!whole_zero || satang_zero) {
    out += thai_number_words(whole);
    out += kBaht;
  }
  if (satang_zero) {
    out += kExactly;
  } else {
    out += thai_number_words(satang);
    out += kSatang;
  }
  return text_result(std::move(out));
}

}  // namespace functions

// Times of day typed into a cell: "12:30", "12:30:15", "7 pm", "0:01:02.5".

#include "core/ascii.h"
#include "core/text_space.h"
#include "core/typed_input_internal.h"
#include "core/unicode_text.h"

namespace core {
namespace {

// False for an empty text as well, so a true result means there is at least one digit to read.
bool all_ascii_digits(std::string_view s) {
  for (char c : s)
    if (!is_ascii_digit(c)) return false;
  return !s.empty();
}

enum class Marker { None, Am, Pm };

}  // namespace

std::optional<ParsedTime> parse_time_input(std::string_view text, const LocalePreset& preset,
                                           char32_t decimal_separator) {
  // The hour comes first and is all digits.
  text = trim_white_space(text);
  if (text.empty() || !is_ascii_digit(text[0])) return std::nullopt;
  // These three own the characters that rest, the marker table and the parts view, so they must
  // live as long as the parsing does.
  LowercaseText lowered(text);
  LowercaseText am_text(preset.am_text);
  LowercaseText pm_text(preset.pm_text);
  std::string_view rest = lowered.view();

  // The first matching marker wins, in this order.
  Marker marker = Marker::None;
  const struct {
    std::string_view suffix;
    Marker marker;
  } markers[] = {{"am", Marker::Am}, {"a", Marker::Am}, {am_text.view(), Marker::Am},
                 {"pm", Marker::Pm}, {"p", Marker::Pm}, {pm_text.view(), Marker::Pm}};
  for (const auto& m : markers) {
    // Every text ends with the empty string, so an empty preset marker has to be skipped or it
    // would match any input.
    if (!m.suffix.empty() && rest.ends_with(m.suffix)) {
      marker = m.marker;
      rest = trim_white_space(rest.substr(0, rest.size() - m.suffix.size()));
      break;
    }
  }

  std::string_view parts[3];
  size_t count = 0;
  for (size_t start = 0;;) {
    // A third colon would start a fourth part, which has no place in a time.
    if (count == 3) return std::nullopt;
    const size_t colon = rest.find(':', start);
    parts[count++] = rest.substr(start, colon == std::string_view::npos ? colon : colon - start);
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  for (size_t i = 0; i < count; ++i)
    if (parts[i].empty()) return std::nullopt;
  // A bare "7" is a time only with a marker, as in "7 pm".
  if (count == 1 && marker == Marker::None) return std::nullopt;

  if (!all_ascii_digits(parts[0])) return std::nullopt;
  if (count >= 2 && !all_ascii_digits(parts[1])) return std::nullopt;
  std::optional<double> hours = read_decimal(parts[0]);
  std::optional<double> minutes = count >= 2 ? read_decimal(parts[1]) : 0.0;

  std::optional<double> seconds = 0.0;
  bool decimal_seconds = false;
  if (count == 3) {
    // The seconds may carry the locale's decimal separator; it reads as ".".
    SmallText normalized;
    size_t points = 0;
    size_t pos = 0;
    while (pos < parts[2].size()) {
      const char32_t c = utf8_next(parts[2], pos);
      if (c == decimal_separator) {
        decimal_seconds = true;
        ++points;
        normalized.push_back('.');
      } else if (c == '.') {
        ++points;
        normalized.push_back('.');
      } else if (c < 0x80 && is_ascii_digit(char(c))) {
        normalized.push_back(char(c));
      } else {
        return std::nullopt;
      }
    }
    // "1:02:3.4.5" is refused here; a lone "." gets past this and fails in read_decimal.
    if (points > 1) return std::nullopt;
    seconds = read_decimal(normalized.view());
  }
  if (!hours || !minutes || !seconds) return std::nullopt;

  double h = *hours;
  if (!(*minutes >= 0 && *minutes < 60) || !(*seconds >= 0 && *seconds < 60)) return std::nullopt;
  if (marker == Marker::None) {
    // Without a marker the hours may run past a day: "36:00" gives 1.5.
    if (!(h >= 0 && h < 10000)) return std::nullopt;
  } else {
    if (!(h >= 0 && h <= 12)) return std::nullopt;
    // Twelve counts as zero before the afternoon's 12 is added, so "12:30 am" becomes 0:30 and
    // "12:30 pm" stays 12:30.
    if (h == 12) h = 0;
    if (marker == Marker::Pm) h += 12;
  }
  // The time is a fraction of a day: "7 pm" is 19 * 3600 / 86400, about 0.7917.
  return ParsedTime{(h * 3600 + *minutes * 60 + *seconds) / 86400, count == 3, marker != Marker::None,
                    decimal_seconds};
}

}  // namespace core

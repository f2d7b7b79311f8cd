/*
 * Turns cell values and date serials into the pieces of text a pivot cache is made of. Functions
 * that take a value first reduce an array to one scalar and then branch on its kind, so an array
 * and its first element give the same element and the same key. Dates pass through the conversion
 * of the given date system, and a serial that is no date gives none or its plain number text.
 * Nothing is kept between calls.
 */
#include "xlsx/pivot/cache_values.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>

#include "package/xml/xml_write.h"
#include "xlsx/package_names.h"

namespace xlsx {
namespace {

// Follows nested arrays down to their first scalar. The result is a reference into the argument,
// so the argument must outlive it; the empty value is static for the same reason, since a local
// one would dangle.
const core::Value& scalar_of(const core::Value& value) {
  static const core::Value kEmpty;
  if (!value.is_array()) return value;
  const core::Array& array = value.as_array();
  return array.data.empty() ? kEmpty : scalar_of(array.data.front());
}

// "1/15/2024", or the General text of a serial that is no date.
std::string range_label(double serial, core::DateSystem system) {
  if (auto parts = core::serial_to_datetime(core::is_1904(system), serial))
    return fmt::format("{}/{}/{}", parts->month, parts->day, parts->year);
  return core::number_to_text(serial);
}

std::optional<int64_t> year_of(double serial, core::DateSystem system) {
  if (auto parts = core::serial_to_datetime(core::is_1904(system), serial)) return parts->year;
  return std::nullopt;
}

constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// February counts 29 days so that the leap day has a label: a grouping by days always has 366
// labels of its own.
constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int64_t kMaxYearLabels = 10'000;
// This plus kMaxYearLabels is 2,147,483,647, the largest signed 32-bit number, so no year label
// goes beyond it.
constexpr int64_t kLastFirstYear = 2'147'473'647;

}  // namespace

std::optional<std::string> date_text(double serial, core::DateSystem system) {
  auto parts = core::serial_to_datetime(core::is_1904(system), serial);
  if (!parts) return std::nullopt;
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", parts->year, parts->month, parts->day,
                     parts->hour, parts->minute, parts->second);
}

void append_cache_value_xml(std::string& out, const core::Value& value, core::DateSystem system,
                            bool as_date) {
  const core::Value& v = scalar_of(value);
  switch (v.kind()) {
    case core::ValueKind::Number:
      // A number that is no date in this system falls through to the plain number element, even
      // with as_date.
      if (as_date) {
        if (auto text = date_text(v.as_number(), system)) {
          out += "<d v=\"";
          out += *text;
          out += "\"/>";
          return;
        }
      }
      out += "<n v=\"";
      append_xml_number(out, v.as_number());
      out += "\"/>";
      return;
    case core::ValueKind::Text:
      out += "<s v=\"";
      append_xml_escaped_attr(out, v.as_text());
      out += "\"/>";
      return;
    case core::ValueKind::Bool:
      out += v.as_bool() ? "<b v=\"1\"/>" : "<b v=\"0\"/>";
      return;
    case core::ValueKind::Error:
      out += "<e v=\"";
      append_xml_escaped_attr(out, core::error_display_text(v.as_error()));
      out += "\"/>";
      return;
    case core::ValueKind::Array:
    case core::ValueKind::Empty:
      break;
  }
  out += "<m/>";
}

std::vector<std::string> date_group_items(core::DateSystem system, model::DateGroup group, double start,
                                          double end) {
  std::vector<std::string> items;
  // The range labels hold the raw < and >; escaping is left to whoever writes them as XML. This
  // one takes index 0, so the group's own labels start at index 1.
  items.push_back("<" + range_label(start, system));
  switch (group) {
    case model::DateGroup::Years: {
      const int64_t first = year_of(start, system).value_or(1900);
      if (first > kLastFirstYear) break;
      int64_t last = first;
      // The end is exclusive: with an end of 1/1/2024, one day less falls in 2023 and 2024 gets no
      // label. The max keeps the start year when the end lies before it or is no date.
      if (auto end_year = year_of(end - 1, system)) last = std::max(first, *end_year);
      last = std::min(last, first + kMaxYearLabels);
      for (int64_t year = first; year <= last; ++year) items.push_back(std::to_string(year));
      break;
    }
    case model::DateGroup::Quarters:
      for (int q = 1; q <= 4; ++q) items.push_back(fmt::format("Qtr{}", q));
      break;
    case model::DateGroup::Months:
      for (std::string_view month : kMonths) items.emplace_back(month);
      break;
    case model::DateGroup::Days:
      for (int m = 0; m < 12; ++m)
        for (int d = 1; d <= kMonthDays[m]; ++d) items.push_back(fmt::format("{}-{}", d, kMonths[m]));
      break;
    case model::DateGroup::None:
      break;
  }
  items.push_back(">" + range_label(end, system));
  return items;
}

void shared_item_key(const core::Value& value, std::string& key) {
  const core::Value& v = scalar_of(value);
  key.clear();
  // The kind comes first so that the text "1" and the boolean true, which both go on with the byte
  // '1', have different keys. An empty value is this byte alone.
  key += char(v.kind());
  switch (v.kind()) {
    case core::ValueKind::Number: {
      // Negative zero compares equal to zero but has other bits, and the key is made of bits.
      const double x = v.as_number() == 0 ? 0.0 : v.as_number();
      char bits[sizeof x];
      std::memcpy(bits, &x, sizeof x);
      key.append(bits, sizeof bits);
      break;
    }
    case core::ValueKind::Text:
      key += v.as_text();
      break;
    case core::ValueKind::Bool:
      key += v.as_bool() ? '1' : '0';
      break;
    case core::ValueKind::Error:
      key += char(v.as_error());
      break;
    case core::ValueKind::Array:
    case core::ValueKind::Empty:
      break;
  }
}

}  // namespace xlsx

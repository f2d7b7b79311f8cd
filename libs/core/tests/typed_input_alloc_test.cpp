// Recognising a number is on the hot path of criteria matching and text
// coercion: it must not allocate. The replaced global allocation functions
// below (every unaligned form, so that each allocation and its release meet
// the same pair) count allocations made on the calling thread.

#include <gtest/gtest.h>


#include "core/testing/allocation_counter.h"
#include "core/typed_input.h"

using core::alloc_count::t_allocations;

namespace core {
namespace {

TEST(TypedInputAllocation, RecognisingDoesNotAllocate) {
  const NumberLocale german = *locale_from_tag("de-DE");
  const NumberLocale french = *locale_from_tag("fr-FR");
  const struct {
    std::string_view text;
    const NumberLocale* locale;
  } cases[] = {
      {"1234", &default_locale()},
      {"-1,234,567.89", &default_locale()},
      {"12.5%", &default_locale()},
      {"$1,000", &default_locale()},
      {"(1,000)", &default_locale()},
      {"1e5", &default_locale()},
      {"1 1/2", &default_locale()},
      {"12:30:15", &default_locale()},
      {"7 pm", &default_locale()},
      {"3/14/2024", &default_locale()},
      {"Jan 5, 2024", &default_locale()},
      {"3/14/2024 10:30 pm", &default_locale()},
      {"apple", &default_locale()},
      {"the quick brown fox", &default_locale()},
      {"1.234,5", &german},
      {"12,5 €", &german},
      {"14 märz 2024", &german},
      {"1 234,5", &french},
  };
  for (const auto& c : cases) {
    const long before = t_allocations;
    std::optional<ParsedNumber> parsed = parse_number_input(c.text, false, *c.locale);
    EXPECT_EQ(t_allocations - before, 0) << c.text;
    (void)parsed;
    const long before_plain = t_allocations;
    (void)parse_number_plain(c.text);
    EXPECT_EQ(t_allocations - before_plain, 0) << c.text;
  }
}

TEST(TypedInputAllocation, CounterSeesAllocations) {
  // Guards the test above against a counter that never counts.
  const long before = t_allocations;
  ParsedInput parsed = parse_input("some text that is not a number", false, default_locale());
  EXPECT_GT(t_allocations - before, 0);
  EXPECT_TRUE(parsed.value.is_text());
}

}  // namespace
}  // namespace core

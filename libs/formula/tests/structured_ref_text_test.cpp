/*
 * Checks the exact text printed for structured references. Each case in the main table holds a
 * reference, a flag that allows or forbids the "@" shorthand, and the expected text; the reference
 * is built directly, so no parser takes part. The remaining tests cover printing with the
 * shorthand forbidden and the escaping of column names, which the printed forms build on.
 */
#include <gtest/gtest.h>

#include "formula/printer.h"
#include "printed_text.h"

namespace formula {
namespace {

using testing::escape_table_column;
using Items = std::vector<StructItem>;
using Col = std::optional<std::string>;
constexpr auto kNone = std::nullopt;

struct Case {
  StructRef sref;
  // Permits "@" for this-row, but does not force it: a span of two columns is still written with
  // [#This Row].
  bool allow_at;
  std::string want;
};

// A lone item or column shares the outer brackets, and two or more parts get brackets of their
// own. A column with a space at either end is bracketed even when alone. After "@" the bar is
// lower: an inner space, a comma, a colon or an escaped character is enough, so "Unit Price"
// prints as T[Unit Price] alone but as Sales[@[Unit Price]] with this-row.
TEST(StructuredRefText, ShortestForms) {
  const Case cases[] = {
      {{"T", {}, kNone, kNone}, true, "T[]"},
      {{"T", {StructItem::ThisRow}, kNone, kNone}, true, "T[@]"},
      {{"T", {StructItem::ThisRow}, kNone, kNone}, false, "T[#This Row]"},
      {{"Sales", {StructItem::Totals}, kNone, kNone}, true, "Sales[#Totals]"},
      {{"T", {StructItem::All}, kNone, kNone}, true, "T[#All]"},
      {{"T", {StructItem::Headers, StructItem::Data}, kNone, kNone}, true, "T[[#Headers],[#Data]]"},
      {{"T", {StructItem::Data, StructItem::Data}, kNone, kNone}, true, "T[[#Data],[#Data]]"},
      {{"Sales", {}, Col("Qty"), kNone}, true, "Sales[Qty]"},
      {{"T", {}, Col("Unit Price"), kNone}, true, "T[Unit Price]"},
      {{"T", {}, Col(" x"), kNone}, true, "T[[ x]]"},
      {{"T", {}, Col("x "), kNone}, true, "T[[x ]]"},
      {{"T", {}, Col("\xc2\xa0x"), kNone}, true, "T[[\xc2\xa0x]]"},  // no-break space
      {{"T", {}, Col("Q#1 [a]"), kNone}, true, "T[Q'#1 '[a']]"},
      {{"T", {}, Col("#Totals"), kNone}, true, "T['#Totals]"},
      // A lone column starting with "@" would read back as this-row.
      {{"T", {}, Col("@x"), kNone}, true, "T[[@x]]"},
      {{"Sales", {StructItem::ThisRow}, Col("Qty"), kNone}, true, "Sales[@Qty]"},
      {{"Sales", {StructItem::ThisRow}, Col("Unit Price"), kNone}, true, "Sales[@[Unit Price]]"},
      {{"T", {StructItem::ThisRow}, Col("a,b"), kNone}, true, "T[@[a,b]]"},
      {{"T", {StructItem::ThisRow}, Col("a:b"), kNone}, true, "T[@[a:b]]"},
      {{"T", {StructItem::ThisRow}, Col("Q#1"), kNone}, true, "T[@[Q'#1]]"},
      {{"T", {StructItem::ThisRow}, Col("it's"), kNone}, true, "T[@[it''s]]"},
      {{"Sales", {StructItem::ThisRow}, Col("Qty"), kNone}, false, "Sales[[#This Row],[Qty]]"},
      {{"", {StructItem::ThisRow}, Col("Qty"), kNone}, true, "[@Qty]"},
      {{"T", {StructItem::Data}, Col("Qty"), kNone}, true, "T[[#Data],[Qty]]"},
      {{"T", {}, Col("A"), Col("B")}, true, "T[[A]:[B]]"},
      {{"T", {StructItem::ThisRow}, Col("A"), Col("B")}, true, "T[[#This Row],[A]:[B]]"},
      {{"Sales", {StructItem::Headers, StructItem::Data}, Col("Qty"), Col("Price")},
       true,
       "Sales[[#Headers],[#Data],[Qty]:[Price]]"},
      {{"T", {StructItem::Totals, StructItem::All}, Col("[x]"), kNone}, true, "T[[#Totals],[#All],['[x']]]"},
  };
  for (const Case& c : cases) EXPECT_EQ(print_structured_ref(c.sref, c.allow_at), c.want);
}

TEST(StructuredRefText, PlainNeverUsesTheShorthand) {
  EXPECT_EQ(print_structured_ref({"T", {StructItem::ThisRow}, kNone, kNone}, false), "T[#This Row]");
  EXPECT_EQ(print_structured_ref({"T", {StructItem::ThisRow}, Col("Qty"), kNone}, false),
            "T[[#This Row],[Qty]]");
  // With no this-row item there is nothing to shorten, so forbidding the shorthand changes
  // nothing.
  EXPECT_EQ(print_structured_ref({"T", {}, Col("Qty"), kNone}, false), "T[Qty]");
}

TEST(StructuredRefText, ColumnEscapes) {
  // A quote goes before "#", "[" and "]", while the space needs none.
  EXPECT_EQ(escape_table_column("Q#1 [a]"), "Q'#1 '[a']");
  EXPECT_EQ(escape_table_column("it's"), "it''s");
  // Both characters need a quote: the first becomes two quotes and the second a quote and "#",
  // three quotes in all.
  EXPECT_EQ(escape_table_column("'#"), "'''#");
  EXPECT_EQ(escape_table_column("plain"), "plain");
  EXPECT_EQ(escape_table_column(""), "");
}

}  // namespace
}  // namespace formula

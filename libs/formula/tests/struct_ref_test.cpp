/*
 * Feeds the structured reference parser the text found between a table's brackets and compares a
 * one-line dump of the result. The parse helper folds success and failure into one string, so
 * accepted and rejected texts share a table. A dump reads SR(table;items;first column;last
 * column), with "-" for a column that is absent. The other two tests call the item lookup and the
 * column unescaping directly, which pins down the rules on case, spaces and quotes that the larger
 * table relies on.
 */
#include "formula/struct_ref_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "tree_builders.h"
#include "tree_dump.h"

namespace struct_ref_test {

// The parsed reference is wrapped in an expression because the dump works on expressions. Errors
// get the prefix "error: ", which no successful dump starts with.
std::string parse(std::string_view table, std::string_view text) {
  auto r = formula::parse_structured_reference(table, text);
  if (!r) return "error: " + r.error();
  return formula_test::dump(formula::testing::structured(*r));
}

// Outer spaces are dropped around an item, so " #totals " is #Totals, but kept in a bare column,
// so " Qty " stays as typed. Two bracketed columns form a span whether a colon, a comma or nothing
// stands between them. In "[Qty']" the quote makes the closing bracket part of the name, which
// leaves the opening one unclosed.
TEST(StructuredReference, ItemsAndColumns) {
  const struct {
    const char* table;
    const char* text;
    const char* result;
  } cases[] = {
      {"Sales", "", "SR(Sales;;-;-)"},
      {"Sales", "  ", "SR(Sales;;-;-)"},
      {"Sales", "Qty", "SR(Sales;;Qty;-)"},
      {"Sales", " Qty ", "SR(Sales;; Qty ;-)"},
      {"Sales", "Unit Price", "SR(Sales;;Unit Price;-)"},
      {"Sales", "#Totals", "SR(Sales;#Totals;-;-)"},
      {"Sales", " #totals ", "SR(Sales;#Totals;-;-)"},
      {"Sales", "#ALL", "SR(Sales;#All;-;-)"},
      {"Sales", "\xE3\x80\x80#Data", "SR(Sales;#Data;-;-)"},  // ideographic space trims too
      {"Sales", "[#Headers],[#Data],[Qty]:[Price]", "SR(Sales;#Headers,#Data;Qty;Price)"},
      {"Sales", "[#Headers] , [Qty] : [Price]", "SR(Sales;#Headers;Qty;Price)"},
      {"Sales", "[Qty],[Price]", "SR(Sales;;Qty;Price)"},
      {"Sales", "[Qty][Price]", "SR(Sales;;Qty;Price)"},
      {"Sales", "[Qty],[#Totals]", "SR(Sales;#Totals;Qty;-)"},
      {"Sales", "[#Data],[#Data]", "SR(Sales;#Data,#Data;-;-)"},
      {"Sales", "@Qty", "SR(Sales;#This Row;Qty;-)"},
      {"Sales", "@[Qty]", "SR(Sales;#This Row;Qty;-)"},
      {"Sales", "@ [Unit Price] ", "SR(Sales;#This Row;Unit Price;-)"},
      {"Sales", "[#This Row],[Qty]", "SR(Sales;#This Row;Qty;-)"},
      {"Sales", "[#This Row], Qty", "SR(Sales;#This Row;Qty;-)"},
      {"Sales", "@", "SR(Sales;#This Row;-;-)"},
      {"Sales", "@[]", "SR(Sales;#This Row;-;-)"},
      {"", "@Qty", "SR(;#This Row;Qty;-)"},
      {"Sales", "[Q'#1 '[a']]", "SR(Sales;;Q#1 [a];-)"},
      {"Sales", "Q'#1", "SR(Sales;;Q#1;-)"},
      {"Sales", "a''b", "SR(Sales;;a'b;-)"},
      {"Sales", "a'", "SR(Sales;;a;-)"},
      {"Sales", "[#This  Row]", "SR(Sales;;#This  Row;-)"},
      {"Sales", "[@Qty]", "SR(Sales;;@Qty;-)"},
      {"Sales", "[[Qty]]", "error: unexpected `[Qty]` in structured reference"},
      {"Sales", "[A]:[B]:[C]", "error: a structured reference names at most two columns"},
      {"Sales", "[A];[B]", "error: unexpected `;` in structured reference"},
      {"Sales", "[A] x [B]", "error: unexpected `x` in structured reference"},
      {"Sales", "[#Data], Qty", "error: unexpected `, Qty` in structured reference"},
      {"Sales", "[#This Row],[A], B", "error: unexpected `, B` in structured reference"},
      {"Sales", "[#This Row],Q#", "error: unexpected `,Q#` in structured reference"},
      {"Sales", "[#This Row],", "error: unexpected `,` in structured reference"},
      {"Sales", "[#Headers]x", "error: unexpected `x` in structured reference"},
      {"Sales", "[a[b]]", "error: unexpected `a[b]` in structured reference"},
      {"Sales", "[Qty]]", "error: unexpected `]` in structured reference"},
      {"Sales", "[Qty", "error: unclosed `[` in structured reference"},
      {"Sales", "[Qty']", "error: unclosed `[` in structured reference"},
      {"Sales", "Q]x", "error: unexpected `Q]x` in structured reference"},
      {"Sales", "@[a]b]", "error: unexpected `a]b` in structured reference"},
  };
  // The failure message puts the brackets back round the text, as it would stand in a formula.
  for (const auto& c : cases) EXPECT_EQ(parse(c.table, c.text), c.result) << c.table << "[" << c.text << "]";
}

TEST(StructuredReference, ItemCodes) {
  using formula::StructItem;
  // The lookup ignores case and outer white space, but the "#" and the space inside "#This Row"
  // are required; the other checks show each being missed.
  EXPECT_EQ(formula::structured_item_code("#This Row"), StructItem::ThisRow);
  EXPECT_EQ(formula::structured_item_code(" #THIS ROW\t"), StructItem::ThisRow);
  EXPECT_EQ(formula::structured_item_code("#headers"), StructItem::Headers);
  EXPECT_EQ(formula::structured_item_code("#ThisRow"), std::nullopt);
  EXPECT_EQ(formula::structured_item_code("Totals"), std::nullopt);
  EXPECT_EQ(formula::structured_item_code(""), std::nullopt);
}

TEST(StructuredReference, UnescapeColumn) {
  // A quote makes the character after it literal and is itself dropped.
  EXPECT_EQ(*formula::unescape_table_column("a'[b']"), "a[b]");
  // Four quotes are two escaped pairs, so two quotes remain.
  EXPECT_EQ(*formula::unescape_table_column("''''"), "''");
  // The character after the quote takes more than one byte in UTF-8 and must come through whole.
  EXPECT_EQ(*formula::unescape_table_column("'é"), "é");
  // A closing bracket without a quote before it is an error, and the message repeats the whole
  // column text.
  EXPECT_EQ(formula::unescape_table_column("x]").error(), "unexpected `x]` in structured reference");
}

}  // namespace struct_ref_test

// Formula text -> tree -> text -> tree: whatever the parser accepts must print
// as text that reads back as the same tree and prints the same again. Numbers
// print with at most 15 significant digits and a trim over a single cell or a
// call in its TRIMRANGE function form, so they are compared after the same.
// The parsed tree holds every parenthesis it needs, so printing adds none
// (but where a trim's function form takes a union as its argument).
// The same tree without the parentheses around its unions, as stored tokens
// give it, must survive too, its unions printed in parentheses where a bare
// comma would not read as the union.
//
// The first byte picks the parse: odd reads with a comma as the decimal
// separator (localized when bit 2 is set), even with the default.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/testing/printed_form.h"
#include "formula/tests/added_parentheses.h"
#include "formula/tests/bare_unions.h"

namespace {

// Control characters shown as escapes, so that the report is one line each.
std::string visible(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(static_cast<unsigned char>(c)));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

[[noreturn]] void fail(std::string_view what, std::string_view text, std::string_view printed,
                       std::string_view again = {}) {
  std::fprintf(stderr, "%.*s\n  input:   %s\n  printed: %s\n  again:   %s\n", int(what.size()), what.data(),
               visible(text).c_str(), visible(printed).c_str(), visible(again).c_str());
  std::abort();
}

void check_round_trip(const formula::Expr& first, std::string_view text, std::string_view what) {
  const std::string printed = formula::print_formula_string(first);
  auto second = formula::parse_formula_default(printed);
  if (!second)
    fail(std::string(what) + "printed text does not parse: " + second.error().message, text, printed);
  if (const std::string again = formula::print_formula_string(*second); again != printed)
    fail(std::string(what) + "printed text prints differently", text, printed, again);
  if (!(formula::printed_form(first) == *second))
    fail(std::string(what) + "printed text reads as another tree", text, printed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  auto first =
      mode & 1 ? formula::parse_formula(text, U',', (mode & 2) != 0) : formula::parse_formula_default(text);
  if (!first) return 0;
  check_round_trip(*first, text, "");
  if (formula_test::printing_adds_parentheses(*first))
    fail("printing adds parentheses to a parsed tree", text, formula::print_formula_string(*first));
  check_round_trip(formula_test::without_union_parentheses(std::move(*first)), text,
                   "without the parentheses of its unions, ");
  return 0;
}

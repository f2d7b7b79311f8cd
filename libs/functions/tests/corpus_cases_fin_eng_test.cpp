// The financial and engineering cases of the shared corpus of function
// expectations (one JSON record per case: function name, arguments and the
// expected result), called through the registry. Each case matches, to a
// relative 1e-9 or to the digits its expected value was written with, or is
// listed below with the reason our result differs on purpose.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "calc/eval_formula.h"
#include "function_cases.h"
#include "functions/engineering/complex_numbers.h"
#include "model/workbook.h"

namespace {

namespace fs = std::filesystem;
using namespace functions::testing;
using core::Value;
using functions::FunctionArg;
using nlohmann::json;

// Only the path is built at start-up. Nothing is opened until a test runs, and a missing file
// skips the test instead of failing it.
const fs::path kCases = fs::path(VARNELL_CORPUS_DIR) / "phpspreadsheet" / "calc-data" / "cases.jsonl";

// Case names that are other names of one of our functions, and cases that
// exercise helpers of the other program rather than a worksheet function.
const std::map<std::string, std::string> kAliases = {
    {"PRICE3", "PRICE"}, {"CONVERTUOM", "CONVERT"}, {"ERFPRECISE", "ERF.PRECISE"}};
// Expects the name as the corpus writes it, so it has to run before kAliases replaces that name.
bool skipped_name(const std::string& name) {
  return name == "DaysPerYear" || name == "USDOLLAR" || name.ends_with("OpenOffice");
}

// "NAME key": why our result differs.
const std::map<std::string, std::string> kKnownDifferences = {
    {"AMORDEGRC 5",
     "a life of 1/rate between 4 and 5 years takes the coefficient 1.5; the other program uses 2"},
    {"AMORDEGRC 6",
     "a life of 1/rate between 4 and 5 years takes the coefficient 1.5; the other program uses 2"},
    {"AMORDEGRC 7",
     "a life of 1/rate between 4 and 5 years takes the coefficient 1.5; the other program uses 2"},
    {"COUPDAYSNC 27", "on 30/360 bases the days to the next coupon are the period less the days accrued"},
    {"CUMPRINC 14", "a start after the end is #NUM!"},
    {"TBILLEQ 7", "bills over 182 days use the price-based formula"},
    {"TBILLEQ 8", "bills over 182 days use the price-based formula"},
    {"TBILLPRICE 7", "a price of 0 or less is #NUM!"},
    {"IMCOT 14", "a zero denominator is #NUM!"},
    {"IMCSC 14", "a zero denominator is #NUM!"},
    {"IMCSCH 14", "a zero denominator is #NUM!"},
    {"IMDIV 0", "mixed suffixes are #VALUE!"},
    {"IMPRODUCT 0", "mixed suffixes are #VALUE!"},
    {"IMSUB 0", "mixed suffixes are #VALUE!"},
    {"IMSUM 0", "mixed suffixes are #VALUE!"},
    {"IMSUM 7", "mixed suffixes are #VALUE!"},
    {"IMPOWER 8", "whole powers up to 64 multiply exactly, leaving no rounding noise"},
    {"IMPOWER 10", "whole powers up to 64 multiply exactly, leaving no rounding noise"},
    {"ISPMT 10", "ISPMT checks no period range"},
    {"ISPMT 11", "ISPMT checks no period range"},
    {"FV 27", "any type other than 0 means payments at the beginning"},
    {"FV 28", "any type other than 0 means payments at the beginning"},
    {"IPMT 18", "any type other than 0 means payments at the beginning"},
    {"NPER 15", "any type other than 0 means payments at the beginning"},
    {"PMT 13", "any type other than 0 means payments at the beginning"},
    {"PPMT 18", "any type other than 0 means payments at the beginning"},
    {"PV 19", "any type other than 0 means payments at the beginning"},
    {"PV 20", "any type other than 0 means payments at the beginning"},
    {"PV 21", "PV checks no period range"},
    {"RATE 13",
     "0.0874999977 is a root (payments only just above the interest); the other program's search gives up"},
    {"RATE 14", "the search never returns a rate of -1 or below"},
    {"RATE 15", "0 and -0.0875 are both roots; Newton from 0.1 reaches -0.0875"},
    {"IRR 5", "flows without both signs are #NUM!"},
    {"IRR 6", "flows without both signs are #NUM!"},
    {"IRR 7", "flows without both signs are #NUM!"},
    {"MIRR \"all values are negative\"", "no positive flow gives -1"},
    {"XNPV \"If minimum value > 0, return NUM\"", "XNPV checks no signs"},
    {"XNPV \"If maximum value < 0, return NUM\"", "XNPV checks no signs"},
    {"XNPV \"Issue 3297 another case where Excel goes wrong\"",
     "the residual at a rounded rate is 4e-12 of the flows, not 0"},
    {"XNPV \"Issue 3297 using correct XIRR calculation\"",
     "the residual at a rounded rate is 3e-10 of the flows, not 0"},
    {"XIRR \"If neither dates nor values is an array, returns the #N/A error value\"",
     "single values are series of one; one sign is #NUM!"},
    {"XIRR \"Return VALUE error if guess is non-numeric\"",
     "a date before the first is #NUM!, found before the guess is read"},
    {"XIRR \"Dates can be in any order after all\"", "a date before the first is #NUM!"},
    {"XIRR \"DeCampo vs spreadsheet reordered\"", "a date before the first is #NUM!"},
    {"XIRR \"XIRR calculation #3 is incorrect\"",
     "a root above 1000 is found only by Newton from the listed starts"},
    {"XIRR \"Python XIRR test line 39, agree with Python not Excel\"",
     "the search never returns a rate of -1 or below"},
    {"XIRR \"XIRR calculation #0 is incorrect\"",
     "the expectation is an approximate root; ours is the root to 15 digits"},
    {"XIRR \"XIRR calculation #1 is incorrect\"",
     "the expectation is an approximate root; ours is the root to 15 digits"},
    {"XIRR \"XIRR calculation #5 is incorrect\"",
     "the expectation is an approximate root; ours is the root to 15 digits"},
    {"XIRR \"XIRR calculation #6 is incorrect\"",
     "the expectation is an approximate root; ours is the root to 15 digits"},
    {"XIRR \"issue 689 updated 2022-12-25\"",
     "the expectation is an approximate root; ours is the root to 15 digits"},
    {"XIRR \"Issue 3297, Excel gives wrong answer\"",
     "the expectation is an approximate root; ours is the root to 15 digits"},
    {"ACCRINT 5",
     "accrual sums each coupon period by the basis day count: Jan 1 to Mar 31 is 90 days under 30/360 US, "
     "then one day to Apr 1"},
};

// Whole classes of cases where the other program refuses what we read: a
// logical or an empty argument given directly reads as 1, 0 or 0 here, as
// every numeric argument does; and texts meant as cell addresses.
bool differs_by_rule(const json& args, const json& expected) {
  // Such a record holds no worksheet value that a result could be compared with.
  if (expected == "exception") return true;
  for (const json& a : args) {
    // Only a direct argument is looked at. The same text inside a list does not exclude the case.
    if (a.is_string() && a.get<std::string>() == "C1") return true;
  }
  // Logical and empty arguments excuse a case only when the corpus expects #VALUE!. With any other
  // expectation the case is still compared, so our reading of them as 1 or 0 stays tested.
  if (expected != "#VALUE!") return false;
  for (const json& a : args) {
    if (a.is_boolean() || a.is_null()) return true;
  }
  return false;
}

// Declared ahead because flatten and value_of call each other.
Value value_of(const json& j);

// A list of scalars is one row; a list of lists is rows; deeper nesting is
// flattened into one row.
void flatten(const json& j, std::vector<Value>& out) {
  // Only scalars are handed to value_of, so the two functions cannot recurse into each other
  // without end. An empty list adds nothing.
  if (j.is_array()) {
    for (const json& e : j) flatten(e, out);
  } else {
    out.push_back(value_of(j));
  }
}

// Turns one corpus argument into a value. [[1,2],[3,4]] becomes a 2-by-2 grid and [1,2,3] a row of
// three. [[1,2],[3]] has rows of unequal width, so it also becomes a row of three.
Value value_of(const json& j) {
  if (j.is_null()) return empty();
  if (j.is_boolean()) return boolean(j.get<bool>());
  if (j.is_number()) return num(j.get<double>());
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // Error names are tried before plain text, so an argument such as "#N/A" arrives as an error
    // value and not as a string.
    if (auto e = core::parse_error_name(s)) return err(*e);
    return txt(s);
  }
  // A list counts as rows until an element proves otherwise: one that is a scalar, is empty, holds
  // a further list or differs in width from the first.
  bool rows = !j.empty();
  size_t width = 0;
  for (const json& e : j) {
    if (!e.is_array() || e.empty()) {
      rows = false;
      break;
    }
    for (const json& x : e) rows = rows && !x.is_array();
    // A width of 0 means that no row has been measured yet. This works because empty rows have
    // already left the loop above.
    if (width == 0) width = e.size();
    rows = rows && e.size() == width;
  }
  std::vector<Value> cells;
  if (rows) {
    for (const json& e : j) flatten(e, cells);
    return grid(j.size(), width, std::move(cells));
  }
  flatten(j, cells);
  // A list with no scalars in it becomes an empty value, which avoids a grid of one row and no
  // columns.
  if (cells.empty()) return empty();
  const uint64_t n = cells.size();
  return grid(1, n, std::move(cells));
}

// Significant digits of a number as written in the expectation.
double written_tolerance(const json& expected) {
  // Works on the text that dump makes of the parsed number, so zeros written at the end of a
  // fraction are not counted.
  const std::string text = expected.dump();
  size_t digits = 0;
  bool leading = true;
  for (char c : text) {
    // The digits of an exponent give scale, not precision, so counting stops here.
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    // Zeros before the first other digit are not significant: 0.0123 has three digits.
    if (leading && c == '0') continue;
    leading = false;
    ++digits;
  }
  // Returning 0 turns the written tolerance off in close. From 15 digits on, the relative 1e-9 is
  // the only test, and no digits at all means an expected 0, which close handles by itself.
  if (digits >= 15 || digits == 0) return 0;
  // Half a unit in the last digit, relative to the smallest number with that many digits. For
  // 12.34, four digits give 0.5 * 10^-3 = 0.0005.
  return 0.5 * std::pow(10.0, 1.0 - static_cast<double>(digits));
}

bool close(double got, double want, double written) {
  // Nothing can be relative to 0, so the limit here is absolute. A NaN result fails this and the
  // comparisons below, so it never matches.
  if (want == 0) return std::fabs(got) < 1e-15;
  const double scale = std::fabs(want);
  if (std::fabs(got - want) <= 1e-9 * scale) return true;
  // The factor just above 1 lets a difference of exactly half a unit pass despite rounding in the
  // subtraction.
  return written > 0 && std::fabs(got - want) <= written * scale * 1.0000001;
}

// The Bessel expectations come from approximations good to about 1e-8;
// ours agree with an arbitrary-precision reference to 1e-9 (checked in the
// Bessel tests), so they are compared more loosely here.
bool is_bessel(const std::string& name) { return name.starts_with("BESSEL"); }

// The type of the expectation decides the comparison. Numbers and logicals must match in type as
// well, so a result of 1 does not satisfy an expected true, and a list or object never matches.
bool matches(const Value& got, const json& expected, const std::string& name) {
  if (expected.is_number()) {
    // The floor of 1e-6 also covers expectations of 15 or more digits, where the written tolerance
    // would be 0.
    const double written =
        is_bessel(name) ? std::max(1e-6, written_tolerance(expected)) : written_tolerance(expected);
    return got.is_number() && close(got.as_number(), expected.get<double>(), written);
  }
  if (expected.is_boolean()) return got.is_bool() && got.as_bool() == expected.get<bool>();
  // An expected null accepts a blank as well as the number 0.
  if (expected.is_null()) return got.is_empty() || (got.is_number() && got.as_number() == 0);
  if (!expected.is_string()) return false;
  const std::string want = expected.get<std::string>();
  // An expected error name is settled here, so text that merely spells the error does not match.
  if (auto e = core::parse_error_name(want)) return got.is_error() && got.as_error() == *e;
  if (got.is_text() && got.as_text() == want) return true;
  // Complex numbers compare part by part; the expectations carry more digits
  // than the 15 a result is written with.
  auto a = functions::parse_complex(got);
  auto b = functions::parse_complex(Value::text(want));
  if (!a || !b || !(got.is_text() || got.is_number())) return false;
  // The suffix matters only if our result has an imaginary part. Without one, a real result has no
  // i or j to compare.
  if (a.value().suffix != b.value().suffix && a.value().im != 0) return false;
  auto part = [](double x, double y) {
    // The relative test suits large parts, and the absolute 1e-14 accepts noise around zero: 1e-16
    // against 0 is off by its whole size, yet passes. The 1e-300 keeps the scale above zero.
    return std::fabs(x - y) <= 1e-9 * std::max({std::fabs(x), std::fabs(y), 1e-300}) ||
           std::fabs(x - y) < 1e-14;
  };
  return part(a.value().re, b.value().re) && part(a.value().im, b.value().im);
}

// Runs the records of one category: filters and renames, builds the arguments, calls the function,
// then compares. Cases dropped by a filter are not counted in checked.
void run_category(const std::string& category) {
  // The skip returns from this helper only, which is enough because the tests that call it do
  // nothing afterwards.
  if (!fs::exists(kCases)) GTEST_SKIP() << "corpus not present";
  std::ifstream in(kCases);
  std::string line;
  int checked = 0;
  std::set<std::string> differences_met;
  while (std::getline(in, line)) {
    const json record = json::parse(line);
    if (record.value("category", "") != category) continue;
    std::string name = record.at("name").get<std::string>();
    if (skipped_name(name)) continue;
    if (auto alias = kAliases.find(name); alias != kAliases.end()) name = alias->second;
    // Built from the corpus name, not the alias, and from the dumped key. A numeric key gives FV
    // 27, while a text key keeps its quotes, which is why they are escaped in kKnownDifferences.
    const std::string id = record.at("name").get<std::string>() + " " + record.at("key").dump();
    const functions::FunctionSpec* spec = functions::find_function(name);
    // ASSERT leaves the function here, since spec is dereferenced below. One unregistered name
    // therefore ends the whole category.
    ASSERT_NE(spec, nullptr) << id;
    json args = record.at("args");
    // Some records wrap all arguments in one list. If the function needs more than one argument,
    // that list is taken as the arguments themselves; if one is enough, it stays a single array
    // argument.
    if (args.size() == 1 && args[0].is_array() && spec->min_args > 1) args = json(args[0]);
    std::vector<FunctionArg> call_args;
    for (const json& a : args) call_args.push_back(direct(value_of(a)));
    // Argument counts outside the function's range are passed over here, so the corpus does not
    // test how they are refused.
    if (call_args.size() < spec->min_args || call_args.size() > spec->max_args) continue;
    // This must follow the unwrapping above, because the rule looks only at direct arguments.
    if (differs_by_rule(args, record.at("expected"))) continue;
    // A new context for each case keeps one call from affecting the next.
    FakeContext context;
    const Value got = functions::invoke_checked(*spec, call_args, context);
    ++checked;
    const bool ok = matches(got, record.at("expected"), name);
    // Listed cases are still run and must fail to match, so an entry cannot stay in the list once
    // our result agrees with the corpus.
    if (kKnownDifferences.count(id)) {
      differences_met.insert(id);
      EXPECT_FALSE(ok) << id << " now matches; drop it from the known differences";
      continue;
    }
    EXPECT_TRUE(ok) << id << ": " << name << " gave " << describe(got) << ", want "
                    << record.at("expected").dump() << " args " << args.dump();
  }
  // Guards against a pass in which the filters or a changed record format left almost nothing to
  // compare.
  EXPECT_GT(checked, 100);
}

// The text must equal the category in the records exactly, or nothing is checked and the count at
// the end fails.
TEST(CorpusCasesFinEng, Financial) { run_category("Financial"); }

// The formula cells without references, with the results Excel cached, that
// call one of the financial or engineering functions.
TEST(CorpusCasesFinEng, SelfContainedFormulaCells) {
  const fs::path derived = fs::path(VARNELL_CORPUS_DIR) / "derived";
  if (!fs::exists(derived)) GTEST_SKIP() << "corpus not present";
  // The word boundary in front and the parenthesis behind make the pattern match whole function
  // names, so DB is not found inside a longer name. It is searched for anywhere in the formula,
  // which also finds nested calls. Being static, it is compiled once.
  static const std::regex kOurs(
      R"(\b(ACCRINTM?|AMOR\w+|COUP\w+|CUMIPMT|CUMPRINC|DB|DDB|DISC|DOLLARDE|DOLLARFR|M?DURATION|EFFECT|FV|)"
      R"(FVSCHEDULE|INTRATE|IPMT|X?IRR|ISPMT|MIRR|NOMINAL|NPER|X?NPV|ODD[FL](PRICE|YIELD)|PDURATION|PMT|PPMT|)"
      R"(PRICE\w*|PV|RATE|RECEIVED|RRI|SLN|SYD|TBILL\w+|VDB|YIELD\w*|EUROCONVERT|BIN2\w+|DEC2\w+|HEX2\w+|)"
      R"(OCT2\w+|BIT\w+|CONVERT|DELTA|GESTEP|ERFC?(\.PRECISE)?|COMPLEX|IM[A-Z0-9]+|BESSEL[JYIK])\()");
  // The formulas read no cells, so one constant workbook serves them all.
  const model::Workbook wb = model::new_workbook_model();
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(derived)) {
    const std::string file = entry.path().filename().string();
    if (!file.starts_with("excel-xlsx-formula-cells.") || !file.ends_with(".jsonl")) continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      const json record = json::parse(line);
      // A record without this field counts as not self-contained and is passed over.
      if (!record.value("self_contained", false)) continue;
      const std::string formula = record.at("formula").get<std::string>();
      if (!std::regex_search(formula, kOurs)) continue;
      const Value got = calc::eval_formula_text(wb, 0, 0, 0, formula);
      ++checked;
      // The whole formula is passed where matches expects a name, so the looser Bessel tolerance
      // applies only when the formula begins with BESSEL.
      EXPECT_TRUE(matches(got, record.at("value"), formula))
          << record.at("file").get<std::string>() << " " << record.at("cell").get<std::string>() << " ="
          << formula << " gave " << describe(got) << ", want " << record.at("value").dump();
    }
  }
  EXPECT_GT(checked, 30);
}
// Reads the corpus again from the start, as run_category keeps nothing between calls, so the tests
// can run alone or in any order.
TEST(CorpusCasesFinEng, Engineering) { run_category("Engineering"); }

}  // namespace

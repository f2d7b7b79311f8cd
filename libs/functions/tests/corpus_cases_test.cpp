// The function cases of the corpus's calculation data, evaluated as formulas
// the way a cell evaluates them: "=NAME(args)" with each argument written as
// a literal. Each family adds its categories to the filter table; a case
// either matches (numbers to 1e-9 relative, or to the digits the data wrote)
// or stands in the one list of known differences with the reason. A listed
// case that starts to match fails, so the list stays true.

#include <gtest/gtest.h>

#include <cctype>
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

#include "calc/calc_context.h"
#include "calc/eval_formula.h"
#include "calc/evaluator.h"
#include "core/value.h"
#include "formula/parser.h"
#include "functions/engineering/complex_numbers.h"
#include "functions/registry.h"
#include "model/workbook.h"

namespace corpus_cases_test {

using core::Value;
using nlohmann::json;

struct CategoryFilter {
  const char* category;
  // Data files that are not our rules: helpers of the data's program rather
  // than worksheet functions, or functions another family's tests cover.
  // Files of another program's dialect ("...OpenOffice") are skipped in all.
  std::vector<std::string> skipped_names;
  // The data's program refuses a logical or an empty argument given
  // directly where a number is read (#VALUE!); here it reads as 1 or 0, as
  // every numeric argument does.
  bool refuses_direct_logicals = false;
};

const CategoryFilter kCategories[] = {
    {"TextData", {"TEXT"}},
    {"DateTime", {}},
    {"Financial", {"DaysPerYear", "USDOLLAR"}, true},
    {"Engineering", {}, true},
};

// Data files named after another name of one of our functions.
const std::map<std::string, std::string> kAliases = {
    {"PRICE3", "PRICE"}, {"CONVERTUOM", "CONVERT"}, {"ERFPRECISE", "ERF.PRECISE"}};

// The same families among the cached results of formula cells that need
// no workbook (the derived tables' self-contained records).
const functions::FunctionCategory kFunctionCategories[] = {
    functions::FunctionCategory::Text,        functions::FunctionCategory::DateTime,
    functions::FunctionCategory::Database,    functions::FunctionCategory::Financial,
    functions::FunctionCategory::Engineering,
};

// Cases where the data's program and our rules part ways, with the rule that
// decides. Keys as the data writes them (numbers, or labels in quotes).
struct KnownDifference {
  const char* name;
  std::vector<std::string> keys;
  const char* reason;
};

const KnownDifference kKnownDifferences[] = {
    {"DATE",
     {"63", "64", "65", "66", "67", "68"},
     "ordinals and month names are no numbers to the argument readers"},
    {"DATEDIF", {"2", "3", "26", "74", "80", "86"}, "YD counts from the last anniversary's own serial"},
    {"DATEDIF", {"7"}, "an unknown unit is #NUM!"},
    {"DATEDIF",
     {"94", "95", "96", "97", "98", "99", "100", "101", "102", "103"},
     "day-first dates are not en-US"},
    {"DATEDIF", {"105"}, "DATEDIF takes exactly three arguments"},
    {"DATEVALUE",
     {"4",  "5",  "7",  "8",  "11", "12", "13", "17", "18", "19", "21", "23", "24", "27", "28", "34",
      "36", "37", "38", "39", "40", "42", "49", "50", "53", "54", "55", "56", "58", "59", "62", "72"},
     "dates are read as typed en-US input: month first, no ordinals, no two-part day-month texts"},
    {"DATEVALUE", {"63"}, "a time alone is no date: #VALUE!"},
    {"TIMEVALUE", {"7"}, "day-first dates are not en-US"},
    {"TIMEVALUE", {"10"}, "the data's value is off in its ninth decimal"},
    {"MONTH", {"8"}, "a month and year without a day is not typed-date input"},
    {"WEEKNUM", {"10"}, "3/7/1977 is 7 March in en-US"},
    {"WEEKNUM1904", {"10"}, "3/7/1977 is 7 March in en-US"},
    {"DAYS360", {"3"}, "a number as method reads as a logical"},
    {"EDATE", {"17", "18"}, "logical arguments read as 1 and 0"},
    {"EOMONTH", {"16", "17", "20", "21"}, "logical arguments read as 1 and 0"},
    {"WEEKDAY", {"32", "33"}, "logical arguments read as 1 and 0; serial 0 is a Saturday"},
    {"WEEKNUM", {"63", "64"}, "logical arguments read as 1 and 0"},
    {"WEEKNUM1904", {"63", "64"}, "logical arguments read as 1 and 0"},
    {"WEEKNUM", {"59", "74"}, "an empty argument reads as 0: serial 0, or return type 0 (#NUM!)"},
    {"WEEKNUM1904", {"59", "65"}, "an empty argument reads as 0"},
    {"WEEKNUM1904", {"66"}, "the ISO year of 1 January 1904 is 1903, which the 1904 system lacks: #NUM!"},
    {"WEEKNUM1904", {"75", "76", "84"}, "the week holding 1 January is week 1"},
    {"ISOWEEKNUM1904", {"8", "9", "10", "11", "12", "15"}, "1 January 1900 has no 1904 serial: #NUM!"},
    {"YEARFRAC",
     {"105", "124"},
     "the average year length counts serials, the phantom 29 February 1900 included"},
    {"BAHTTEXT", {"19"}, "a 27-digit text is read as a double"},
    {"SUBSTITUTE", {"\"bool true instance\""}, "TRUE reads as instance 1"},
    {"TEXTJOIN", {"10"}, "only empty texts are skipped, not blank ones"},
    {"VALUETOTEXT", {"6", "8"}, "the data's cell holds rich text"},
    {"DOLLAR", {"3", "6"}, "negative amounts are written in parentheses"},
    {"VALUE", {"1", "2", "5"}, "a space is no en-US group separator"},
    {"AMORDEGRC",
     {"5", "6", "7"},
     "a life of 1/rate between 4 and 5 years takes the coefficient 1.5; the data's program uses 2"},
    {"COUPDAYSNC",
     {"27"},
     "on 30/360 bases the days to the next coupon are the period less the days accrued"},
    {"CUMPRINC", {"14"}, "a start after the end is #NUM!"},
    {"TBILLEQ", {"7", "8"}, "bills over 182 days use the price-based formula"},
    {"TBILLPRICE", {"7"}, "a price of 0 or less is #NUM!"},
    {"IMCOT", {"14"}, "a zero denominator is #NUM!"},
    {"IMCSC", {"14"}, "a zero denominator is #NUM!"},
    {"IMCSCH", {"14"}, "a zero denominator is #NUM!"},
    {"IMDIV", {"0"}, "mixed suffixes are #VALUE!"},
    {"IMPRODUCT", {"0"}, "mixed suffixes are #VALUE!"},
    {"IMSUB", {"0"}, "mixed suffixes are #VALUE!"},
    {"IMSUM", {"0", "7"}, "mixed suffixes are #VALUE!"},
    {"IMPOWER", {"8", "10"}, "whole powers up to 64 multiply exactly, leaving no rounding noise"},
    {"IMPOWER", {"13", "14"}, "a complex result is text even without an imaginary part (\"4\", not 4)"},
    {"ISPMT", {"10", "11"}, "ISPMT checks no period range"},
    {"FV", {"27", "28"}, "any type other than 0 means payments at the beginning"},
    {"IPMT", {"18"}, "any type other than 0 means payments at the beginning"},
    {"NPER", {"15"}, "any type other than 0 means payments at the beginning"},
    {"PMT", {"13"}, "any type other than 0 means payments at the beginning"},
    {"PPMT", {"18"}, "any type other than 0 means payments at the beginning"},
    {"PV", {"19", "20"}, "any type other than 0 means payments at the beginning"},
    {"PV", {"21"}, "PV checks no period range"},
    {"RATE",
     {"13"},
     "0.0874999977 is a root (payments only just above the interest); the data's program gives up"},
    {"RATE", {"14"}, "the search never returns a rate of -1 or below"},
    {"RATE", {"15"}, "0 and -0.0875 are both roots; Newton from 0.1 reaches -0.0875"},
    {"IRR", {"5", "6", "7"}, "flows without both signs are #NUM!"},
    {"MIRR", {"\"all values are negative\""}, "no positive flow gives -1"},
    {"XNPV",
     {"\"If minimum value > 0, return NUM\"", "\"If maximum value < 0, return NUM\""},
     "XNPV checks no signs"},
    {"XNPV",
     {"\"Issue 3297 another case where Excel goes wrong\"", "\"Issue 3297 using correct XIRR calculation\""},
     "the residual at a rounded rate is up to 3e-10 of the flows, not 0"},
    {"XIRR",
     {"\"If neither dates nor values is an array, returns the #N/A error value\""},
     "single values are series of one; one sign is #NUM!"},
    {"XIRR",
     {"\"Return VALUE error if guess is non-numeric\""},
     "a date before the first is #NUM!, found before the guess is read"},
    {"XIRR",
     {"\"Dates can be in any order after all\"", "\"DeCampo vs spreadsheet reordered\""},
     "a date before the first is #NUM!"},
    {"XIRR",
     {"\"XIRR calculation #3 is incorrect\""},
     "a root above 1000 is found only by Newton from the listed starts"},
    {"XIRR",
     {"\"Python XIRR test line 39, agree with Python not Excel\""},
     "the search never returns a rate of -1 or below"},
    {"XIRR",
     {"\"XIRR calculation #0 is incorrect\"", "\"XIRR calculation #1 is incorrect\"",
      "\"XIRR calculation #5 is incorrect\"", "\"XIRR calculation #6 is incorrect\"",
      "\"issue 689 updated 2022-12-25\"", "\"Issue 3297, Excel gives wrong answer\""},
     "the expectation is an approximate root; ours is the root to 15 digits"},
    {"ACCRINT",
     {"5"},
     "accrual sums each coupon period by the basis day count: Jan 1 to Mar 31 is 90 days under 30/360 US, "
     "then one day to Apr 1"},
};

// Data files whose argument list is wrapped in one array.
const std::set<std::string> kWrappedArguments = {"TEXTJOIN", "TEXTSPLIT", "TEXTBEFORE", "TEXTAFTER"};

// Cases that put formulas or references into cells first ("=12/0", "A2"):
// those need the data file's worksheet, not a literal.
bool refers_to_cells(const json& arg) {
  if (arg.is_array()) {
    for (const json& a : arg) {
      if (refers_to_cells(a)) return true;
    }
    return false;
  }
  if (!arg.is_string()) return false;
  const std::string s = arg.get<std::string>();
  if (!s.empty() && s.front() == '=') return true;
  size_t letters = 0;
  while (letters < s.size() && s[letters] >= 'A' && s[letters] <= 'Z') ++letters;
  return letters >= 1 && letters <= 2 && letters < s.size() &&
         s.find_first_not_of("0123456789", letters) == std::string::npos;
}

// The decimals an expected number is written with: data rounded to six
// places is compared to that precision.
double written_precision(double w) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, w);
  std::string text(buffer, end);
  size_t point = text.find('.');
  if (point == std::string::npos || text.find('e') != std::string::npos) return 0;
  size_t decimals = text.size() - point - 1;
  return decimals >= 5 && decimals <= 10 ? 0.5 * std::pow(10.0, -static_cast<double>(decimals)) : 0;
}

// The clock of every case, so NOW and TODAY give the same result every run.
constexpr double kFixedNow = 45306.5;

std::string number_literal(double x) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
  std::string text(buffer, end);
  if (text.find('e') != std::string::npos) {
    // "1e+300" is written with a capital E.
    for (char& c : text) c = c == 'e' ? 'E' : c;
  }
  return text;
}

void flatten(const json& arg, std::vector<const json*>& out) {
  if (!arg.is_array()) {
    out.push_back(&arg);
    return;
  }
  for (const json& a : arg) flatten(a, out);
}

// Rows of equal width stay rows; anything more deeply nested or ragged is
// read as one row, the way the data's program reads it.
bool is_table(const json& arg) {
  if (arg.empty() || !arg[0].is_array()) return false;
  for (const json& row : arg) {
    if (!row.is_array() || row.size() != arg[0].size()) return false;
    for (const json& cell : row) {
      if (cell.is_array()) return false;
    }
  }
  return true;
}

std::string literal(const json& arg) {
  if (arg.is_null()) return "";
  if (arg.is_boolean()) return arg.get<bool>() ? "TRUE" : "FALSE";
  if (arg.is_number()) return number_literal(arg.get<double>());
  if (arg.is_string()) {
    // An error name given as an argument is that error.
    if (core::parse_error_name(arg.get<std::string>())) return arg.get<std::string>();
    std::string out = "\"";
    for (char c : arg.get<std::string>()) {
      out += c;
      if (c == '"') out += '"';
    }
    return out + "\"";
  }
  if (arg.is_array()) {
    std::string out = "{";
    if (is_table(arg)) {
      bool first_row = true;
      for (const json& row : arg) {
        if (!first_row) out += ";";
        first_row = false;
        bool first = true;
        for (const json& cell : row) {
          if (!first) out += ",";
          first = false;
          out += literal(cell);
        }
      }
    } else {
      std::vector<const json*> cells;
      flatten(arg, cells);
      bool first = true;
      for (const json* cell : cells) {
        if (!first) out += ",";
        first = false;
        out += literal(*cell);
      }
    }
    return out + "}";
  }
  return "";
}

// Significant digits an expected number is written with: data rounded to
// six or more digits, or written with an exponent, is compared to that
// precision.
double written_digits_tolerance(double w) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, w);
  size_t digits = 0;
  bool leading = true;
  for (const char* c = buffer; c != end && *c != 'e'; ++c) {
    if (*c < '0' || *c > '9' || (leading && *c == '0')) continue;
    leading = false;
    ++digits;
  }
  const bool exponent = std::find(buffer, end, 'e') != end;
  return (digits >= 6 || exponent) && digits < 15 ? 0.5 * std::pow(10.0, 1.0 - static_cast<double>(digits))
                                                  : 0;
}

struct MatchRules {
  // The Bessel data come from approximations good to about 1e-8; ours agree
  // with an arbitrary-precision reference (checked in the Bessel tests).
  bool loose_bessel = false;
  // Complex results compare part by part: the data carry more digits than
  // the 15 a result is written with.
  bool complex_texts = false;
};

MatchRules rules_for(const std::string& formula) {
  static const std::regex kComplex(R"(\b(COMPLEX|IM[A-Z0-9]+)\()");
  return {formula.find("BESSEL") != std::string::npos, std::regex_search(formula, kComplex)};
}

bool same_complex(const Value& got, const std::string& want) {
  auto a = functions::parse_complex(got);
  auto b = functions::parse_complex(Value::text(want));
  if (!a || !b || !(got.is_text() || got.is_number())) return false;
  if (a.value().suffix != b.value().suffix && a.value().im != 0) return false;
  auto part = [](double x, double y) {
    return std::fabs(x - y) <= 1e-9 * std::max({std::fabs(x), std::fabs(y), 1e-300}) ||
           std::fabs(x - y) < 1e-14;
  };
  return part(a.value().re, b.value().re) && part(a.value().im, b.value().im);
}

bool matches(const Value& got, const json& want, const MatchRules& rules) {
  if (got.is_array()) {
    const core::Array& a = got.as_array();
    if (!want.is_array()) return a.data.size() == 1 && matches(a.data[0], want, rules);
    std::vector<json> flat;
    for (const json& row : want) {
      if (row.is_array()) {
        for (const json& cell : row) flat.push_back(cell);
      } else {
        flat.push_back(row);
      }
    }
    if (flat.size() != a.data.size()) return false;
    for (size_t i = 0; i < flat.size(); ++i) {
      if (!matches(a.data[i], flat[i], rules)) return false;
    }
    return true;
  }
  if (want.is_array() && want.size() == 1)
    return matches(got, want[0].is_array() && want[0].size() == 1 ? want[0][0] : want[0], rules);
  if (want.is_number()) {
    if (!got.is_number()) return false;
    const double g = got.as_number(), w = want.get<double>();
    if (w == 0) return std::fabs(g) < 1e-15;
    double tolerance = std::max({1e-9, written_digits_tolerance(w), rules.loose_bessel ? 1e-6 : 0.0});
    return std::fabs(g - w) <= std::max(tolerance * std::fabs(w), written_precision(w) * 1.000001);
  }
  if (want.is_boolean()) return got.is_bool() && got.as_bool() == want.get<bool>();
  if (want.is_null())
    return got.is_empty() || (got.is_number() && got.as_number() == 0) ||
           (got.is_text() && got.as_text().empty());
  if (want.is_string()) {
    const std::string w = want.get<std::string>();
    if (auto error = core::parse_error_name(w); error && got.is_error()) return got.as_error() == *error;
    // Numbers written as text in the data ("1000").
    if (got.is_number()) {
      double x = 0;
      auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), x);
      if (ec == std::errc() && end == w.data() + w.size()) return matches(got, json(x), rules);
    }
    if (got.is_text() && got.as_text() == w) return true;
    return rules.complex_texts && same_complex(got, w);
  }
  return false;
}

Value evaluate(const std::string& formula, bool date1904) {
  model::Workbook wb = model::new_workbook_model();
  if (date1904) wb.date_system = core::DateSystem::D1904;
  auto parsed = formula::parse_formula(formula, U'.', false);
  if (!parsed) return Value::error(core::CellError::Name);
  static const calc::FormulaTrees kNoFormulas;
  uint64_t random_state = calc::kOutsideRandomState;
  calc::CalcContext context = calc::new_eval_context(wb, kNoFormulas, random_state, kFixedNow);
  calc::EvalFrame frame(context, 0, 0, 0, 1);
  calc::EvalResult result = calc::eval_expr(frame, *parsed);
  --frame.depth;
  return calc::result_to_value(frame, std::move(result));
}

// Long texts are shown by their start and their size in bytes.
std::string shortened(const std::string& text) {
  if (text.size() <= 120) return text;
  size_t cut = 100;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

bool is_known(const std::string& name, const json& key) {
  const std::string written = key.dump();
  for (const KnownDifference& k : kKnownDifferences) {
    if (name == k.name && std::find(k.keys.begin(), k.keys.end(), written) != k.keys.end()) return true;
  }
  return false;
}

bool differs_by_rule(const CategoryFilter& filter, const json& args, const json& expected) {
  if (!filter.refuses_direct_logicals || expected != "#VALUE!") return false;
  for (const json& a : args) {
    if (a.is_boolean() || a.is_null()) return true;
  }
  return false;
}

std::string function_of(const std::string& name) {
  // "WEEKNUM1904" is WEEKNUM in a 1904 workbook.
  if (name.ends_with("1904")) return name.substr(0, name.size() - 4);
  if (auto alias = kAliases.find(name); alias != kAliases.end()) return alias->second;
  return name;
}

TEST(CorpusCases, FunctionsAgreeWithTheCalculationData) {
  const std::filesystem::path path =
      std::filesystem::path(VARNELL_CORPUS_DIR) / "phpspreadsheet/calc-data/cases.jsonl";
  std::ifstream in(path);
  if (!in) GTEST_SKIP() << "no corpus at " << path;
  size_t checked = 0, differ = 0;
  std::set<std::string> stale;
  std::string line;
  while (std::getline(in, line)) {
    const json record = json::parse(line, nullptr, false);
    if (record.is_discarded() || !record.contains("args") || !record.contains("expected")) continue;
    const std::string category = record.value("category", "");
    const std::string name = record.value("name", "");
    const CategoryFilter* filter = nullptr;
    for (const CategoryFilter& f : kCategories) {
      if (category == f.category) filter = &f;
    }
    if (!filter || name.ends_with("OpenOffice") ||
        std::find(filter->skipped_names.begin(), filter->skipped_names.end(), name) !=
            filter->skipped_names.end()) {
      continue;
    }
    json expected = record["expected"];
    if (expected.is_object() || expected == "exception" || !record["args"].is_array()) continue;
    // Character-set tables list the Windows result first.
    if ((name == "CHAR" || name == "CODE") && expected.is_array() && !expected.empty())
      expected = json(expected[0]);
    json args = record["args"];
    if (differs_by_rule(*filter, args, expected)) continue;
    // A few data files hold the argument list as one array.
    const functions::FunctionSpec* spec = functions::find_function(function_of(name));
    if (args.size() == 1 && args[0].is_array() &&
        (kWrappedArguments.count(name) > 0 || (spec && spec->min_args > 1))) {
      args = json(args[0]);
    }
    // No arguments at all is not a formula a spreadsheet accepts.
    if (args.empty() || (args.size() == 1 && args[0].is_null())) continue;
    std::string formula = "=" + function_of(name) + "(";
    bool first = true;
    bool unsupported = false;
    for (const json& arg : args) {
      // Longer texts than a formula may spell out stand in cells there.
      if (arg.is_object() || refers_to_cells(arg) ||
          (arg.is_string() && arg.get<std::string>().size() > 255)) {
        unsupported = true;
      }
      if (!first) formula += ",";
      first = false;
      formula += literal(arg);
    }
    formula += ")";
    if (unsupported) continue;
    ++checked;
    const Value got = evaluate(formula, name.ends_with("1904"));
    const bool ok = matches(got, expected, rules_for(formula));
    if (is_known(name, record["key"])) {
      if (ok) stale.insert(name + " " + record["key"].dump());
      continue;
    }
    if (ok) continue;
    ++differ;
    const std::string shown = got.is_error()    ? std::string(core::error_display_text(got.as_error()))
                              : got.is_text()   ? "\"" + std::string(got.as_text()) + "\""
                              : got.is_number() ? core::number_to_text(got.as_number())
                              : got.is_bool()   ? (got.as_bool() ? "TRUE" : "FALSE")
                                                : "<other>";
    ADD_FAILURE() << name << " case " << record["key"].dump() << ": " << shortened(formula) << " gave "
                  << shortened(shown) << ", want " << shortened(expected.dump());
  }
  EXPECT_GT(checked, 2000u);
  for (const std::string& id : stale)
    ADD_FAILURE() << id << " now matches: drop it from the known differences";
  std::cout << checked << " cases checked, " << differ << " differ\n";
}

// Whether the formula calls a function of the filtered families, and none
// whose result changes from run to run.
bool uses_filtered_function(const std::string& formula) {
  bool found = false;
  for (size_t i = 0; i < formula.size(); ++i) {
    if (!(formula[i] >= 'A' && formula[i] <= 'Z') ||
        (i > 0 && (std::isalnum(static_cast<unsigned char>(formula[i - 1])) || formula[i - 1] == '.' ||
                   formula[i - 1] == '_'))) {
      continue;
    }
    size_t end = i;
    while (end < formula.size() &&
           (std::isalnum(static_cast<unsigned char>(formula[end])) || formula[end] == '.'))
      ++end;
    if (end >= formula.size() || formula[end] != '(') continue;
    const functions::FunctionSpec* spec = functions::find_function(formula.substr(i, end - i));
    if (!spec) continue;
    if (spec->is_volatile()) return false;
    for (functions::FunctionCategory c : kFunctionCategories) found = found || spec->category == c;
  }
  return found;
}

// Cached texts as the file's XML holds them: "_x000D_" escapes and line
// ends not yet normalised.
std::string xml_unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text.compare(i, 2, "_x") == 0 && i + 7 <= text.size() && text[i + 6] == '_') {
      unsigned code = 0;
      auto [end, ec] = std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16);
      if (ec == std::errc() && end == text.data() + i + 6) {
        out += static_cast<char>(code);  // the escapes in these tables are control characters
        i += 6;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

TEST(CorpusCases, SelfContainedFormulaCellsAgreeWithTheirCachedResults) {
  const std::filesystem::path dir = std::filesystem::path(VARNELL_CORPUS_DIR) / "derived";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no corpus at " << dir;
  size_t checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    if (!file.starts_with("excel-xlsx-formula-cells.") || !file.ends_with(".jsonl")) continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      const json record = json::parse(line, nullptr, false);
      if (record.is_discarded() || !record.value("self_contained", false)) continue;
      const std::string formula = record.value("formula", "");
      // A missing cached value tells nothing.
      if (!uses_filtered_function(formula) || !record.contains("value") || record["value"].is_null())
        continue;
      ++checked;
      const Value got = evaluate("=" + formula, false);
      json want = record["value"];
      if (record.value("value_type", "") == "b" && want.is_number()) want = json(want.get<double>() != 0);
      if (want.is_string()) want = json(xml_unescaped(want.get<std::string>()));
      EXPECT_TRUE(matches(got, want, rules_for(formula)))
          << record.value("file", "") << " " << record.value("cell", "") << ": =" << shortened(formula)
          << " gave "
          << (got.is_text()     ? std::string(got.as_text())
              : got.is_number() ? core::number_to_text(got.as_number())
              : got.is_error()  ? std::string(core::error_display_text(got.as_error()))
                                : "<other>")
          << ", want " << shortened(want.dump());
    }
  }
  EXPECT_GT(checked, 100u);
  std::cout << checked << " self-contained cells checked\n";
}

}  // namespace corpus_cases_test

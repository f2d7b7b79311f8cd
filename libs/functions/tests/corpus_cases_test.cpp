// The function cases of the corpus's calculation data, evaluated as formulas
// the way a cell evaluates them: "=NAME(args)" with each argument written as
// a literal. Each family adds its categories to the filter table; a case
// either matches (numbers to 1e-9 relative) or stands in the list of known
// differences with the reason.

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "calc/calc_context.h"
#include "calc/eval_formula.h"
#include "calc/evaluator.h"
#include "core/value.h"
#include "formula/parser.h"
#include "functions/registry.h"
#include "model/workbook.h"

namespace {

using core::Value;
using nlohmann::json;

struct CategoryFilter {
  const char* category;
  std::vector<std::string> skipped_names;  // data files that are not our rules
};

const CategoryFilter kCategories[] = {
    {"TextData", {"TEXT", "OpenOffice"}},
    {"DateTime", {"DAYOpenOffice"}},
};

// The same families among the cached results of formula cells that need
// no workbook (the derived tables' self-contained records).
const functions::FunctionCategory kFunctionCategories[] = {
    functions::FunctionCategory::Text,
    functions::FunctionCategory::DateTime,
    functions::FunctionCategory::Database,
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
    {"TIMEVALUE", {"8", "10"}, "the data's value is off in its ninth decimal"},
    {"MONTH", {"8"}, "a month and year without a day is not typed-date input"},
    {"WEEKNUM", {"10"}, "3/7/1977 is 7 March in en-US"},
    {"WEEKNUM1904", {"10"}, "3/7/1977 is 7 March in en-US"},
    {"DAYS360", {"3"}, "a number as method reads as a logical"},
    {"EDATE", {"17", "18"}, "logical arguments read as 1 and 0"},
    {"EOMONTH", {"16", "17", "20", "21"}, "logical arguments read as 1 and 0"},
    {"WEEKDAY", {"32", "33"}, "logical arguments read as 1 and 0; serial 0 is a Saturday"},
    {"WEEKNUM", {"63", "64"}, "logical arguments read as 1 and 0"},
    {"WEEKNUM1904", {"63", "64"}, "logical arguments read as 1 and 0"},
    {"WEEKNUM", {"59", "65", "67", "74"}, "an empty argument reads as 0: serial 0, or return type 0 (#NUM!)"},
    {"WEEKNUM1904", {"59", "65"}, "an empty argument reads as 0"},
    {"WEEKNUM1904", {"66"}, "the ISO year of 1 January 1904 is 1903, which the 1904 system lacks: #NUM!"},
    {"WEEKNUM1904", {"75", "76", "84"}, "the week holding 1 January is week 1"},
    {"ISOWEEKNUM", {"8", "9", "10", "11", "16"}, "serials before the first Thursday of 1900 are week 0"},
    {"ISOWEEKNUM1904", {"8", "9", "10", "11", "12", "15"}, "1 January 1900 has no 1904 serial: #NUM!"},
    {"YEARFRAC",
     {"105", "124"},
     "the average year length counts serials, the phantom 29 February 1900 included"},
    {"LOWER", {"\"error code unchanged\""}, "the data's error is text here"},
    {"PROPER", {"\"error code unchanged\""}, "the data's error is text here"},
    {"BAHTTEXT", {"19"}, "a 27-digit text is read as a double"},
    {"SUBSTITUTE", {"\"bool true instance\""}, "TRUE reads as instance 1"},
    {"TEXTJOIN", {"10"}, "only empty texts are skipped, not blank ones"},
    {"VALUETOTEXT", {"6", "8"}, "the data's cell holds rich text"},
    {"DOLLAR", {"3", "6"}, "negative amounts are written in parentheses"},
    {"VALUE", {"1", "2", "5"}, "a space is no en-US group separator"},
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

std::string literal(const json& arg) {
  if (arg.is_null()) return "";
  if (arg.is_boolean()) return arg.get<bool>() ? "TRUE" : "FALSE";
  if (arg.is_number()) return number_literal(arg.get<double>());
  if (arg.is_string()) {
    std::string out = "\"";
    for (char c : arg.get<std::string>()) {
      out += c;
      if (c == '"') out += '"';
    }
    return out + "\"";
  }
  if (arg.is_array()) {
    std::string out = "{";
    bool first_row = true;
    const bool nested = !arg.empty() && arg[0].is_array();
    for (const json& row : nested ? arg : json::array({arg})) {
      if (!first_row) out += ";";
      first_row = false;
      bool first = true;
      for (const json& cell : row) {
        if (!first) out += ",";
        first = false;
        out += literal(cell);
      }
    }
    return out + "}";
  }
  return "";
}

bool matches(const Value& got, const json& want) {
  if (got.is_array()) {
    const core::Array& a = got.as_array();
    if (!want.is_array()) return a.data.size() == 1 && matches(a.data[0], want);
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
      if (!matches(a.data[i], flat[i])) return false;
    }
    return true;
  }
  if (want.is_array() && want.size() == 1)
    return matches(got, want[0].is_array() && want[0].size() == 1 ? want[0][0] : want[0]);
  if (want.is_number()) {
    if (!got.is_number()) return false;
    const double g = got.as_number(), w = want.get<double>();
    return std::fabs(g - w) <= std::max(1e-9 * std::max(1.0, std::fabs(w)), written_precision(w) * 1.000001);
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
      return ec == std::errc() && end == w.data() + w.size() && matches(got, json(x));
    }
    return got.is_text() && got.as_text() == w;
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

std::string function_of(const std::string& name) {
  // "WEEKNUM1904" is WEEKNUM in a 1904 workbook.
  if (name.ends_with("1904")) return name.substr(0, name.size() - 4);
  return name;
}

TEST(CorpusCases, FunctionsAgreeWithTheCalculationData) {
  const std::filesystem::path path =
      std::filesystem::path(VARNELL_CORPUS_DIR) / "phpspreadsheet/calc-data/cases.jsonl";
  std::ifstream in(path);
  if (!in) GTEST_SKIP() << "no corpus at " << path;
  size_t checked = 0, differ = 0;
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
    if (!filter || std::find(filter->skipped_names.begin(), filter->skipped_names.end(), name) !=
                       filter->skipped_names.end()) {
      continue;
    }
    json expected = record["expected"];
    if (expected.is_object() || expected == "exception" || !record["args"].is_array()) continue;
    // Character-set tables list the Windows result first.
    if ((name == "CHAR" || name == "CODE") && expected.is_array() && !expected.empty())
      expected = json(expected[0]);
    json args = record["args"];
    // A few data files hold the argument list as one array.
    if (args.size() == 1 && args[0].is_array() && kWrappedArguments.count(name) > 0) args = json(args[0]);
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
    if (matches(got, expected) || is_known(name, record["key"])) continue;
    ++differ;
    const std::string shown = got.is_error()    ? std::string(core::error_display_text(got.as_error()))
                              : got.is_text()   ? "\"" + std::string(got.as_text()) + "\""
                              : got.is_number() ? core::number_to_text(got.as_number())
                              : got.is_bool()   ? (got.as_bool() ? "TRUE" : "FALSE")
                                                : "<other>";
    ADD_FAILURE() << name << " case " << record["key"].dump() << ": " << shortened(formula) << " gave "
                  << shortened(shown) << ", want " << shortened(expected.dump());
  }
  EXPECT_GT(checked, 1000u);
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
      EXPECT_TRUE(matches(got, want))
          << record.value("file", "") << " " << record.value("cell", "") << ": =" << shortened(formula)
          << " gave "
          << (got.is_text()     ? std::string(got.as_text())
              : got.is_number() ? core::number_to_text(got.as_number())
              : got.is_error()  ? std::string(core::error_display_text(got.as_error()))
                                : "<other>")
          << ", want " << shortened(want.dump());
    }
  }
  std::cout << checked << " self-contained cells checked\n";
}

}  // namespace

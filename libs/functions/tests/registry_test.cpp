/*
 * Checks the function table and the lookup that reaches it. find_function turns a typed spelling
 * into a pointer to a row, or null, and all_functions exposes the rows those pointers refer to.
 * The lookup tests cover name clean-up, repeated questions and pointer identity. The registry
 * tests walk the rows for general rules, then pin positions, counts and chosen rows to literal
 * values, so adding or moving a row means updating those literals. The last test runs rows that
 * have no implementation through invoke_checked.
 */
#include "functions/registry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace registry_test {

using functions::all_functions;
using functions::find_function;
using functions::FunctionCategory;
using functions::FunctionSpec;
using functions::kUnboundedArgs;

// Pins the order of the clean-up: white space is trimmed at the ends, then prefixes are removed in
// either case, and what is left must match a whole row name. Nothing is trimmed after a prefix
// goes, so "_XLFN. SUM" finds nothing, and neither does a bare prefix.
TEST(FindFunction, NormalisesTheName) {
  struct Case {
    std::string name;
    const char* finds;  // null: nothing
  } cases[] = {
      {"SUM", "SUM"},
      {"sum", "SUM"},
      {"  Sum \t", "SUM"},
      {"\u00A0SUM\u3000", "SUM"},  // Unicode white space trims too
      {"_xlfn.SUM", "SUM"},
      {"_XLWS._XLFN.SUM", "SUM"},
      {"_xlfn._xlws._XLFN.sum", "SUM"},
      {" _xlfn.forecast.ets ", "FORECAST.ETS"},
      {"t.test", "T.TEST"},
      {"Log10", "LOG10"},
      {"_XLFN.", nullptr},
      {"_XLFN", nullptr},
      {"", nullptr},
      {"   ", nullptr},
      {"SUMX", nullptr},
      {"SU M", nullptr},
      {"_XLFN. SUM", nullptr},  // white space inside is kept
      {"s\u00FCm", nullptr},    // non-ASCII letters are never upper-cased
      {"\u017Fum", nullptr},    // nor folded to an ASCII letter
      {"IF", "IF"},
      {"SUBTOTAL", nullptr},  // an evaluator form, not a registry row
      {std::string(200, 'A'), nullptr},
  };
  for (const auto& c : cases) {
    const FunctionSpec* spec = find_function(c.name);
    if (c.finds == nullptr) {
      // The message reads spec->name only when the check fails, and then spec is not null.
      EXPECT_EQ(spec, nullptr) << "'" << c.name << "' found " << spec->name;
    } else {
      // ASSERT leaves the test here on null, so the next line does not read a name through a null
      // pointer.
      ASSERT_NE(spec, nullptr) << "'" << c.name << "' not found";
      EXPECT_EQ(spec->name, c.finds) << c.name;
    }
  }
}

// The 30 prefixes of 6 characters and the 8 letters of "countifs" make a name of 188 characters.
// It must still be found, so a limit on length can apply only to what remains once the prefixes
// are gone.
TEST(FindFunction, StripsAnyNumberOfPrefixesBeforeTheLengthLimit) {
  std::string name;
  for (int i = 0; i < 30; ++i) name += i % 2 ? "_xlws." : "_XLFN.";
  name += "countifs";
  const FunctionSpec* spec = find_function(name);
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(spec->name, "COUNTIFS");
}

// Answers are remembered per spelling: asked again, in any order and after
// other names have taken their places, every spelling gets its first answer.
TEST(FindFunction, AnswersAgainAsAtFirst) {
  // Holds each spelling with the first answer it got, null included, for comparison once the other
  // names have been asked.
  std::vector<std::pair<std::string, const FunctionSpec*>> asked;
  for (const FunctionSpec& row : all_functions()) {
    std::string lower(row.name);
    // The cast matters because std::tolower is undefined for a negative value other than EOF,
    // which a plain char may hold.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Five spellings per row. The padded one adds 26 characters, so "SUM" becomes 29 long and
    // "VLOOKUP" 33, which puts rows on both sides of the lengths tried below. The form ending in X
    // is recorded with whatever answer it gives.
    for (std::string name : {std::string(row.name), lower, "_xlfn." + lower, std::string(row.name) + "X",
                             "  " + std::string(row.name) + std::string(24, ' ')})
      asked.emplace_back(name, find_function(name));
  }
  // Names either side of the longest spelling remembered.
  for (size_t n : {31, 32, 33}) {
    // Takes off 6 for the prefix and 3 for "SUM" so that the whole spelling is n characters long:
    // 31 gives 22 spaces.
    const std::string padded = std::string(n - 6 - 3, ' ') + "_xlfn.SUM";
    asked.emplace_back(padded, find_function(padded));
    EXPECT_EQ(asked.back().second, find_function("SUM")) << n;
  }
  // Going backwards asks the names in a different order from the first time. The second round
  // repeats it after all the other spellings have been asked in between.
  for (int round = 0; round < 2; ++round) {
    for (auto it = asked.rbegin(); it != asked.rend(); ++it)
      ASSERT_EQ(find_function(it->first), it->second) << "'" << it->first << "'";
  }
  EXPECT_EQ(find_function("sum"), find_function("SUM"));
  EXPECT_EQ(find_function("SUMX"), nullptr);
}

// Compares addresses, not contents: a lookup must return the element inside the table, not a copy
// of it. The loop binds by reference for that reason, as a copied row would have another address.
TEST(FindFunction, ReturnsTheRegistryRowItself) {
  auto rows = all_functions();
  for (const FunctionSpec& row : rows) {
    EXPECT_EQ(find_function(row.name), &row) << row.name;
  }
  // A second call must expose the same storage, so row pointers from separate calls can be
  // compared.
  EXPECT_EQ(all_functions().data(), rows.data());
}

// Most entries come in pairs, the last row of one module and the first of the next: MINIFS at 85,
// then AVERAGE at 86. A row inserted in one module shifts all later positions, so a mismatch shows
// where the order changed.
TEST(Registry, ModulesSitAtTheirPositions) {
  struct Case {
    size_t position;
    const char* name;
  } cases[] = {
      {0, "SUM"},           {85, "MINIFS"},        {86, "AVERAGE"},
      {222, "GAUSS"},       {223, "FORECAST.ETS"}, {226, "FORECAST.ETS.STAT"},
      {227, "CONCATENATE"}, {274, "PHONETIC"},     {275, "DATE"},
      {299, "YEARFRAC"},    {300, "VLOOKUP"},      {310, "ADDRESS"},
      {311, "FILTER"},      {329, "PIVOTBY"},      {330, "PMT"},
      {385, "EUROCONVERT"}, {386, "ISBLANK"},      {423, "CUBEVALUE"},
      {424, "BIN2DEC"},     {477, "BESSELK"},      {478, "DSUM"},
      {489, "DVARP"},
  };
  auto rows = all_functions();
  // Must stop the test on a wrong size, because the loop below indexes up to position 489.
  ASSERT_EQ(rows.size(), 490u);
  for (const auto& c : cases) EXPECT_EQ(rows[c.position].name, c.name) << "position " << c.position;
}

TEST(Registry, EveryRowIsWellFormed) {
  std::set<std::string_view> names;
  for (const FunctionSpec& row : all_functions()) {
    SCOPED_TRACE(std::string(row.name));
    // insert reports false in second when the name is already in the set, which exposes a
    // duplicate row.
    EXPECT_TRUE(names.insert(row.name).second) << "repeated";
    // Lookup upper-cases ASCII letters before matching, so a row name holding a lower-case letter
    // could not be found.
    for (char c : row.name) {
      EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.') << c;
    }
    EXPECT_FALSE(row.name.starts_with("_XL"));
    EXPECT_LT(row.name.size(), 64u);
    // Needed even by rows without arguments, such as RAND with {1}, because arg_kind repeats the
    // last entry and so needs one to repeat.
    EXPECT_FALSE(row.arg_kinds.empty());
    for (uint8_t kind : row.arg_kinds) EXPECT_LE(kind, 1);
    EXPECT_LE(row.min_args, row.max_args);
    EXPECT_LE(row.min_args, 8u);
    // The largest fixed maximum is 11, reached by PIVOTBY; anything above must be the unbounded
    // marker.
    EXPECT_TRUE(row.max_args <= 11 || row.max_args == kUnboundedArgs);
    // Including the bracket makes the whole name match, so a signature for a longer name with the
    // same beginning fails.
    EXPECT_TRUE(row.signature.starts_with(std::string(row.name) + "(")) << row.signature;
    EXPECT_TRUE(row.signature.ends_with(")")) << row.signature;
    EXPECT_TRUE(row.description.ends_with(".")) << row.description;
    EXPECT_NE(row.implementation, nullptr);
    EXPECT_LT(static_cast<int>(row.category), functions::kFunctionCategoryCount);
    // Masks out the four known flags; a bit left over means a row sets a flag this test does not
    // know.
    EXPECT_EQ(row.flags & ~(functions::kFlagVolatile | functions::kFlagRangeViews |
                            functions::kFlagKeyedViews | functions::kFlagSelectedValues),
              0);
    // Reads as an implication: a row that keeps keyed views must also read range views.
    EXPECT_TRUE(!row.keeps_keyed_views() || row.reads_range_views()) << row.name;
    // A value range read where selected is one of the ranges read in place.
    EXPECT_TRUE(!row.reads_selected_values() || (row.reads_range_views() && !row.keeps_keyed_views()))
        << row.name;
  }
}

// The expected counts add up to 490, the table size pinned above, so a new row changes both tests.
TEST(Registry, CategoryCounts) {
  std::map<std::string_view, int> expected = {
      {"Financial", 55},     {"Logical", 11},      {"Text", 47},        {"DateTime", 25},    {"Lookup", 29},
      {"MathTrig", 78},      {"Statistical", 110}, {"Engineering", 54}, {"Information", 16}, {"Database", 12},
      {"Compatibility", 42}, {"Web", 3},           {"Cube", 7},         {"AddIn", 1},
  };
  std::map<std::string_view, int> counted;
  // A category first seen starts from 0. One without rows never enters the map, so comparing whole
  // maps also catches a category that is missing or unexpected.
  for (const FunctionSpec& row : all_functions()) ++counted[functions::category_name(row.category)];
  EXPECT_EQ(counted, expected);
}

TEST(Registry, CategoryNamesByCode) {
  // The order is that of the enum codes from 0. The loop runs to kFunctionCategoryCount, so a new
  // category needs its name added here at the matching place.
  const char* names[] = {"Financial",     "Logical",     "Text",        "DateTime",    "Lookup",
                         "MathTrig",      "Statistical", "Engineering", "Information", "Database",
                         "Compatibility", "Web",         "Cube",        "AddIn"};
  for (int code = 0; code < functions::kFunctionCategoryCount; ++code) {
    EXPECT_EQ(functions::category_name(static_cast<FunctionCategory>(code)), names[code]);
  }
}

// Compares the whole set, so it fails both when another row becomes volatile and when one of these
// five stops being so.
TEST(Registry, OnlyTheClockAndRandomRowsAreVolatile) {
  std::set<std::string_view> volatile_rows;
  int unbounded = 0;
  for (const FunctionSpec& row : all_functions()) {
    if (row.is_volatile()) volatile_rows.insert(row.name);
    // The comparison adds 1 for an unbounded row and 0 otherwise.
    unbounded += row.max_args == kUnboundedArgs;
  }
  EXPECT_EQ(volatile_rows, (std::set<std::string_view>{"RAND", "RANDBETWEEN", "NOW", "TODAY", "RANDARRAY"}));
  EXPECT_EQ(unbounded, 61);
}

TEST(Registry, KnownRows) {
  constexpr size_t kAny = kUnboundedArgs;
  using enum FunctionCategory;
  struct Case {
    const char* name;
    size_t min_args;
    size_t max_args;
    // The list as stored, not one entry per argument: ROUND takes two arguments but holds {1},
    // while FORECAST.ETS takes at most six and holds seven entries.
    std::vector<uint8_t> kinds;
    FunctionCategory category;
    const char* signature;
  } cases[] = {
      {"SUM", 1, kAny, {0}, MathTrig, "SUM(number1, [number2], ...)"},
      {"ABS", 1, 1, {1}, MathTrig, "ABS(number)"},
      {"ROUND", 2, 2, {1}, MathTrig, "ROUND(number, num_digits)"},
      {"SUMIF", 2, 3, {0, 1, 0}, MathTrig, "SUMIF(range, criteria, [sum_range])"},
      {"COUNTIF", 2, 2, {0, 1}, Statistical, "COUNTIF(range, criteria)"},
      {"VLOOKUP",
       3,
       4,
       {1, 0, 1, 1},
       Lookup,
       "VLOOKUP(lookup_value, table_array, col_index_num, [range_lookup])"},
      {"INDEX", 2, 4, {0, 1, 1, 1}, Lookup, "INDEX(array, row_num, [column_num], [area_num])"},
      {"XLOOKUP",
       3,
       6,
       {1, 0, 0, 0, 0, 0},
       Lookup,
       "XLOOKUP(lookup_value, lookup_array, return_array, [if_not_found], [match_mode], [search_mode])"},
      {"RAND", 0, 0, {1}, MathTrig, "RAND()"},
      {"MIN", 0, kAny, {0}, Statistical, "MIN(number1, [number2], ...)"},
      {"MAX", 1, kAny, {0}, Statistical, "MAX(number1, [number2], ...)"},
      {"CEILING", 2, 2, {1}, Compatibility, "CEILING(number, significance)"},
      {"PERMUT", 2, 2, {1}, Statistical, "PERMUT(number, number_chosen)"},
      {"STDEV", 1, kAny, {0}, Compatibility, "STDEV(number1, [number2], ...)"},
      {"PROB", 3, 4, {0, 0, 1, 1}, Statistical, "PROB(x_range, prob_range, lower_limit, [upper_limit])"},
      {"T.TEST", 4, 4, {0, 0, 1, 1}, Statistical, "T.TEST(array1, array2, tails, type)"},
      {"FORECAST.ETS",
       3,
       6,
       {1, 0, 0, 1, 1, 1, 1},
       Statistical,
       "FORECAST.ETS(target_date, values, timeline, [seasonality], [data_completion], [aggregation])"},
      {"TEXTJOIN", 3, kAny, {0, 1, 0}, Text, "TEXTJOIN(delimiter, ignore_empty, text1, [text2], ...)"},
      {"TEXTSPLIT",
       2,
       6,
       {1, 0, 0, 1, 1, 0},
       Text,
       "TEXTSPLIT(text, col_delimiter, [row_delimiter], [ignore_empty], [match_mode], [pad_with])"},
      {"USDOLLAR", 1, 2, {1}, Compatibility, "USDOLLAR(number, [decimals])"},
      {"NETWORKDAYS.INTL",
       2,
       4,
       {1, 1, 1, 0},
       DateTime,
       "NETWORKDAYS.INTL(start_date, end_date, [weekend], [holidays])"},
      {"NOW", 0, 0, {1}, DateTime, "NOW()"},
      {"SEQUENCE", 1, 4, {0}, MathTrig, "SEQUENCE(rows, [columns], [start], [step])"},
      {"PIVOTBY",
       4,
       11,
       {0},
       Lookup,
       "PIVOTBY(row_fields, col_fields, values, function, [field_headers], [row_total_depth], "
       "[row_sort_order], "
       "[col_total_depth], [col_sort_order], [filter_array], [relative_to])"},
      {"NPV", 2, kAny, {1, 0}, Financial, "NPV(rate, value1, [value2], ...)"},
      {"ODDFPRICE",
       8,
       9,
       {1},
       Financial,
       "ODDFPRICE(settlement, maturity, issue, first_coupon, rate, yld, redemption, frequency, [basis])"},
      {"EUROCONVERT",
       3,
       5,
       {1},
       AddIn,
       "EUROCONVERT(number, source, target, [full_precision], [triangulation_precision])"},
      {"CHOOSE", 2, kAny, {0}, Lookup, "CHOOSE(index_num, value1, [value2], ...)"},
      {"WEBSERVICE", 1, 1, {1}, Web, "WEBSERVICE(url)"},
      {"CUBEVALUE", 1, kAny, {0}, Cube, "CUBEVALUE(connection, [member_expression1], ...)"},
      {"TYPE", 1, 1, {0}, Information, "TYPE(value)"},
      {"IMSUM", 1, kAny, {0}, Engineering, "IMSUM(inumber1, [inumber2], ...)"},
      {"CONVERT", 3, 3, {1}, Engineering, "CONVERT(number, from_unit, to_unit)"},
      {"DCOUNT", 3, 3, {0}, Database, "DCOUNT(database, [field], criteria)"},
  };
  for (const auto& c : cases) {
    const FunctionSpec* spec = find_function(c.name);
    ASSERT_NE(spec, nullptr) << c.name;
    EXPECT_EQ(spec->min_args, c.min_args) << c.name;
    EXPECT_EQ(spec->max_args, c.max_args) << c.name;
    // Copied into a vector so that length and contents are compared together with the expected
    // list.
    EXPECT_EQ(std::vector<uint8_t>(spec->arg_kinds.begin(), spec->arg_kinds.end()), c.kinds) << c.name;
    EXPECT_EQ(spec->category, c.category) << c.name;
    EXPECT_EQ(spec->signature, c.signature) << c.name;
  }
  EXPECT_EQ(find_function("SUM")->description, "Adds all the numbers in the arguments.");
}

TEST(Registry, CriteriaRowsKindEveryAcceptedPosition) {
  // Ranges are taken whole and criteria lift, for any number of pairs.
  for (const char* name : {"SUMIFS", "AVERAGEIFS", "MAXIFS", "MINIFS", "COUNTIFS"}) {
    const FunctionSpec* spec = find_function(name);
    ASSERT_NE(spec, nullptr);
    ASSERT_EQ(spec->arg_kinds.size(), 256u) << name;
    // COUNTIFS starts with its first pair at position 0. The other four have one range before the
    // pairs, which therefore start at 1.
    size_t first_pair = std::string_view(name) == "COUNTIFS" ? 0 : 1;
    for (size_t i = 0; i < 300; ++i) {
      // The second of each pair is the criterion, kind 1: for SUMIFS position 1 gives 0 and
      // position 2 gives 1. The test against first_pair must come first, since 0 - 1 wraps to the
      // largest size_t, which is odd, and would make position 0 a criterion.
      uint8_t expected = i >= first_pair && (i - first_pair) % 2 == 1 ? 1 : 0;
      // Past the 256 stored entries the alternation ends and the last entry repeats, so position
      // 256 of COUNTIFS gives 1 although the pattern would give 0.
      if (i >= 256) expected = functions::arg_kind(*spec, 255);
      EXPECT_EQ(functions::arg_kind(*spec, i), expected) << name << " position " << i;
    }
  }
  // Literal values, independent of the formula in the loop: 2 is the first criterion of SUMIFS,
  // and 255 is the last stored entry, where the two layouts differ.
  EXPECT_EQ(functions::arg_kind(*find_function("SUMIFS"), 2), 1);
  EXPECT_EQ(functions::arg_kind(*find_function("SUMIFS"), 255), 0);
  EXPECT_EQ(functions::arg_kind(*find_function("COUNTIFS"), 255), 1);
}

TEST(Registry, ArgumentKindsRepeatTheLastEntry) {
  const FunctionSpec& vlookup = *find_function("VLOOKUP");
  // The row stores four kinds, {1, 0, 1, 1}. The last two positions lie beyond them, and beyond
  // the four arguments VLOOKUP accepts, yet arg_kind still answers with the final 1.
  uint8_t expected[] = {1, 0, 1, 1, 1, 1};
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(functions::arg_kind(vlookup, i), expected[i]);
  const FunctionSpec& npv = *find_function("NPV");
  EXPECT_EQ(functions::arg_kind(npv, 0), 1);
  // NPV stores {1, 0}, so each position from 1 onwards gives 0, here the 41st argument.
  EXPECT_EQ(functions::arg_kind(npv, 40), 0);
}

// Lists the rows without an implementation, and checks that each of them
// answers #NAME? rather than any made-up value.
TEST(Registry, FunctionsNotAvailableYetGiveNameError) {
  functions::testing::FakeContext context;
  std::vector<std::string_view> missing;
  for (const FunctionSpec& row : all_functions()) {
    // Only rows with a null implementation go further; if there are none, the summary below
    // reports 0 and lists no names.
    if (row.implementation != nullptr) continue;
    missing.push_back(row.name);
    // Passes the fewest arguments the row accepts, each the number 1, so the call stays within the
    // row's own argument count.
    std::vector<functions::FunctionArg> args(row.min_args,
                                             functions::testing::direct(functions::testing::num(1)));
    EXPECT_EQ(functions::invoke_checked(row, args, context), core::Value::error(core::CellError::Name))
        << row.name;
  }
  std::cout << missing.size() << " of " << all_functions().size() << " functions without an implementation:";
  for (std::string_view name : missing) std::cout << ' ' << name;
  std::cout << '\n';
  // Puts the count into the test's report as well as on the console.
  RecordProperty("without_implementation", static_cast<int>(missing.size()));
}

}  // namespace registry_test

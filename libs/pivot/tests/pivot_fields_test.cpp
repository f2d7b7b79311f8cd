// PivotTable layout arrays, filter item labels, report number formats and
// calculated fields.

#include <nlohmann/json.hpp>

#include "pivot/pivot_fields.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Members are filled by position, so the argument order must follow the declaration order of
// model::PivotField. The defaults give an ascending, ungrouped field with nothing collapsed.
model::PivotField axis(std::string col, model::SortOrder sort = model::SortOrder::Asc,
                       model::DateGroup group = model::DateGroup::None,
                       std::vector<std::string> collapsed = {}) {
  return model::PivotField{std::move(col), sort, group, std::move(collapsed)};
}

// The name is "Sum of " plus the column whatever func is, so a CountNumbers value on Sales is
// still called "Sum of Sales". The expected JSON below relies on this: the name is stored text and
// isn't derived from the function.
model::PivotValue value(std::string col, model::AggFunc func = model::AggFunc::Sum,
                        model::ShowAs show = model::ShowAs::Normal, std::optional<std::string> format = {}) {
  // col is copied and not moved because the name two places later reads it again, and a braced
  // list is evaluated left to right.
  return model::PivotValue{col, func, "Sum of " + col, show, std::move(format)};
}

TEST(PivotLayoutJson, AxisFields) {
  const std::vector<model::PivotField> fields = {
      axis("Region", model::SortOrder::Desc, model::DateGroup::None, {"East", "North"}),
      axis("Date", model::SortOrder::None, model::DateGroup::Quarters),
  };
  const json expected = json::parse(R"([
    {"collapsed": ["East", "North"], "field": "Region", "group": "none", "sort": "desc"},
    {"collapsed": [], "field": "Date", "group": "quarters", "sort": "none"}
  ])");
  const json got = pivot::pivot_axis_fields_json(fields);
  EXPECT_EQ(got, expected);
  // Comparing json values ignores layout, so the dumped text is checked too: compact, with the
  // keys in alphabetical order.
  EXPECT_EQ(got[0].dump(), R"({"collapsed":["East","North"],"field":"Region","group":"none","sort":"desc"})");
  // No fields must give [] and not null. A default-constructed json is null, so the array has to
  // be created even when nothing is appended.
  EXPECT_EQ(pivot::pivot_axis_fields_json({}), json::array());
}

TEST(PivotLayoutJson, ValuesAndCalculatedFields) {
  // Units has no format of its own, which must appear as an explicit null under "numberFormat"
  // instead of the key being left out.
  const std::vector<model::PivotValue> values = {
      value("Sales", model::AggFunc::CountNumbers, model::ShowAs::PercentOfRowTotal, "0.0%"),
      value("Units", model::AggFunc::VarP, model::ShowAs::RunningTotal),
  };
  const json expected = json::parse(R"([
    {"field": "Sales", "func": "countNumbers", "name": "Sum of Sales", "numberFormat": "0.0%",
     "showAs": "percentOfRowTotal"},
    {"field": "Units", "func": "varP", "name": "Sum of Units", "numberFormat": null, "showAs": "runningTotal"}
  ])");
  EXPECT_EQ(pivot::pivot_values_json(values), expected);

  // The initializer gives the name first and the formula second, while the dumped object shows
  // "formula" first because its keys are sorted.
  const std::vector<model::PivotCalcField> calc = {{"Margin", "Sales - Cost"}};
  EXPECT_EQ(pivot::pivot_calculated_fields_json(calc).dump(),
            R"([{"formula":"Sales - Cost","name":"Margin"}])");
}

// Each table is indexed by the enumerator's numeric value, so AggFunc(6) must be named
// "countNumbers". Inserting or reordering enumerators shifts the names after that point. The loop
// bounds are written by hand, so a new enumerator is only covered once both the table and its
// bound grow.
TEST(PivotLayoutJson, EnumerationNamesInDeclarationOrder) {
  const char* funcs[] = {"sum",          "count",  "average", "max", "min", "product",
                         "countNumbers", "stdDev", "stdDevP", "var", "varP"};
  for (uint8_t i = 0; i < 11; ++i) EXPECT_EQ(pivot::agg_func_name(model::AggFunc(i)), funcs[i]);
  const char* shows[] = {
      "normal", "percentOfGrandTotal", "percentOfColumnTotal", "percentOfRowTotal", "runningTotal", "rank"};
  for (uint8_t i = 0; i < 6; ++i) EXPECT_EQ(pivot::show_as_name(model::ShowAs(i)), shows[i]);
  const char* groups[] = {"none", "years", "quarters", "months", "days"};
  for (uint8_t i = 0; i < 5; ++i) EXPECT_EQ(pivot::date_group_name(model::DateGroup(i)), groups[i]);
  const char* sorts[] = {"asc", "desc", "none"};
  for (uint8_t i = 0; i < 3; ++i) EXPECT_EQ(pivot::sort_order_name(model::SortOrder(i)), sorts[i]);
}

// "report" is true when no row or column field uses the filter's column. Names are compared whole
// and without regard to case: "Region" meets the row field "region" and "YEAR" the column field
// "Year", but "Regions" matches neither. The filters keep their own spelling and order in the
// output.
TEST(PivotLayoutJson, FiltersStandAloneOnlyWhenNoAxisUsesTheirColumn) {
  const std::vector<model::PivotField> rows = {axis("region")};
  const std::vector<model::PivotField> columns = {axis("Year")};
  const std::vector<model::PivotFilter> filters = {
      {"Region", std::vector<std::string>{"East"}},
      {"Product", std::nullopt},
      {"YEAR", std::vector<std::string>{}},
      {"Regions", std::vector<std::string>{"(blank)", "West"}},
  };
  // The ~ delimiter is needed because "(blank)" contains a closing parenthesis followed by a
  // quote, which would end a plain raw string there. The selection also has two distinct empty
  // states: null for no list and [] for a list that selects nothing.
  const json expected = json::parse(R"~([
    {"field": "Region", "report": false, "selected": ["East"]},
    {"field": "Product", "report": true, "selected": null},
    {"field": "YEAR", "report": false, "selected": []},
    {"field": "Regions", "report": true, "selected": ["(blank)", "West"]}
  ])~");
  EXPECT_EQ(pivot::pivot_filters_json(filters, rows, columns), expected);
}

TEST(FilterItemLabel, EveryJsonKind) {
  struct Case {
    json item;
    const char* label;
  };
  // Null becomes "(blank)" and a string is used as it is, without quotes, so an empty string stays
  // empty and is not treated as blank. Other kinds give their compact JSON text, with object keys
  // sorted.
  const Case cases[] = {
      {json(nullptr), "(blank)"},
      {json("East"), "East"},
      {json(""), ""},
      {json(5), "5"},
      {json(2024), "2024"},
      {json(-3), "-3"},
      {json(2.5), "2.5"},
      {json(true), "true"},
      {json(false), "false"},
      {json::parse("[1,\"a\"]"), "[1,\"a\"]"},
      {json::parse("{\"b\":1,\"a\":2}"), "{\"a\":2,\"b\":1}"},
  };
  for (const Case& c : cases) EXPECT_EQ(pivot::filter_item_label(c.item), c.label) << c.item.dump();
  // "selected" [null, "East", 5] filters on these labels.
  std::vector<std::string> labels;
  for (const json& item : json::parse(R"([null, "East", 5])"))
    labels.push_back(pivot::filter_item_label(item));
  // The extra parentheses keep the commas inside the braces from being read as further macro
  // arguments.
  EXPECT_EQ(labels, (std::vector<std::string>{"(blank)", "East", "5"}));
}

// The cases pin the precedence. A field's own format comes first, even an empty one or one on a
// rank. Next, the percent displays give "0.00%" whatever the function. Counts, ranks and
// calculated fields then give no code, and what remains takes its column's code unless that is
// "General".
TEST(PivotValueFormats, FirstRuleThatApplies) {
  using A = model::AggFunc;
  using S = model::ShowAs;
  // A source's index points into this list: 0 is a usable code, 1 is "General", 2 is empty and 3
  // is a currency code. Index 4 is the first one past the end.
  const std::vector<std::string> codes = {"#,##0.00", "General", "", "$#,##0"};
  struct Case {
    const char* what;
    model::PivotValue value;
    pivot::PivotValueSource source;
    std::optional<std::string> code;
  };
  // In each source the number is the column's index and the flag marks a calculated field. The
  // calculated case uses index 0 on purpose: codes[0] holds a real format, so getting none shows
  // that the flag overrides the index.
  const Case cases[] = {
      {"sum takes the column's code", value("Sales"), {0, false}, "#,##0.00"},
      {"percent of column total", value("Sales", A::Sum, S::PercentOfColumnTotal), {0, false}, "0.00%"},
      {"percent of grand total", value("Sales", A::Max, S::PercentOfGrandTotal), {1, false}, "0.00%"},
      {"percent of row total", value("Sales", A::Count, S::PercentOfRowTotal), {0, false}, "0.00%"},
      {"count", value("Sales", A::Count), {0, false}, std::nullopt},
      {"count numbers", value("Sales", A::CountNumbers), {0, false}, std::nullopt},
      {"own format wins", value("Sales", A::Count, S::Rank, "0"), {0, false}, "0"},
      {"own empty format", value("Sales", A::Sum, S::Normal, ""), {0, false}, ""},
      {"rank", value("Sales", A::Sum, S::Rank), {0, false}, std::nullopt},
      {"General gives none", value("Units"), {1, false}, std::nullopt},
      {"empty source code", value("Units"), {2, false}, ""},
      {"running total keeps currency", value("Amount", A::Sum, S::RunningTotal), {3, false}, "$#,##0"},
      {"calculated field", value("Margin"), {0, true}, std::nullopt},
      {"index past the codes", value("Extra"), {4, false}, std::nullopt},
  };
  // The two lists run in parallel, with sources[i] resolving values[i], so they must be filled
  // together and in the same order.
  std::vector<model::PivotValue> values;
  std::vector<pivot::PivotValueSource> sources;
  for (const Case& c : cases) {
    values.push_back(c.value);
    sources.push_back(c.source);
  }
  const auto formats = pivot::pivot_value_formats(values, sources, codes);
  // This has to stop the test on failure, because the loop below uses the result's indices to read
  // cases.
  ASSERT_EQ(formats.size(), std::size(cases));
  for (size_t i = 0; i < formats.size(); ++i) EXPECT_EQ(formats[i], cases[i].code) << cases[i].what;

  // A value field given no resolution gets no code.
  const auto unresolved = pivot::pivot_value_formats(values, {}, codes);
  // With its source this first value got "#,##0.00". The percent value after it keeps its code
  // because that rule needs no source.
  EXPECT_EQ(unresolved[0], std::nullopt);
  EXPECT_EQ(unresolved[1], "0.00%");
}

// A tiny evaluator for the tests: the field's formula is a Call node whose
// name says how to combine the values bound to its names ("SUM" adds them,
// "TIMES2" doubles the first); an error among the values is the result.
struct FieldMath {
  std::map<std::string, core::Value> source;  // what the resolver knows
  std::vector<std::string> asked;             // names the resolver was asked for
  // Counts calls, so a test can tell a reused result from a recomputed one. It keeps growing
  // across runs that share the same FieldMath.
  int evaluations = 0;

  // The name is recorded before the lookup, so unknown names show up in asked as well. The lookup
  // is case-sensitive, and a miss gives a Name error.
  core::Value resolve(std::string_view name) {
    asked.emplace_back(name);
    auto it = source.find(std::string(name));
    return it == source.end() ? core::Value::error(core::CellError::Name) : it->second;
  }
  // The first error in binding order wins, so the order of a field's names decides which error is
  // seen. The formula is dereferenced without a check, so a field with a null formula must be
  // answered before this is called.
  core::Value evaluate(const pivot::PreparedCalcField& field, std::span<const core::Value> values) {
    ++evaluations;
    for (const core::Value& v : values)
      if (v.is_error()) return v;
    const auto* call = field.formula->get_if<formula::CallNode>();
    double total = 0;
    for (const core::Value& v : values) total += v.is_number() ? v.as_number() : 0;
    // The doubling applies to the sum of the bound values. Each TIMES2 field in these tests binds
    // one name, so C is 2 * 10 = 20.
    if (call && call->name == "TIMES2") return core::Value::number(values.empty() ? 0 : 2 * total);
    return core::Value::number(total);
  }
};

// The call node gets no arguments. The names passed here alone decide which values reach evaluate
// and in what order.
pivot::PreparedCalcField field(std::string name, std::string op, std::vector<std::string> names) {
  formula::CallNode call;
  call.name = std::move(op);
  return {std::move(name), std::make_shared<const formula::Expr>(formula::Expr{std::move(call)}),
          std::move(names)};
}

// Starts a separate evaluation on every call: only the field index and the context are passed,
// with no cache from an earlier run. The counters in math do carry over.
core::Value run(const std::vector<pivot::PreparedCalcField>& fields, FieldMath& math, size_t index) {
  auto resolve = [&](std::string_view n) { return math.resolve(n); };
  auto evaluate = [&](const pivot::PreparedCalcField& f, std::span<const core::Value> v) {
    return math.evaluate(f, v);
  };
  const pivot::CalculatedFieldContext context{fields, resolve, evaluate};
  return pivot::evaluate_calculated_field(index, context);
}

TEST(CalculatedFieldValue, ResolverCyclesAndCaseFoldedNames) {
  FieldMath math;
  math.source = {{"Sales", core::Value::number(10)}, {"Cost", core::Value::number(4)}};
  // B lists A before One because One is unknown to the resolver and gives a Name error. Starting
  // from A, B asks for A again and gets Ref first, so Ref is what travels back up. Share adds
  // TOTAL (10 + 4 = 14) and c (20) to give 34.
  const std::vector<pivot::PreparedCalcField> fields = {
      field("A", "TIMES2", {"B"}),      // A = B * 2
      field("B", "SUM", {"A", "One"}),  // B = A + 1
      field("C", "TIMES2", {"Sales"}),  // C = Sales * 2
      field("Total", "SUM", {"Sales", "Cost"}),
      field("Share", "SUM", {"TOTAL", "c"}),  // other fields named in another case
      field("Self", "SUM", {"self"}),
      {"Broken", nullptr, {"Sales"}},
      field("UsesBroken", "SUM", {"Broken"}),
  };
  struct Case {
    size_t index;
    core::Value value;
  };
  const Case cases[] = {
      {0, core::Value::error(core::CellError::Ref)},  // through each other
      {1, core::Value::error(core::CellError::Ref)},
      {2, core::Value::number(20)},
      {3, core::Value::number(14)},
      {4, core::Value::number(34)},
      {5, core::Value::error(core::CellError::Ref)},   // through itself
      {6, core::Value::error(core::CellError::Name)},  // no formula
      {7, core::Value::error(core::CellError::Name)},
      {99, core::Value::error(core::CellError::Ref)},  // no such field, so no visiting flag
  };
  for (const Case& c : cases) EXPECT_EQ(run(fields, math, c.index), c.value) << c.index;

  // The cases above have already filled the list, so it is emptied to leave only the lookups made
  // for C.
  math.asked.clear();
  EXPECT_EQ(run(fields, math, 2), core::Value::number(20));
  EXPECT_EQ(math.asked, std::vector<std::string>{"Sales"});  // a source column goes to the resolver
}

TEST(CalculatedFieldValue, EachFieldComputedOncePerEvaluation) {
  FieldMath math;
  math.source = {{"Sales", core::Value::number(1)}};
  // D refers to Base three times, through two paths.
  const std::vector<pivot::PreparedCalcField> fields = {
      field("Base", "SUM", {"Sales"}),
      field("Twice", "TIMES2", {"Base"}),
      field("D", "SUM", {"Base", "Twice", "base"}),
  };
  // Base is 1, Twice is 2 and "base" is Base again, so D is 1 + 2 + 1 = 4.
  EXPECT_EQ(run(fields, math, 2), core::Value::number(4));
  // One evaluation for each of the three fields. Without reuse, Base would be computed three
  // times, making five evaluations and three lookups of Sales.
  EXPECT_EQ(math.evaluations, 3);
  EXPECT_EQ(math.asked.size(), 1u);
}

TEST(CalculatedFieldValue, ChainsNestAtMost65Deep) {
  FieldMath math;
  math.source = {{"Sales", core::Value::number(1)}};
  // length must be at least 1, because the last field is named from length - 1.
  auto chain = [](size_t length) {
    // F0 = F1, F1 = F2, ..., the last one = Sales.
    std::vector<pivot::PreparedCalcField> fields;
    for (size_t i = 0; i + 1 < length; ++i)
      fields.push_back(field("F" + std::to_string(i), "SUM", {"F" + std::to_string(i + 1)}));
    fields.push_back(field("F" + std::to_string(length - 1), "SUM", {"Sales"}));
    return fields;
  };
  // F0 is at depth 0, so 65 fields reach depth 64, the deepest allowed. With 66, F65 falls at
  // depth 65 and gives Ref, which every field above it passes on.
  EXPECT_EQ(run(chain(65), math, 0), core::Value::number(1));
  EXPECT_EQ(run(chain(66), math, 0), core::Value::error(core::CellError::Ref));

  // Depth is checked before anything else is evaluated.
  const auto fields = chain(3);
  auto resolve = [&](std::string_view n) { return math.resolve(n); };
  auto evaluate = [&](const pivot::PreparedCalcField& f, std::span<const core::Value> v) {
    return math.evaluate(f, v);
  };
  const pivot::CalculatedFieldContext context{fields, resolve, evaluate};
  // One slot per field, shared by the calls below, so their order matters: the first must find the
  // slot for F2 still empty.
  pivot::CalculatedFieldEvaluation evaluation(fields.size());
  // F2 needs only Sales, so the depth alone causes this error. The refusal isn't stored, since the
  // same slot yields 1 on the next call at depth 64.
  EXPECT_EQ(pivot::calculated_field_value(2, context, evaluation, 65),
            core::Value::error(core::CellError::Ref));
  EXPECT_EQ(pivot::calculated_field_value(2, context, evaluation, 64), core::Value::number(1));
  // Now cached: even beyond the depth the slot answers.
  EXPECT_EQ(pivot::calculated_field_value(2, context, evaluation, 200), core::Value::number(1));

  const std::vector<std::string> names = {"f2", "Sales", "Unknown"};
  // Gives one value per name, in the order of the names. "f2" finds F2 despite its case and is
  // answered from its slot, while the other two go to the resolver, whose Name error is handed on
  // as a value.
  const auto args = pivot::calculated_field_arguments(names, context, evaluation, 1);
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[0], core::Value::number(1));
  EXPECT_EQ(args[1], core::Value::number(1));
  EXPECT_EQ(args[2], core::Value::error(core::CellError::Name));
}

}  // namespace

// Hidden workbook stores: JSON values held as string-literal defined names.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/stores/hidden_store.h"

namespace engine {
namespace {

using nlohmann::json;

// Checks how JSON values are read from and written to defined names whose formula is a quoted
// text. Reading takes the outer quotes off, turns doubled quotes into single ones and parses the
// rest, with an empty object as the answer when that fails. Writing does the reverse and leaves
// one hidden entry without a scope. The helper here builds such a name, so a test can feed the
// reader raw formulas that the writer would not produce.
model::DefinedName store_name(std::string name, std::string formula) {
  return model::DefinedName{std::move(name), std::nullopt, std::move(formula), {}, true};
}

TEST(HiddenStore, UnreadableFormulasReadAsEmptyObject) {
  struct Case {
    const char* formula;
    json expected;
  };
  // Both texts are balanced, so the nesting depth is what tells them apart: 64 levels are read, 65
  // are not. `deep` must outlive `cases`, which keeps a bare pointer to its characters.
  const std::string deep = "\"" + std::string(65, '[') + std::string(65, ']') + "\"";
  const std::string at_limit = "\"" + std::string(64, '[') + std::string(64, ']') + "\"";
  const Case cases[] = {
      {"\"\"", json::object()},                 // two quotes: nothing to parse
      {"\"", json::object()},                   // one quote
      {"{\"a\":1}", json::object()},            // no quotes around it
      {"\"{\"\"a\"\":\"1}\"", json::object()},  // a stray quote leaves a text open
      {"\"[\"1\"]\"", json::array({"1"})},      // an unpaired quote stays as it is
      {"\"not json\"", json::object()},
      {"\"[1,2] x\"", json::object()},       // text after the value
      {"\"[1,2]  \"", json::array({1, 2})},  // white space after it is fine
      {"\"{\"\"a\"\":1}\"", json{{"a", 1}}},
      {deep.c_str(), json::object()},                 // past the nesting limit
      {"\"[\"\"[[[[\"\"]\"", json::array({"[[[["})},  // brackets inside a text do not nest
  };
  for (const Case& c : cases) {
    const std::vector<model::DefinedName> names = {store_name("_qv_scripts", c.formula)};
    EXPECT_EQ(read_hidden_store(names, "_qv_scripts"), c.expected) << c.formula;
  }
  const std::vector<model::DefinedName> names = {store_name("_qv_scripts", at_limit)};
  EXPECT_TRUE(read_hidden_store(names, "_qv_scripts").is_array());
}

TEST(HiddenStore, MillionNestedArraysReadAsEmptyWithoutExhaustingTheStack) {
  // The result matters less than returning at all: a parser that calls itself once per bracket
  // could run out of stack here.
  const std::string formula = "\"" + std::string(1'000'000, '[') + "\"";
  const std::vector<model::DefinedName> names = {store_name("_qv_watch", formula)};
  EXPECT_EQ(read_hidden_store(names, "_qv_watch"), json::object());
}

TEST(HiddenStore, FirstExactNameIsReadAndEveryCopyReplaced) {
  model::Workbook wb;
  wb.names.mut() = {store_name("_QV_SCRIPTS", "\"[9]\""), store_name("other", "1"),
                    store_name("_qv_scripts", "\"[1]\""), store_name("_qv_scripts", "\"[2]\"")};
  // Names match by exact case, so `_QV_SCRIPTS` with 9 is passed over, and the first of the two
  // exact matches wins.
  EXPECT_EQ(read_hidden_store(*wb.names, "_qv_scripts"), json::array({1}));

  write_hidden_store(wb, "_qv_scripts", json::object());
  // Four names become three: both copies go and one is written. An empty object is stored as `{}`
  // and does not remove the entry.
  ASSERT_EQ(wb.names->size(), 3u);
  EXPECT_EQ((*wb.names)[0].name, "_QV_SCRIPTS");  // differs in case: an ordinary name
  EXPECT_EQ((*wb.names)[1].name, "other");
  const model::DefinedName& written = (*wb.names)[2];
  EXPECT_EQ(written.name, "_qv_scripts");
  EXPECT_EQ(written.formula, "\"{}\"");
  EXPECT_TRUE(written.hidden);
  EXPECT_FALSE(written.scope.has_value());
  EXPECT_EQ(written.comment, "");
}

TEST(HiddenStore, QuotesAndKeyOrderSurviveAWriteAndARead) {
  model::Workbook wb;
  const json value = {{"b", "say \"hi\""}, {"a", json::array({1, "x"})}};
  write_hidden_store(wb, "_qv_custom_views", value);
  const std::string& formula = (*wb.names)[0].formula;
  // Keys come out sorted, so `a` precedes `b`. Quotes are escaped twice, first by JSON as \" and
  // then by doubling, which makes \"" of each quote around hi.
  EXPECT_EQ(formula, R"("{""a"":[1,""x""],""b"":""say \""hi\""""}")");
  EXPECT_EQ(read_hidden_store(*wb.names, "_qv_custom_views"), value);
}

TEST(HiddenStore, MalformedTextIsWrittenRatherThanFailing) {
  model::Workbook wb;
  // The byte FF is never valid in UTF-8, and a strict JSON dump would throw on it. It is stored as
  // the replacement character U+FFFD, bytes EF BF BD.
  write_hidden_store(wb, "_qv_watch", json::array({std::string("bad \xff byte")}));
  const json back = read_hidden_store(*wb.names, "_qv_watch");
  ASSERT_TRUE(back.is_array());
  EXPECT_EQ(back[0], "bad \xEF\xBF\xBD byte");
}

}  // namespace
}  // namespace engine

// file.new (blank workbooks and samples) and file.properties.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/samples/sample_workbooks.h"
#include "engine_test_support.h"

using nlohmann::json;

namespace {

TEST(FileNew, BlankWorkbookWhenSampleIsNoText) {
  engine::Engine engine = engine::engine_new();
  // Missing, null and not even an object: all three ask for a blank workbook.
  for (const json& params : {json::object(), json{{"sample", nullptr}}, json::array()}) {
    // The engine is kept across the loop, so the count before the call is 0, 1 and then 2. That is
    // also the index the new document must get, both as the active one and in the result.
    const size_t before = engine.documents.size();
    engine::CommandResult r = engine::engine_execute(engine, "file.new", params);
    ASSERT_TRUE(r) << params.dump();
    EXPECT_EQ(engine.documents.size(), before + 1);
    EXPECT_EQ(engine.active, before);
    EXPECT_EQ(r.value()["index"], before);
    EXPECT_EQ(r.value()["title"], engine.documents[before].title);
    EXPECT_FALSE(engine.documents[before].path);
  }
  // A sample that is no text is refused rather than read as none.
  EXPECT_EQ(engine::testing_support::error_text(engine::engine_execute(engine, "file.new", {{"sample", 3}})),
            "invalid parameters for `file.new`: `sample` must be a text");
}

TEST(FileNew, UnknownSamplesAreRefusedWithoutADocument) {
  engine::Engine engine = engine::engine_new();
  // Names must match exactly, so a capital, a missing letter or a trailing blank makes a sample
  // unknown. The builder is asked as well, so that command and builder agree on the names.
  for (const char* name : {"Sales", "sale", "sample", "", "budget "}) {
    engine::CommandResult r = engine::engine_execute(engine, "file.new", json{{"sample", name}});
    ASSERT_FALSE(r) << name;
    EXPECT_EQ(engine::engine_error_display(r.error()),
              std::string("invalid parameters for `file.new`: unknown sample `") + name + "`");
    EXPECT_TRUE(engine.documents.empty());
    EXPECT_FALSE(engine::build_sample_workbook(name));
  }
  // A refused command must leave no trace, neither a document nor a journal entry.
  EXPECT_TRUE(engine.journal.empty());
}

TEST(SampleTable, NamesSheetsAndTitlesInOrder) {
  std::vector<std::string> names;
  // The order is part of the check, since the names are compared as a list.
  for (const engine::SampleEntry& e : engine::sample_entries()) names.emplace_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"budget", "sales", "grades"}));
  EXPECT_EQ(engine::sample_title("budget"), "Household Budget");
  EXPECT_EQ(engine::sample_title("sales"), "Quarterly Sales Dashboard");
  EXPECT_EQ(engine::sample_title("grades"), "Gradebook");
  EXPECT_EQ(engine::sample_title("Grades"), "");
}

// Kept at namespace scope because the sink is a free function with no object to hold state. The
// test clears it first, so that a repeated run starts from zero.
std::vector<std::string> g_warnings;
void capture_warning(std::string_view target, std::string_view message) {
  g_warnings.push_back(std::string(target) + "|" + std::string(message));
}

TEST(SampleStep, FailureIsReportedAndGivesFalse) {
  g_warnings.clear();
  engine::set_sample_warning_sink(capture_warning);
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  EXPECT_TRUE(engine::sample_step(engine, "cell.set", json{{"cell", "A1"}, {"input", "5"}}));
  EXPECT_FALSE(engine::sample_step(engine, "cell.set", json{{"cell", "nowhere"}, {"input", "5"}}));
  EXPECT_FALSE(engine::sample_step(engine, "no.such", json::object()));
  engine::set_sample_warning_sink(nullptr);
  // With no sink set, a failing step still returns false and the warning is dropped. That is why
  // two warnings are expected below after three failures.
  EXPECT_FALSE(engine::sample_step(engine, "no.such", json::object()));
  engine::set_sample_warning_sink(capture_warning);
  ASSERT_EQ(g_warnings.size(), 2u);
  EXPECT_TRUE(g_warnings[0].starts_with("tessary_engine::sample|sample: cell.set failed: ")) << g_warnings[0];
  EXPECT_EQ(g_warnings[1], "tessary_engine::sample|sample: no.such failed: unknown command `no.such`");
  // Takes the sink out again, so that later tests in this process don't add to g_warnings.
  engine::set_sample_warning_sink(nullptr);
}

TEST(FileProperties, StringsReplaceOtherTypesAreIgnored) {
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  engine::CommandResult r = engine::engine_execute(engine, "file.properties", json::object());
  ASSERT_TRUE(r);
  EXPECT_EQ(r.value(), (json{{"title", ""},
                             {"subject", ""},
                             {"author", ""},
                             {"company", ""},
                             {"keywords", ""},
                             {"description", ""}}));

  // A number for company is skipped without failing the call, and the texts beside it are still
  // stored. The unknown key isn't taken up either: the result keeps its six members.
  r = engine::engine_execute(engine, "file.properties",
                             json{{"title", "Plan"}, {"author", "Ana"}, {"company", 7}, {"other", "x"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r.value()["title"], "Plan");
  EXPECT_EQ(r.value()["author"], "Ana");
  EXPECT_EQ(r.value()["company"], "");
  EXPECT_EQ(r.value().size(), 6u);
  EXPECT_EQ(engine.documents[0].workbook->props.title, "Plan");

  r = engine::engine_execute(engine, "file.properties", json{{"title", 12}});
  EXPECT_EQ(engine.documents[0].workbook->props.title, "Plan");
  // An empty text still counts as a text and clears the title, whereas the number before it
  // changed nothing. The author isn't mentioned in the call and so stays.
  r = engine::engine_execute(engine, "file.properties", json{{"title", ""}});
  EXPECT_EQ(engine.documents[0].workbook->props.title, "");
  EXPECT_EQ(engine.documents[0].workbook->props.author, "Ana");

  // An undo entry per change; undo brings the old texts back.
  ASSERT_TRUE(engine::engine_execute(engine, "edit.undo", json::object()));
  EXPECT_EQ(engine.documents[0].workbook->props.title, "Plan");
}

}  // namespace

// The check report: totals over the files, the text report's lines and the
// JSON report's shape.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "check/check_report.h"
#include "cli_output.h"

namespace {

using core::Value;

// Takes the name first, unlike the struct, whose first field is the list of messages. The count is
// passed separately because it may be larger than the number of messages kept.
cli::RoundTripCategory category(std::string name, uint64_t count, std::vector<std::string> diffs = {}) {
  return cli::RoundTripCategory{std::move(diffs), std::move(name), count};
}

// A file with mismatches, a boolean saved as a number and one differing
// round-trip category; one that did not open; a stale file whose round
// trip failed.
std::vector<cli::FileCheck> sample_files() {
  // The counters agree with each other: 3 checked + 1 without oracle + 1 volatile = 5 formulas,
  // and 1 matched + 2 mismatched = 3 checked. Anyone changing one of them has to change the others
  // and the expected texts below.
  cli::FileCheck a;
  a.path = "a.xlsx";
  a.calc.formula_cells = 5;
  a.calc.checked = 3;
  a.calc.matched = 1;
  a.calc.mismatched = 2;
  a.calc.no_oracle = 1;
  a.calc.volatile_cells = 1;
  a.calc.bool_as_number = 1;
  // Only one of the two mismatches is stored, which makes the report print a "1 more" line. The
  // line break inside the formula tests escaping in the text report, and the closing `true` marks
  // the cell as primary.
  a.calc.mismatches.push_back(
      {"Sheet1!A1", "=A\n1", Value::number(1), Value::number(2), "numeric", {"ROUND", "SUM"}, true});
  // The three numbers are checked, mismatched and primary. ROUND and SUM tie on the last two,
  // while "(no function)" has no primary mismatch.
  a.calc.functions = {{"SUM", {2, 1, 1}}, {"ROUND", {1, 1, 1}}, {"(no function)", {1, 1, 0}}};
  a.calc.signatures = {{"number \u2192 number", 2}};
  // The count is 3 with a single message kept, so the text report must add "2 more". The
  // categories with a count of 0 must not be listed as differing.
  a.round_trip.categories = {category("values", 3, {"Sheet1!A1: 1 \u2192 2"}), category("formulas", 0),
                             category("package", 0)};

  cli::FileCheck missing = cli::failed_file_check("missing.xlsx", "missing.xlsx: No such file or directory");

  cli::FileCheck c;
  c.path = "c.xlsx";
  c.calc.stale_cache = true;
  // A round trip that broke off has an error and no categories. It still has to count as differing
  // in the totals.
  c.round_trip.error = "write failed: boom";
  return {a, missing, c};
}

// Compares the complete text for the three sample files, so a change to a label, a column width or
// the order of sections shows up here.
TEST(CheckReport, TextReport) {
  const std::vector<cli::FileCheck> files = sample_files();
  const std::string expected =
      "== a.xlsx\n"
      "  formulas 5: 3 checked, 1 matched, 2 mismatched, 1 no oracle, 1 volatile\n"
      "  (1 matched TRUE/FALSE results were saved by the producer as 1/0, without t=\"b\")\n"
      "  mismatch Sheet1!A1  =A\\n1  expected 1  got 2  [ROUND SUM]\n"
      "  \u2026 1 more mismatches\n"
      "  round trip values: 3 difference(s)\n"
      "    Sheet1!A1: 1 \u2192 2\n"
      "    \u2026 2 more\n"
      "== missing.xlsx\n"
      "  can't open: missing.xlsx: No such file or directory\n"
      "== c.xlsx\n"
      "  formulas 0: 0 checked, 0 matched, 0 mismatched, 0 no oracle, 0 volatile\n"
      "  (the producer asked for a full recalculation on load: its cached values aren't results)\n"
      "  round trip: write failed: boom\n"
      "\n"
      "file          formulas   checked   matched  mismatch  no-oracle  volatile  round trip\n"
      "a.xlsx               5         3         1         2          1         1  values\n"
      "missing.xlsx  can't open: missing.xlsx: No such file or directory\n"
      "c.xlsx               0         0         0         0          0         0  FAILED\n"
      "\n"
      "top mismatching functions (primary = no mismatching precedent):\n"
      "  function               primary  mismatched   checked\n"
      "  ROUND                        1           1         1\n"
      "\n"
      "mismatch signatures (expected \u2192 Varnell):\n"
      "         2  number \u2192 number\n"
      "\n"
      "files: 3 (2 opened, 1 failed to open)\n"
      "formula cells: 5 (3 checked: 1 matched, 2 mismatched; 1 no oracle; 1 volatile)\n"
      "booleans saved as 1/0 by the producer: 1 (counted as matched)\n"
      "round trip: 2 of 2 files differ (1 failed); categories (files): values 1\n";
  // The limit of 1 cuts the function ranking to ROUND. The file column is as wide as the longest
  // path, `missing.xlsx`, plus two spaces. In the last line "2 of 2" is measured against the
  // opened files only: a differs in its values and c failed.
  EXPECT_EQ(cli::check_text_report(files, 1), expected);

  // A limit of 0 still shows one row of each ranked list.
  const std::string none = cli::check_text_report(files, 0);
  EXPECT_NE(none.find("  ROUND                        1"), std::string::npos);
  // The two spaces before SUM matter: the mismatch line may hold `[ROUND SUM]`, but there a single
  // space precedes the name.
  EXPECT_EQ(none.find("  SUM "), std::string::npos);
  // With room for more, the ranking goes on by name among equals.
  const std::string more = cli::check_text_report(files, 20);
  EXPECT_LT(more.find("  ROUND "), more.find("  SUM "));
  // "(no function)" comes last because it has 0 primary mismatches against 1 for the others. By
  // name alone its bracket would sort before the letters.
  EXPECT_LT(more.find("  SUM "), more.find("  (no function) "));
}

// Covers a report over no files, then a single file with a long path and a mismatch caused by
// another cell.
TEST(CheckReport, EmptyRunAndDownstreamLines) {
  EXPECT_EQ(cli::check_text_report({}, 20),
            "\n"
            "file  formulas   checked   matched  mismatch  no-oracle  volatile  round trip\n"
            "\n"
            "files: 0 (0 opened, 0 failed to open)\n"
            "formula cells: 0 (0 checked: 0 matched, 0 mismatched; 0 no oracle; 0 volatile)\n"
            "round trip: 0 of 0 files differ\n");

  cli::FileCheck file;
  // The path is longer than the file column allows: of its 80 characters, the table keeps the last
  // 49 behind an ellipsis, 50 in all.
  file.path = std::string(80, 'p');
  // Setting all three to 1 keeps the counters consistent for a file with a single formula that
  // mismatches.
  file.calc.checked = file.calc.mismatched = file.calc.formula_cells = 1;
  file.calc.mismatches.push_back(
      {"S!B2", "=A1*2", Value::number(4), Value::number(2), "numeric", {"(no function)"}, false});
  const std::string text = cli::check_text_report({&file, 1}, 20);
  // The mismatch was stored with `primary` false, which adds the "(downstream)" mark and two more
  // spaces of indent.
  EXPECT_NE(text.find("\n    (downstream) S!B2  =A1*2  expected 4  got 2  [(no function)]\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n\u2026" + std::string(49, 'p') + "         1  "), std::string::npos);
  // No categories and no error reads as a round trip without differences.
  EXPECT_NE(text.find("  round trip: all equal\n"), std::string::npos);
}

TEST(CheckReport, Totals) {
  const std::vector<cli::FileCheck> files = sample_files();
  const cli::CheckTotals totals = cli::aggregate_check_totals(files);
  EXPECT_EQ(totals.files, 3u);
  EXPECT_EQ(totals.opened, 2u);
  EXPECT_EQ(totals.failed_to_open, 1u);
  EXPECT_EQ(totals.formula_cells, 5u);
  EXPECT_EQ(totals.round_trip_failed, 1u);
  // The two are a, with a differing category, and c, whose round trip failed. The file that didn't
  // open is not counted, as it had no round trip.
  EXPECT_EQ(totals.round_trip_differing, 2u);
  // This counts files, not differences: a has 3 differences in its values but adds 1. Categories
  // without a difference get no entry at all, which is why the whole map is compared.
  EXPECT_EQ(totals.categories_differing, (std::map<std::string, uint64_t>{{"values", 1}}));
  EXPECT_EQ(totals.functions.at("SUM").checked, 2u);

  // Per-file maps are merged by summing.
  std::vector<cli::FileCheck> twice = {files[0], files[0]};
  // Passing the same file twice doubles each sum, for example 2 + 2 = 4 checked cells for SUM.
  const cli::CheckTotals doubled = cli::aggregate_check_totals(twice);
  EXPECT_EQ(doubled.functions.at("SUM").checked, 4u);
  EXPECT_EQ(doubled.functions.at("ROUND").primary, 2u);
  EXPECT_EQ(doubled.signatures.at("number \u2192 number"), 4u);
  EXPECT_EQ(doubled.categories_differing.at("values"), 2u);
}

// Starts from a file that must not fail the run and then adds one cause at a time, so each cause
// is shown to be enough by itself.
TEST(CheckReport, WhatFailsARun) {
  cli::FileCheck quiet;
  // Cells without an oracle, volatile cells and booleans stored as numbers are only reported; none
  // of them makes a run fail.
  quiet.calc.no_oracle = quiet.calc.volatile_cells = quiet.calc.bool_as_number = 3;
  quiet.round_trip.categories = {category("values", 0)};
  EXPECT_FALSE(cli::check_found_differences({&quiet, 1}));
  EXPECT_FALSE(cli::check_found_differences({}));

  cli::FileCheck mismatch = quiet;
  mismatch.calc.mismatched = 1;
  cli::FileCheck category_differs = quiet;
  category_differs.round_trip.categories = {category("names", 1)};
  cli::FileCheck trip_failed = quiet;
  trip_failed.round_trip.error = "read-back failed: x";
  const cli::FileCheck unopened = cli::failed_file_check("x", "x: gone");
  for (const cli::FileCheck& failing : {mismatch, category_differs, trip_failed, unopened}) {
    // Each file is passed as a span of one, so no other file can be the reason for the result.
    EXPECT_TRUE(cli::check_found_differences({&failing, 1}));
  }
}

TEST(CheckReport, JsonReport) {
  const std::vector<cli::FileCheck> files = sample_files();
  const nlohmann::json report = cli::check_json_report(files, 1e-6);
  const std::string text = cli::write_json_pretty(report);
  // Keys in byte order, indented by two.
  EXPECT_LT(text.find("\n  \"files\""), text.find("\n  \"functions\""));
  EXPECT_LT(text.find("\n  \"functions\""), text.find("\n  \"schema\""));
  EXPECT_LT(text.find("\n  \"schema\""), text.find("\n  \"signatures\""));
  EXPECT_LT(text.find("\n  \"signatures\""), text.find("\n  \"tolerance\""));
  EXPECT_LT(text.find("\n  \"tolerance\""), text.find("\n  \"totals\""));

  EXPECT_EQ(report["schema"], "tessary-check/1");
  EXPECT_EQ(report["tolerance"], 1e-6);
  // Comparing the whole object also catches a key that was added, dropped or renamed.
  EXPECT_EQ(report["totals"],
            nlohmann::json::parse(R"({"files":3,"opened":2,"failedToOpen":1,"formulaCells":5,"checked":3,
              "matched":1,"mismatched":2,"noOracle":1,"volatile":1,"boolAsNumber":1,"roundTripFailed":1,
              "roundTripDiffering":2,"categoriesDiffering":{"values":1}})"));
  EXPECT_EQ(report["signatures"], nlohmann::json::parse(R"({"number → number":2})"));
  // The functions are an array because their ranking matters; as an object they would be sorted by
  // key.
  EXPECT_EQ(report["functions"][0],
            nlohmann::json::parse(R"({"name":"ROUND","checked":1,"mismatched":1,"primary":1})"));

  const nlohmann::json& a = report["files"][0];
  EXPECT_EQ(a["opened"], true);
  EXPECT_TRUE(a["error"].is_null());
  // The parser turns the `\n` in this raw string into a real line break. The JSON report therefore
  // keeps the formula as it is, where the text report prints a backslash and an n.
  EXPECT_EQ(a["calc"]["mismatches"][0],
            nlohmann::json::parse(R"({"cell":"Sheet1!A1","formula":"=A\n1","expected":1.0,"actual":2.0,
              "kind":"numeric","functions":["ROUND","SUM"],"primary":true})"));
  EXPECT_EQ(a["roundTrip"]["differing"], nlohmann::json::parse(R"(["values"])"));
  // `diffs` holds the full count of 3, while `examples` holds only the messages that were kept.
  EXPECT_EQ(a["roundTrip"]["categories"]["values"],
            nlohmann::json::parse(R"({"equal":false,"diffs":3,"examples":["Sheet1!A1: 1 → 2"]})"));
  EXPECT_EQ(a["roundTrip"]["categories"]["package"]["equal"], true);

  // A file that didn't open has the same keys as the others, with zeros and empty lists, so a
  // reader needs no special case. Its error stands at the file's own level and the one under
  // `roundTrip` stays null.
  const nlohmann::json& missing = report["files"][1];
  EXPECT_EQ(missing["opened"], false);
  EXPECT_EQ(missing["error"], "missing.xlsx: No such file or directory");
  EXPECT_EQ(missing["calc"]["formulaCells"], 0);
  EXPECT_EQ(missing["calc"]["staleCache"], false);
  EXPECT_EQ(missing["roundTrip"]["differing"], nlohmann::json::array());
  EXPECT_TRUE(missing["roundTrip"]["error"].is_null());
  EXPECT_EQ(report["files"][2]["roundTrip"]["error"], "write failed: boom");
}

// The limit counts characters, not bytes: the four umlaut letters take 8 bytes in UTF-8 and still
// fit a limit of 4. The ellipsis counts too, so `abcde` keeps only its last three letters.
TEST(CheckReport, ShortenFrontAndEscapes) {
  EXPECT_EQ(cli::shorten_front("abcd", 4), "abcd");
  EXPECT_EQ(cli::shorten_front("abcde", 4), "\u2026cde");
  EXPECT_EQ(cli::shorten_front("\u00e4\u00f6\u00fc\u00df", 4), "\u00e4\u00f6\u00fc\u00df");
  EXPECT_EQ(cli::shorten_front("\u00e4\u00f6\u00fc\u00dfx", 4), "\u2026\u00fc\u00dfx");
  EXPECT_EQ(cli::shorten_front(std::string(80, 'x'), 50), "\u2026" + std::string(49, 'x'));
  // A backslash already in the text is left alone, so after escaping, a real line break and a
  // typed `\n` look the same.
  EXPECT_EQ(cli::escape_control_characters("a\nb\r\tc\\n"), "a\\nb\\r\\tc\\n");
}

}  // namespace

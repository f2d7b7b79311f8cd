// The check subcommand run as a process: its command line, exit statuses
// and reports over small files made for the purpose, and a run over the
// shared corpus.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "check/check_command.h"
#include "check_fixtures.h"
#include "cli_output.h"
#include "cli_process_run.h"

namespace {

namespace fs = std::filesystem;
using check_fixtures::put_formula;
using check_fixtures::put_value;
using core::Value;

using cli_test::CliRun;
using cli_test::run_cli;
using cli_test::kUsage;


// Each row pairs a full command line with the message it must give. A usage error ends with status
// 2, which keeps it apart from status 1 for a run that found differences or a file it couldn't
// open.
TEST(CheckCommand, UsageErrors) {
  // The rows separate near neighbours. `--max-report=` has a value, the empty one, and is rejected
  // for its content, while a bare `--max-report` has none at all. A bad second `--tolerance` fails
  // the run although the first was valid, and `--json=1` is reported by the option's name alone.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"check"}, "missing <file-or-dir>"},
      {{"check", "--json"}, "missing <file-or-dir>"},
      {{"check", "a.xlsx", "--tolerance", "-0.5"}, "--tolerance needs a number \u2265 0, not `-0.5`"},
      {{"check", "a.xlsx", "--tolerance", "inf"}, "--tolerance needs a number \u2265 0, not `inf`"},
      {{"check", "a.xlsx", "--tolerance=abc"}, "--tolerance needs a number \u2265 0, not `abc`"},
      {{"check", "a.xlsx", "--tolerance", "1", "--tolerance", "nan"},
       "--tolerance needs a number \u2265 0, not `nan`"},
      {{"check", "a.xlsx", "--max-report", "-1"}, "--max-report needs a whole number, not `-1`"},
      {{"check", "a.xlsx", "--max-report", "1.5"}, "--max-report needs a whole number, not `1.5`"},
      {{"check", "a.xlsx", "--max-report="}, "--max-report needs a whole number, not ``"},
      {{"check", "a.xlsx", "--max-report"}, "--max-report needs a value"},
      {{"check", "a.xlsx", "--verbose"}, "unknown option --verbose"},
      {{"check", "a.xlsx", "--json=1"}, "unknown option --json"},
  };
  // The whole of stderr is compared, so the prefix, the message and the usage text must come in
  // that order, each ended by one newline. Stdout must stay empty.
  for (const auto& [args, message] : cases) {
    const CliRun run = run_cli(args);
    EXPECT_EQ(run.status, 2) << message;
    EXPECT_EQ(run.out, "") << message;
    EXPECT_EQ(run.err, "tessary-cli: " + message + "\n" + kUsage + "\n");
  }
}

// Calls the two option parsers directly, which covers many spellings without starting a process
// for each.
TEST(CheckCommand, OptionValues) {
  // `-0` is accepted because it compares equal to 0, so it passes a rule of "not below zero".
  const std::pair<const char*, double> tolerances[] = {{"0", 0},       {"-0", 0},   {"+1e-3", 1e-3},
                                                       {"1E-6", 1e-6}, {".5", 0.5}, {"7", 7}};
  for (const auto& [text, value] : tolerances) {
    // The assertion has to stop the test here, as the next line dereferences the result and an
    // empty one has nothing to read.
    ASSERT_TRUE(cli::parse_check_tolerance(text)) << text;
    EXPECT_EQ(*cli::parse_check_tolerance(text), value) << text;
  }
  // Rejected are blanks on either side, doubled signs, hexadecimal, anything infinite or not a
  // number, and `1e999`, which is beyond the range of a double.
  for (const char* text :
       {"", "+", "+-1", "--1", " 1", "1 ", "0x10", "1e999", "-inf", "infinity", "NaN", "-1e-9"}) {
    EXPECT_FALSE(cli::parse_check_tolerance(text)) << text;
  }
  EXPECT_EQ(cli::parse_check_max_report("+7"), 7u);
  EXPECT_EQ(cli::parse_check_max_report("0"), 0u);
  // This is 2^64 - 1, the largest value that fits. The list below holds the number one higher,
  // which must be refused and not wrap round to 0.
  EXPECT_EQ(cli::parse_check_max_report("18446744073709551615"), UINT64_MAX);
  for (const char* text : {"", "+", "-1", "1.5", "18446744073709551616", " 7", "7 ", "++7", "1e3"}) {
    EXPECT_FALSE(cli::parse_check_max_report(text)) << text;
  }
}

// A wrong cached value must be traced to the cell where it starts. X1 is 3, so A1 works out as 4
// against a cached 10. B1 then gives 8 against a cached 20, and since its precedent A1 already
// mismatches, it is reported as downstream.
TEST(CheckCommand, EditedCachedValueFailsTheRun) {
  const fs::path folder = check_fixtures::fresh_folder("check_edited");
  model::Workbook wb = check_fixtures::workbook_with_sheets({"Sheet1"});
  put_value(wb, 0, "X1", Value::number(3));
  put_formula(wb, 0, "A1", "X1+1", Value::number(10));  // edited by hand: really 4
  put_formula(wb, 0, "B1", "A1*2", Value::number(20));  // consistent with the edit
  put_formula(wb, 0, "C1", "NOW()", Value::number(1));
  check_fixtures::write_file(folder / "edited.xlsx", check_fixtures::xlsx_bytes(wb));

  // The option is given twice on purpose; the JSON run below shows that the last value is the one
  // used.
  const CliRun run =
      run_cli({"check", (folder / "edited.xlsx").string(), "--tolerance", "1e-3", "--tolerance", "0"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  // The three lines are searched for as one string, so they must also be adjacent and in this
  // order. C1 is volatile and counts among the 3 formulas but not among the 2 checked.
  EXPECT_NE(run.out.find("  formulas 3: 2 checked, 0 matched, 2 mismatched, 0 no oracle, 1 volatile\n"
                         "  mismatch Sheet1!A1  =X1+1  expected 10  got 4  [(no function)]\n"
                         "    (downstream) Sheet1!B1  =A1*2  expected 20  got 8  [(no function)]\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(
      run.out.find("\nmismatch signatures (expected \u2192 Varnell):\n         2  number \u2192 number\n"),
      std::string::npos);
  EXPECT_NE(run.out.find("\nfiles: 1 (1 opened, 0 failed to open)\n"), std::string::npos);

  // `--max-report +1` shortens the list of mismatches but must leave the counts alone: one entry
  // is listed below while the totals still say 2.
  const CliRun json = run_cli({"check", (folder / "edited.xlsx").string(), "--json", "--tolerance", "1e-3",
                               "--tolerance", "1e-6", "--max-report", "+1"});
  EXPECT_EQ(json.status, 1);
  const nlohmann::json report = nlohmann::json::parse(json.out);
  EXPECT_EQ(json.out.back(), '\n');
  EXPECT_EQ(report["tolerance"], 1e-6);
  const nlohmann::json& calc = report["files"][0]["calc"];
  // Every formula cell falls in exactly one of three groups, here 1 volatile + 0 without oracle +
  // 2 checked = 3. The checked ones split again into matched and mismatched.
  EXPECT_EQ(calc["formulaCells"],
            calc["volatile"].get<int>() + calc["noOracle"].get<int>() + calc["checked"].get<int>());
  EXPECT_EQ(calc["checked"], calc["matched"].get<int>() + calc["mismatched"].get<int>());
  // The size is asserted before the first entry is read, because indexing past the end of a const
  // JSON array is undefined.
  ASSERT_EQ(calc["mismatches"].size(), 1u);
  EXPECT_EQ(calc["mismatches"][0]["cell"], "Sheet1!A1");
  EXPECT_EQ(calc["mismatches"][0]["primary"], true);
  EXPECT_EQ(report["totals"]["mismatched"], 2);
}

// Cells that can't be judged must not fail the run. B1 should be 4 but is stored as 5; with
// `fullCalcOnLoad` set, the stored value isn't taken as a result, so the cell counts as "no
// oracle" and not as a mismatch.
TEST(CheckCommand, StaleCacheAndVolatileCellsDoNotFailTheRun) {
  const fs::path folder = check_fixtures::fresh_folder("check_stale");
  check_fixtures::write_file(folder / "stale.xlsx",
                             check_fixtures::hand_written_package(
                                 "<row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><f>A1*2</f><v>5</v></c><c "
                                 "r=\"C1\"><f>TODAY()</f><v>1</v></c></row>",
                                 "<calcPr calcId=\"191029\" fullCalcOnLoad=\"1\"/>"));
  const CliRun run = run_cli({"check", (folder / "stale.xlsx").string()});
  EXPECT_EQ(run.status, 0);
  // Position 0 means that the report starts with this block, with nothing printed before it.
  EXPECT_EQ(
      run.out.find(
          "== " + (folder / "stale.xlsx").string() +
          "\n"
          "  formulas 2: 0 checked, 0 matched, 0 mismatched, 1 no oracle, 1 volatile\n"
          "  (the producer asked for a full recalculation on load: its cached values aren't results)\n"),
      0u)
      << run.out;
  EXPECT_NE(run.out.find("formula cells: 2 (0 checked: 0 matched, 0 mismatched; 1 no oracle; 1 volatile)\n"),
            std::string::npos);
}

// A named file that can't be opened gives status 1, while a folder with nothing in it is a
// successful run over zero files.
TEST(CheckCommand, MissingFileAndEmptyFolder) {
  const fs::path folder = check_fixtures::fresh_folder("check_missing");
  const std::string gone = (folder / "gone.xlsx").string();
  const CliRun missing = run_cli({"check", gone});
  EXPECT_EQ(missing.status, 1);
  // The match ends after the path and colon, which leaves the wording of the system's own error
  // text open.
  EXPECT_EQ(missing.out.find("== " + gone + "\n  can't open: " + gone + ": "), 0u) << missing.out;
  EXPECT_NE(missing.out.find("\nfiles: 1 (0 opened, 1 failed to open)\n"), std::string::npos);

  fs::create_directories(folder / "empty");
  const CliRun empty = run_cli({"check", (folder / "empty").string()});
  EXPECT_EQ(empty.status, 0);
  // The full output is fixed here: the table header and the totals are printed even when there are
  // no rows between them.
  EXPECT_EQ(empty.out,
            "\n"
            "file  formulas   checked   matched  mismatch  no-oracle  volatile  round trip\n"
            "\n"
            "files: 0 (0 opened, 0 failed to open)\n"
            "formula cells: 0 (0 checked: 0 matched, 0 mismatched; 0 no oracle; 0 volatile)\n"
            "round trip: 0 of 0 files differ\n");
}

// Converts a workbook first and then checks the result, so the checked file is one that the
// program's own writer made.
TEST(CheckCommand, OwnConvertedFileRoundTripsEqual) {
  const fs::path folder = check_fixtures::fresh_folder("check_own");
  model::Workbook wb = check_fixtures::workbook_with_sheets({"Data", "Sums"});
  put_value(wb, 0, "A1", Value::number(1.5));
  put_value(wb, 0, "A2", Value::text("label"));
  put_value(wb, 0, "A3", Value::boolean(true));
  // SUM over a range skips text and booleans, so only 1.5 counts and the result is 1.5 * 2 = 3,
  // equal to the cached value.
  put_formula(wb, 1, "B2", "SUM(Data!A1:A3)*2", Value::number(3));
  put_formula(wb, 1, "B3", "IF(Data!A3,Data!A2,\"no\")", Value::text("label"));
  // With no sheet index given, the name belongs to the whole workbook. It gives the names
  // comparison something to compare.
  wb.names.mut().push_back({"Rate", std::nullopt, "Data!$A$1", "", false});
  check_fixtures::write_file(folder / "src.xlsx", check_fixtures::xlsx_bytes(wb));

  const std::string own = (folder / "own.xlsx").string();
  const CliRun convert = run_cli({"convert", (folder / "src.xlsx").string(), own});
  // Without a converted file the check below would fail for a different reason, so the test stops
  // here and shows the converter's message.
  ASSERT_EQ(convert.status, 0) << convert.err;
  const CliRun run = run_cli({"check", own});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("  formulas 2: 2 checked, 2 matched, 0 mismatched, 0 no oracle, 0 volatile\n"
                         "  round trip: all equal\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\nround trip: 0 of 1 files differ\n"), std::string::npos);
}

// Every workbook of the shared corpus: nothing crashes, the counts add up,
// and a second run prints the same report.
TEST(CheckCommand, CorpusRunIsStable) {
  const fs::path corpus(VARNELL_CORPUS_DIR);
  // A checkout without the corpus reports the test as skipped, not as failed.
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  const CliRun first = run_cli({"check", corpus.string(), "--json"});
  // The corpus may hold real mismatches, so both 0 and 1 are fine. Any other status means the run
  // didn't get as far as a normal report.
  ASSERT_TRUE(first.status == 0 || first.status == 1) << first.err;
  const CliRun second = run_cli({"check", corpus.string(), "--json"});
  EXPECT_EQ(second.status, first.status);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both full reports.
  EXPECT_TRUE(first.out == second.out);
  const nlohmann::json report = nlohmann::json::parse(first.out);
  EXPECT_EQ(report["schema"], "tessary-check/1");
  // An empty list would let the loop below pass without checking anything.
  EXPECT_GT(report["files"].size(), 0u);
  for (const nlohmann::json& file : report["files"]) {
    const nlohmann::json& calc = file["calc"];
    // The sum also holds for a file that failed to open, since its counters are all 0.
    EXPECT_EQ(
        calc["formulaCells"].get<uint64_t>(),
        calc["volatile"].get<uint64_t>() + calc["noOracle"].get<uint64_t>() + calc["checked"].get<uint64_t>())
        << file["path"];
    EXPECT_EQ(calc["checked"].get<uint64_t>(),
              calc["matched"].get<uint64_t>() + calc["mismatched"].get<uint64_t>());
  }
}

}  // namespace

// Runs the built tessary-cli as a process and checks its standard output,
// standard error and exit status.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_output.h"
#include "cli_process_run.h"

namespace {

using cli_test::CliRun;
using cli_test::kUsage;
using cli_test::run_cli;

// Exact comparisons make the wording, the trailing line feed and the choice of stream part of what
// is tested. Two kinds of failure differ: an unknown subcommand or a missing argument is followed
// by the usage, while a bad option or a surplus argument gets one line.
TEST(CliProcess, EntryWordsAndErrors) {
  // With no arguments the usage is an error report, on standard error with status 1; `help` below
  // prints the same text on standard output with status 0.
  CliRun none = run_cli({});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "tessary-cli: " + kUsage + "\n");

  // The extra word shows that arguments after a version word, like the one after `help`, do not
  // turn it into a usage error.
  for (const char* word : {"-V", "--version", "version"}) {
    CliRun version = run_cli({word, "ignored"});
    EXPECT_EQ(version.status, 0) << word;
    EXPECT_EQ(version.out, "Varnell-cli 1.6.19\n") << word;
  }
  CliRun help = run_cli({"help", "more"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, kUsage + "\n");
  // Every form the usage shows can be typed as it is: it names the program
  // by the file a shell finds, whatever the program calls itself in messages.
  const std::string program = std::filesystem::path(TESSARY_CLI_PATH).filename().string();
  std::istringstream lines(help.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "usage:");
  while (std::getline(lines, line)) {
    // A form is indented by two spaces and its continued description by more. A blank line gives
    // npos, which is also greater than 2, so it is skipped too; a line with no indent is not
    // skipped and fails the check below.
    const size_t first = line.find_first_not_of(' ');
    if (first > 2) continue;  // a form's description, continued
    EXPECT_TRUE(line.starts_with("  " + program + " ")) << line;
  }

  // A report names the program as the usage does, by the name typed to run it.
  EXPECT_TRUE(none.err.starts_with(program + ": usage:")) << none.err;

  // Subcommand names are matched by letter case: `info` is a subcommand, `Info` is not.
  CliRun capital = run_cli({"Info"});
  EXPECT_EQ(capital.status, 1);
  EXPECT_EQ(capital.err, "tessary-cli: unknown subcommand `Info`\n" + kUsage + "\n");

  // `--json` is a bare flag, so a value joined to it is refused. The report names the option only
  // up to the equals sign.
  CliRun flag_value = run_cli({"commands", "--json=1"});
  EXPECT_EQ(flag_value.status, 1);
  EXPECT_EQ(flag_value.err, "tessary-cli: unknown option --json\n");

  // The option is the last argument, so nothing is left for it to take as its value.
  CliRun no_value = run_cli({"eval", "1", "--cell"});
  EXPECT_EQ(no_value.err, "tessary-cli: --cell needs a value\n");

  CliRun missing = run_cli({"eval"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "tessary-cli: missing <formula>\n" + kUsage + "\n");

  CliRun surplus = run_cli({"eval", "1", "2"});
  EXPECT_EQ(surplus.err, "tessary-cli: unexpected argument `2`\n");

  // The tail follows the redirection of standard error and gives the server an input that ends at
  // once, so it exits with status 0. Without it the server would inherit the test's own standard
  // input and could wait there for requests.
  CliRun mcp = run_cli({"mcp"}, " </dev/null");
  EXPECT_EQ(mcp.status, 0);
  EXPECT_EQ(mcp.err, "tessary-cli: MCP server on stdio (headless (in-process engine, no window))\n");
}

// Runs each formula in its own process and compares the whole output. An error value such as
// #DIV/0! counts as a result, so the status is 0 for it as well.
TEST(CliProcess, EvalPrintsValues) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // The less obvious rows: `-1+2` begins with a dash yet must be read as a formula, not an option;
  // an array prints tabs between columns and line feeds between rows; 3 prints as `3` in text but
  // `3.0` in JSON; and ROW() takes its row from `--cell`, so C7 gives 7.
  const Case cases[] = {
      {{"eval", "1+2"}, "3\n"},
      {{"eval", "=1/0"}, "#DIV/0!\n"},
      {{"eval", "0.1+0.2"}, "0.30000000000000004\n"},
      {{"eval", "10^15"}, "1000000000000000\n"},
      {{"eval", "-1+2"}, "1\n"},
      {{"eval", "{1,2;3,4}"}, "1\t2\n3\t4\n"},
      {{"eval", "\"a\"&\"b\""}, "ab\n"},
      {{"eval", "1+2", "--json"}, "3.0\n"},
      {{"eval", "1/0", "--json"}, "{\"error\":\"#DIV/0!\"}\n"},
      {{"eval", "ROW()", "--cell", "C7"}, "7\n"},
  };
  for (const Case& c : cases) {
    // The second argument is the formula and labels a failure, so each case needs at least two
    // arguments.
    CliRun run = run_cli(c.args);
    EXPECT_EQ(run.status, 0) << c.args[1] << " " << run.err;
    EXPECT_EQ(run.out, c.out) << c.args[1];
  }
}

// What `date` prints with `format` in the time zone `tz`.
std::string date_in(const std::string& tz, const std::string& format) {
  // The zone is set for the `date` command alone, so the result does not depend on this process's
  // TZ. The format stands between single quotes in the shell command and so must not contain one.
  // If the pipe cannot be opened the result is empty.
  std::string text;
  if (FILE* pipe = popen(("TZ=" + tz + " date '+" + format + "'").c_str(), "r")) {
    char buf[64];
    while (fgets(buf, sizeof buf, pipe)) text += buf;
    pclose(pipe);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// TODAY() and NOW() read the machine's local clock, TZ respected, in zones
// fourteen hours east and twelve hours west of Greenwich, where the local
// day differs from the UTC day for most of the day.
TEST(CliProcess, TodayAndNowAreLocal) {
  const char* saved = std::getenv("TZ");
  // The text is copied before setenv, which may invalidate the pointer getenv returned. After
  // this, `saved` serves only to tell whether TZ was set at all.
  const std::string before = saved ? saved : "";
  for (const std::string tz : {"Pacific/Kiritimati", "Etc/GMT+12"}) {
    SCOPED_TRACE(tz);
    // This changes the environment of the test process, which the shell started by run_cli, and
    // the program under it, inherit.
    ASSERT_EQ(setenv("TZ", tz.c_str(), 1), 0);
    // The clock is read before the program runs, and the checks below read it again if the first
    // comparison fails. So a day or hour that turns in between is accepted: with 23 read here and
    // midnight passing before NOW() is evaluated, the second reading matches. The dash in `%-m`
    // drops the leading zero, as `m/d/yyyy` does.
    const std::string day = date_in(tz, "%-m/%-d/%Y"), hour = date_in(tz, "%-H");
    CliRun today = run_cli({"eval", "TEXT(TODAY(),\"m/d/yyyy\")"});
    CliRun now = run_cli({"eval", "TEXT(NOW(),\"m/d/yyyy h\")"});
    EXPECT_EQ(today.status, 0) << today.err;
    EXPECT_TRUE(today.out == day + "\n" || today.out == date_in(tz, "%-m/%-d/%Y") + "\n") << today.out;
    EXPECT_TRUE(now.out == day + " " + hour + "\n" || now.out == date_in(tz, "%-m/%-d/%Y %-H") + "\n")
        << now.out;
  }
  // An unset TZ and an empty one mean different things, so a variable that was not set is removed,
  // not set to an empty string.
  if (saved)
    setenv("TZ", before.c_str(), 1);
  else
    unsetenv("TZ");
}

// A formula that does not parse fails with the parser's message; one whose
// value is #NAME? is a value like any other.
TEST(CliProcess, EvalReportsSyntaxErrors) {
  struct Case {
    std::string formula;
    std::string err;
  };
  const Case cases[] = {
      {"SUM(1,", "tessary-cli: unexpected end of formula\n"},
      {"=1+", "tessary-cli: unexpected end of formula\n"},
      {"(1", "tessary-cli: expected `)`, found end of formula\n"},
  };
  for (const Case& c : cases) {
    // Each formula runs with and without `--json` and must fail alike: a syntax error stays plain
    // text on standard error, unlike the value of `1/0`, which becomes a JSON object on standard
    // output.
    for (const char* json : {"", "--json"}) {
      std::vector<std::string> args = {"eval", c.formula};
      // The empty entry stands for no option, so nothing is added for it.
      if (*json) args.push_back(json);
      CliRun run = run_cli(args);
      EXPECT_EQ(run.status, 1) << c.formula << " " << json;
      EXPECT_EQ(run.out, "") << c.formula << " " << json;
      EXPECT_EQ(run.err, c.err) << c.formula << " " << json;
    }
  }
  CliRun unknown = run_cli({"eval", "NO_SUCH_NAME"});
  EXPECT_EQ(unknown.status, 0) << unknown.err;
  EXPECT_EQ(unknown.out, "#NAME?\n");
}

// The list goes to standard output and the closing count to standard error, so a pipe receives
// only the commands.
TEST(CliProcess, CommandsListAndSearch) {
  CliRun all = run_cli({"commands"});
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_NE(all.out.find("edit.undo"), std::string::npos);
  EXPECT_TRUE(all.err.ends_with(" commands\n")) << all.err;

  // The text to search for can follow `--search` or stand alone, and letter case does not matter.
  // The check for non-empty output matters because two empty lists would also be equal.
  CliRun lower = run_cli({"commands", "--search", "undo"});
  CliRun upper = run_cli({"commands", "UNDO"});
  EXPECT_EQ(lower.out, upper.out);
  EXPECT_FALSE(lower.out.empty());

  CliRun nothing = run_cli({"commands", "--search", "zzzz-no-such-command"});
  EXPECT_EQ(nothing.out, "");
  EXPECT_EQ(nothing.err, "0 commands\n");

  // With `--json` the count is left out, so standard error is empty. JSON keeps the label as it
  // is, with its ellipsis, which the text listing does not show.
  CliRun json = run_cli({"commands", "--json", "--search", "file.open"});
  EXPECT_EQ(json.err, "");
  EXPECT_NE(json.out.find("\"label\": \"Open\u2026\""), std::string::npos) << json.out;
  CliRun text = run_cli({"commands", "--search", "file.open"});
  EXPECT_EQ(text.out.find("Open\u2026"), std::string::npos) << text.out;
}

// Each listed command says whether it can run now, and why not when it
// cannot; the console's engine holds no workbook.
TEST(CliProcess, CommandsJsonTellsWhetherEachIsEnabled) {
  CliRun run = run_cli({"commands", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json list = nlohmann::json::parse(run.out);
  ASSERT_TRUE(list.is_array());
  ASSERT_FALSE(list.empty());
  // Counted so that the test fails if no command is disabled; otherwise the checks on reasons
  // could pass without having looked at one.
  size_t disabled = 0;
  for (const nlohmann::json& entry : list) {
    ASSERT_TRUE(entry.contains("enabled") && entry["enabled"].is_boolean()) << entry.dump();
    const bool enabled = entry["enabled"].get<bool>();
    // Holds in both directions: a disabled command must carry a reason and an enabled one must
    // not.
    EXPECT_EQ(entry.contains("disabled_reason"), !enabled) << entry.dump();
    if (!enabled) {
      ++disabled;
      EXPECT_TRUE(entry["disabled_reason"].is_string()) << entry.dump();
    }
  }
  EXPECT_GT(disabled, 0u);
  // An id that is not listed gives a null value, and indexing that by key gives null again, so the
  // comparisons below fail as ordinary test failures instead of throwing.
  auto find = [&](std::string_view id) {
    auto it = std::find_if(list.begin(), list.end(), [&](const nlohmann::json& e) { return e["id"] == id; });
    return it == list.end() ? nlohmann::json() : *it;
  };
  EXPECT_EQ(find("edit.undo")["disabled_reason"], "no workbook open");
  EXPECT_EQ(find("file.open")["enabled"], true);
}

// Both a bare word and `--search` are given. SUMIF is listed although the bare word matches
// nothing, so the option wins over the word. The category is typed in lower case and still selects
// MathTrig.
TEST(CliProcess, FunctionsListFiltersByOption) {
  CliRun run = run_cli({"functions", "nothing-matches", "--search", "sum", "--category", "mathtrig"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("SUMIF("), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("    MathTrig: "), std::string::npos);
  EXPECT_TRUE(run.err.ends_with(" functions\n"));
}

// The format follows from the extension of the output name alone. All results go to one directory,
// named after the process id so that tests running in parallel do not share it.
TEST(CliProcess, ConvertWritesByExtension) {
  const std::string source = std::string(VARNELL_CORPUS_DIR) + "/calamine/any_sheets.xlsx";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "corpus not present";
  const std::string dir = ::testing::TempDir() + "cli_convert_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);

  CliRun csv = run_cli({"convert", source, dir + "/out.csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, "");
  // The size is taken from the file on disk, so the message must report what was really written.
  const auto size = std::filesystem::file_size(dir + "/out.csv");
  EXPECT_EQ(csv.err, "wrote " + dir + "/out.csv (" + std::to_string(size) + " bytes)\n");
  // Opened in binary, and getline removes only the line feed, so the carriage return left in the
  // first line shows that CSV rows end with both characters.
  std::ifstream in(dir + "/out.csv", std::ios::binary);
  std::string first_line;
  std::getline(in, first_line);
  EXPECT_EQ(first_line, "1,2\r");

  CliRun xlsx = run_cli({"convert", source, dir + "/copy.xlsx"});
  ASSERT_EQ(xlsx.status, 0) << xlsx.err;
  // Reads the copy back through the program itself, which shows that the values survived being
  // written; `cat` sets columns apart with two spaces.
  CliRun shown = run_cli({"cat", dir + "/copy.xlsx", "--range", "A1:B3"});
  EXPECT_EQ(shown.out, "1  2\n3  4\n5  6\n") << shown.err;

  // The output name is checked before the input is read.
  CliRun unknown = run_cli({"convert", dir + "/missing.xlsx", dir + "/out.odt"});
  // The input does not exist either, so an error about `missing.xlsx` here would mean that the
  // checks had changed order.
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err,
            "tessary-cli: " + dir +
                "/out.odt: unknown output format (use .xlsx, .csv, .tsv, .json, .html or .pdf)\n");

  CliRun pdf = run_cli({"convert", source, dir + "/out.pdf"});
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  const auto pdf_size = std::filesystem::file_size(dir + "/out.pdf");
  EXPECT_EQ(pdf.err, "wrote " + dir + "/out.pdf (1 page, " + std::to_string(pdf_size) + " bytes)\n");
  std::ifstream pdf_in(dir + "/out.pdf", std::ios::binary);
  std::string pdf_head(8, '\0');
  pdf_in.read(pdf_head.data(), 8);
  EXPECT_EQ(pdf_head, "%PDF-1.7");

  // The folder does not exist, so the write must fail. The scan that follows finds temporary files
  // left in the directory by this conversion or by the earlier ones.
  CliRun failed = run_cli({"convert", source, dir + "/no-folder/out.csv"});
  EXPECT_EQ(failed.status, 1);
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_FALSE(entry.path().string().ends_with(".qvtmp")) << entry.path();
  std::filesystem::remove_all(dir);
}

TEST(CliProcess, RunStepsScriptsOutAndPrint) {
  const std::string dir = ::testing::TempDir() + "cli_run_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string script = dir + "/steps.jsonl";
  // One script covers the forms a line may take: both comment marks, a blank line, CRLF and LF
  // endings, `name=params`, a JSON object, and a last line with no line feed. The unnamed stream
  // is destroyed at the end of the statement, so the file is complete before the program reads it.
  std::ofstream(script, std::ios::binary) << "# rename the first sheet\r\n\r\n"
                                          << "sheet.rename={\"name\":\"Data\"}\r\n"
                                          << "// then add one\n{\"command\":\"home.insertSheet\"}";
  CliRun run = run_cli({"run", "--cmd", "sheet.activate={\"sheet\":0}", "--script", script, "--out",
                        dir + "/book.xlsx", "--quiet"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // `--quiet` silences the echoed results but not the line telling what was written.
  EXPECT_TRUE(run.err.starts_with("wrote " + dir + "/book.xlsx (")) << run.err;
  CliRun info = run_cli({"info", dir + "/book.xlsx"});
  EXPECT_NE(info.out.find("Data: used"), std::string::npos) << info.out;

  // A null result is not echoed; others are, one compact line each.
  CliRun echoed = run_cli({"run", "--cmd", "sheet.rename={\"name\":\"Data\"}", "--cmd", "home.insertSheet"});
  // The rename succeeds without a line of its own. Sheet indexes count from 0, so 1 is the second
  // sheet, and it can be called Sheet1 because the rename freed that name.
  EXPECT_EQ(echoed.out, "{\"command\":\"home.insertSheet\",\"result\":{\"index\":1,\"name\":\"Sheet1\"}}\n");

  CliRun failing =
      run_cli({"run", "--cmd", "sheet.activate={\"sheet\":0}", "--cmd", "sheet.activate={\"sheet\":9}"});
  EXPECT_EQ(failing.status, 1);
  // Steps count from 1, and the report tells where the step came from and which command it ran.
  // Sheet 0 exists, so the first step passes and the second, asking for sheet 9, is the one named.
  EXPECT_TRUE(failing.err.starts_with("tessary-cli: step 2 (--cmd, sheet.activate): ")) << failing.err;

  std::ofstream(dir + "/bad.jsonl") << "sheet.next\nsheet.next\n{broken\n";
  CliRun bad = run_cli({"run", "--script", dir + "/bad.jsonl"});
  EXPECT_TRUE(bad.err.starts_with("tessary-cli: " + dir + "/bad.jsonl:3: bad JSON: ")) << bad.err;

  // Nothing here creates `a.xlsx`, yet the report is about the two options, not about a file that
  // cannot be opened.
  CliRun both = run_cli({"run", "--in", "a.xlsx", "--sample", "sales"});
  EXPECT_EQ(both.err, "tessary-cli: give --in or --sample, not both\n");

  // What the saved file leaves out is told before the size, as by `convert`.
  CliRun lossy =
      run_cli({"run", "--cmd", "cell.set={\"cell\":\"A1\",\"input\":\"a\"}", "--cmd",
               "insert.table={\"range\":\"A1:B2\"}", "--cmd", "table.totalRow={\"on\":true}", "--cmd",
               "table.resize={\"range\":\"A1:B1\"}", "--out", dir + "/lossy.xlsx", "--quiet"});
  // Shrinking the table to A1:B1 leaves one row for both the header and the totals row. Leaving
  // the table out is a warning, not a failure, so the status stays 0, and `--quiet` does not hide
  // it.
  ASSERT_EQ(lossy.status, 0) << lossy.err;
  EXPECT_TRUE(
      lossy.err.starts_with("Warning: sheet \"Sheet1\": table \"Table1\" was not saved: its one row "
                            "cannot also hold its totals row\nwrote " +
                            dir + "/lossy.xlsx ("))
      << lossy.err;
  std::filesystem::remove_all(dir);
}

// The refusal to replace a file changed since it was opened (here by the
// workbook's other window, saved during the run) can be overridden from the
// console as the message advises.
TEST(CliProcess, RunOutOverwritesAChangedInputOnlyWhenAsked) {
  const std::string dir = ::testing::TempDir() + "cli_overwrite_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string book = dir + "/book.xlsx";
  ASSERT_EQ(run_cli({"run", "--cmd", "cell.set={\"cell\":\"A1\",\"input\":\"1\"}", "--out", book}).status, 0);
  // The order matters: the second window saves 2 to the file, then the first window is made active
  // and set to 3. At `--out` the file is therefore no longer the one that was opened.
  const std::vector<std::string> steps = {"run",
                                          "--in",
                                          book,
                                          "--cmd",
                                          "view.newWindow",
                                          "--cmd",
                                          "cell.set={\"cell\":\"A1\",\"input\":\"2\"}",
                                          "--cmd",
                                          "file.save",
                                          "--cmd",
                                          "window.activate={\"index\":0}",
                                          "--cmd",
                                          "cell.set={\"cell\":\"A1\",\"input\":\"3\"}",
                                          "--out",
                                          book,
                                          "--quiet"};
  CliRun refused = run_cli(steps);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("book.xlsx has been changed by another program since you opened it"),
            std::string::npos)
      << refused.err;
  // The refused run must leave the 2 saved by its own `file.save`, neither the original 1 nor the
  // 3. Comparing with the output of `=2` keeps the check independent of how numbers are printed.
  EXPECT_EQ(run_cli({"eval", "=A1", "--in", book}).out, run_cli({"eval", "=2"}).out);
  std::vector<std::string> overwriting = steps;
  // The whole sequence runs again, so the file changes during this run too; only the added option
  // lets the 3 replace it.
  overwriting.push_back("--overwrite");
  CliRun replaced = run_cli(overwriting);
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(run_cli({"eval", "=A1", "--in", book}).out, run_cli({"eval", "=3"}).out);
  std::filesystem::remove_all(dir);
}

// Steps that cannot be done as asked stop the run with what was wrong; a
// preset's name is read in any letter case.
TEST(CliProcess, RunRefusesValuesPastTheEdgeAndUnreadableNumberFormats) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_part;  // in standard output
    std::string err_part;  // in standard error
  };
  // In the first case a 3 by 3 block starts at XFC1048575, one column and one row before the last
  // cell. Four values fit; two fall in column XFE beside them and three in row 1048577 below,
  // which makes the 5 values and two ranges of the message.
  const Case cases[] = {
      {{"run", "--cmd", R"(range.setValues={"range":"XFC1048575","values":[[1,2,3],[4,5,6],[7,8,9]]})"},
       1,
       "",
       "5 values lie past the sheet's last cell XFD1048576, at XFE1048575:XFE1048576 and "
       "XFC1048577:XFE1048577; nothing was written"},
      {{"run", "--cmd", R"(home.numberFormat={"range":"A1","format":"curency"})"},
       1,
       "",
       "number format `curency` is neither a format name"},
      {{"run", "--cmd", R"(home.numberFormat={"range":"A1","format":"currency"})", "--cmd",
        R"(cell.get={"cell":"A1"})"},
       0,
       R"("num_fmt":"\"$\"#,##0.00")",
       ""},
      {{"run", "--cmd", R"(cell.set={"cell":"A1","input":"5","format":"CURRENCY"})", "--cmd",
        R"(cell.get={"cell":"A1"})"},
       0,
       R"("num_fmt":"\"$\"#,##0.00")",
       ""},
      {{"run", "--cmd", R"(range.fill={"range":"A1:B2","input":"5","format":"0.0 kg"})"},
       1,
       "",
       "invalid parameters for `range.fill`: `format`: number format `0.0 kg` is neither a format name"},
  };
  for (const Case& c : cases) {
    CliRun run = run_cli(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[2] << run.err;
    // An empty part is found at position 0 in any text, so a case with an empty entry asks nothing
    // of that stream.
    EXPECT_NE(run.out.find(c.out_part), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.err_part), std::string::npos) << run.err;
  }
}

TEST(CliProcess, ClosedOutputEndsQuietly) {
  // Far more than a pipe holds, so the writer is still writing when the
  // reader goes away.
  CliRun run = run_cli({"eval", "SEQUENCE(300000)"}, " | head -1");
  // run_cli sets `pipefail`, so this status covers the program and not just `head`. Death by
  // SIGPIPE would show as 141, which is 128 + 13.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "1\n");
}

// A printed table line never ends in white space, a carriage return or a
// vertical tab held by the last cell included.
TEST(CliProcess, PrintedLinesEndWithoutWhiteSpace) {
  CliRun run = run_cli({"run", "--quiet", "--cmd", R"(cell.set={"cell":"A1","value":"abc\r"})", "--cmd",
                        R"(cell.set={"cell":"B1","value":"x \u000b\f"})", "--cmd",
                        R"(cell.set={"cell":"A2","value":"ok\r"})", "--print", "used"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The carriage return in A1 stays because B1 follows it on the same line. The space, vertical
  // tab and form feed after `x` go, as does the carriage return after `ok`, where B2 is empty.
  EXPECT_EQ(run.out, "abc\r  x\nok\n");
}

// A double reaches about 1.8e308, so neither number can be held. Each must be reported as bad
// JSON, not turned into infinity or null.
TEST(CliProcess, NumberBeyondDoubleRangeInScriptIsAnError) {
  const std::string dir = ::testing::TempDir() + "cli_huge_number_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/s.jsonl") << "{\"command\":\"sheet.read\",\"params\":{\"x\":-1e400}}\n";
  CliRun run = run_cli({"run", "--sample", "sales", "--script", dir + "/s.jsonl"});
  EXPECT_EQ(run.status, 1);
  // The `:1:` is the line of the script, while the line and column after it count within that
  // line's JSON. Column 44 is the last character of `-1e400`, which fills columns 39 to 44.
  EXPECT_EQ(run.err,
            "tessary-cli: " + dir +
                "/s.jsonl:1: bad JSON: parse error at line 1, column 44: number overflow parsing '-1e400'\n");

  // A `--cmd` has no file or line to point to, so the report names the command instead.
  CliRun cmd = run_cli({"run", "--cmd", "cell.set={\"cell\":\"A1\",\"input\":8E946}"});
  EXPECT_EQ(cmd.status, 1);
  EXPECT_TRUE(cmd.err.starts_with("tessary-cli: cell.set: bad JSON params: parse error at line 1, column "))
      << cmd.err;
  std::filesystem::remove_all(dir);
}

// A file name holding control characters is printed escaped, so that a
// line feed in it cannot split the console's "wrote" line, the heading of
// `info` or an error report, and an escape sequence cannot reach the terminal.
TEST(CliProcess, FileNamesArePrintedWithTheirControlCharactersEscaped) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "cli_control_names";
  // The directory name has no process id, so whatever an earlier, interrupted run left behind is
  // cleared first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string name = "new\nline\x1b[31m.xlsx";
  // The doubled backslashes make this the visible form: a backslash and `n` in place of the line
  // feed, and `\x1b` spelled out as four characters.
  const std::string shown = "new\\nline\\x1b[31m.xlsx";
  const std::string path = (dir / name).string();
  const std::string shown_path = (dir / shown).string();

  const CliRun wrote =
      run_cli({"run", "--cmd", "cell.set={\"cell\":\"A1\",\"input\":\"1\"}", "--out", path, "--quiet"});
  ASSERT_EQ(wrote.status, 0) << wrote.err;
  EXPECT_EQ(wrote.err.rfind("wrote " + shown_path + " (", 0), 0u) << wrote.err;
  // The one line feed allowed is the one ending the message; a raw one from the name would make it
  // two.
  EXPECT_EQ(std::count(wrote.err.begin(), wrote.err.end(), '\n'), 1) << wrote.err;

  const CliRun converted = run_cli({"convert", path, path + ".csv"});
  ASSERT_EQ(converted.status, 0) << converted.err;
  EXPECT_EQ(converted.err.rfind("wrote " + shown_path + ".csv (", 0), 0u) << converted.err;

  const CliRun info = run_cli({"info", path});
  ASSERT_EQ(info.status, 0) << info.err;
  // The heading is the file name without its folder. Printed raw, the name would break at its line
  // feed and this first line would be just `new`.
  EXPECT_EQ(info.out.substr(0, info.out.find('\n')), shown) << info.out;

  // The added ending names a file that does not exist, so the escaping is also checked on the
  // error path, where the name is part of a failure message.
  const CliRun missing = run_cli({"info", path + ".gone.xlsx"});
  EXPECT_NE(missing.status, 0);
  EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
  EXPECT_EQ(missing.err.find('\x1b'), std::string::npos) << "an escape sequence reached the terminal";
  EXPECT_NE(missing.err.find(shown), std::string::npos) << missing.err;
  std::filesystem::remove_all(dir);
}

}  // namespace

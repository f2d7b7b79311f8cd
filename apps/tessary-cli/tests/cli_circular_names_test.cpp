// A file whose names use themselves, directly or round a cycle, and each
// more than once, is read, shown and converted at once: such a name is
// circular, and no formula's cost grows exponentially with its names.

#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_process_run.h"
#include "testsupport/testing/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using cli_test::shell_quote;

struct TimedRun {
  int status = -1;  // 124 when the time limit ended it
  std::string out;
  double cpu_seconds = 0;  // the tool's processor time, start-up included
};

// The processor time of the waited-for children of this process and of
// theirs: unlike the wall time, it does not grow with how busy the machine is.
double children_cpu_seconds() {
  rusage used{};
  ::getrusage(RUSAGE_CHILDREN, &used);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
  return seconds(used.ru_utime) + seconds(used.ru_stime);
}

// Runs the console tool under a time limit well above what the commands
// need, so that a hang ends the test rather than the test run.
TimedRun run_timed(const fs::path& dir, const std::vector<std::string>& args) {
  std::string line = "timeout -s KILL 20 " + shell_quote(TESSARY_CLI_PATH);
  for (const std::string& arg : args) line += " " + shell_quote(arg);
  const fs::path out = dir / "out.txt";
  line += " >" + shell_quote(out.string()) + " 2>&1";
  const double start = children_cpu_seconds();
  const int raw = std::system(("bash -c " + shell_quote(line)).c_str());
  TimedRun run;
  run.cpu_seconds = children_cpu_seconds() - start;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  run.out = text.str();
  return run;
}

std::string define(const std::string& name, const std::string& refers_to) {
  return "formulas.defineName={\"name\":\"" + name + "\",\"refersTo\":\"" + refers_to + "\"}";
}

TEST(CliCircularNames, NamesThatUseThemselvesTwiceAnswerAtOnce) {
  const fs::path dir = testsupport::fresh_scratch_dir("cli_circular_names");
  struct Case {
    const char* label;
    std::vector<std::string> names;  // name, formula, ...
  };
  const Case cases[] = {
      {"self", {"TWO", "=TWO+TWO"}},
      {"cycle", {"aa", "=bb+bb", "bb", "=cc+cc", "cc", "=aa+aa"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path book = dir / (std::string(c.label) + ".xlsx");
    std::vector<std::string> args = {"run"};
    for (size_t i = 0; i + 1 < c.names.size(); i += 2) {
      args.push_back("--cmd");
      args.push_back(define(c.names[i], c.names[i + 1]));
    }
    const std::string first = "=" + c.names[0];
    for (const std::string& step : {"cell.set={\"cell\":\"A1\",\"input\":\"" + first + "\"}",
                                    std::string("cell.set={\"cell\":\"B1\",\"input\":\"=1+1\"}")}) {
      args.push_back("--cmd");
      args.push_back(step);
    }
    args.push_back("--out");
    args.push_back(book.string());
    args.push_back("--quiet");
    const TimedRun made = run_timed(dir, args);
    ASSERT_EQ(made.status, 0) << made.out;
    EXPECT_LT(made.cpu_seconds, 1.0);

    const TimedRun info = run_timed(dir, {"info", book.string()});
    EXPECT_EQ(info.status, 0) << info.out;
    EXPECT_LT(info.cpu_seconds, 1.0);
    const TimedRun shown = run_timed(dir, {"cat", book.string(), "--range", "A1:B1"});
    EXPECT_EQ(shown.status, 0) << shown.out;
    EXPECT_NE(shown.out.find("#CIRC!"), std::string::npos) << shown.out;
    EXPECT_LT(shown.cpu_seconds, 1.0);
    const TimedRun converted = run_timed(dir, {"convert", book.string(), (dir / "out.csv").string()});
    EXPECT_EQ(converted.status, 0) << converted.out;
    EXPECT_LT(converted.cpu_seconds, 1.0);
    std::ifstream csv(dir / "out.csv");
    std::string row;
    std::getline(csv, row);
    EXPECT_EQ(row, "#CIRC!,2\r");
  }
  fs::remove_all(dir);
}

}  // namespace

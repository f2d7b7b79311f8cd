// The calendar functions beside Python's datetime on random dates from
// 1900-03-01 to 9999 (skipped where python3 is missing).

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "function_cases.h"

namespace {

using namespace functions::testing;
using core::Value;

// For each line "start end months": year month day weekday isoweek of start,
// EDATE and EOMONTH of start by months, and DATEDIF's Y, M and D.
constexpr const char* kScript = R"(
import datetime, calendar, sys
base = datetime.date(1899, 12, 30)
def shift(d, months):
    n = d.year * 12 + d.month - 1 + months
    y, m = divmod(n, 12)
    return y, m + 1
for line in open(sys.argv[1]):
    s, e, k = (int(x) for x in line.split())
    a = base + datetime.timedelta(days=s)
    b = base + datetime.timedelta(days=e)
    y, m = shift(a, k)
    last = calendar.monthrange(y, m)[1]
    edate = (datetime.date(y, m, min(a.day, last)) - base).days
    eomonth = (datetime.date(y, m, last) - base).days
    months = (b.year - a.year) * 12 + b.month - a.month - (1 if b.day < a.day else 0)
    print(a.year, a.month, a.day, a.isoweekday() % 7 + 1, a.isocalendar()[1], edate, eomonth,
          months // 12, months, (b - a).days)
)";

TEST(DatePeers, CalendarFunctionsAgreeWithPythonDatetime) {
  if (std::system("python3 -c 'import datetime' > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  const auto dir = std::filesystem::temp_directory_path() / ("date_peer_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::mt19937_64 random(20240115);
  std::uniform_int_distribution<int64_t> serial(61, 2958465 - 400);
  std::uniform_int_distribution<int64_t> span(0, 3000), months(-600, 600);
  std::vector<std::array<int64_t, 3>> cases;
  {
    std::ofstream inputs(dir / "in.txt");
    std::ofstream script(dir / "peer.py");
    script << kScript;
    for (int i = 0; i < 2000; ++i) {
      int64_t s = serial(random), e = std::min<int64_t>(s + span(random), 2958465), k = months(random);
      // Keep EDATE inside 1900..9999.
      if (s + k * 31 < 400 || s + k * 31 > 2958465 - 400) k = 0;
      cases.push_back({s, e, k});
      inputs << s << ' ' << e << ' ' << k << '\n';
    }
  }
  const std::string command = "python3 " + (dir / "peer.py").string() + " " + (dir / "in.txt").string();
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  pclose(pipe);
  std::filesystem::remove_all(dir);

  std::istringstream lines(output);
  size_t compared = 0;
  for (const auto& [s, e, k] : cases) {
    double want[10];
    for (double& w : want) lines >> w;
    ASSERT_TRUE(lines) << "python gave too few lines";
    const Value got[10] = {
        call_numbers("YEAR", {double(s)}),
        call_numbers("MONTH", {double(s)}),
        call_numbers("DAY", {double(s)}),
        call_numbers("WEEKDAY", {double(s)}),
        call_numbers("ISOWEEKNUM", {double(s)}),
        call_numbers("EDATE", {double(s), double(k)}),
        call_numbers("EOMONTH", {double(s), double(k)}),
        call("DATEDIF", {direct(num(double(s))), direct(num(double(e))), direct(txt("Y"))}),
        call("DATEDIF", {direct(num(double(s))), direct(num(double(e))), direct(txt("M"))}),
        call("DATEDIF", {direct(num(double(s))), direct(num(double(e))), direct(txt("D"))}),
    };
    for (int j = 0; j < 10; ++j) {
      EXPECT_EQ(got[j], num(want[j])) << "serial " << s << " to " << e << " by " << k << ", column " << j;
    }
    ++compared;
  }
  EXPECT_EQ(compared, cases.size());
}

}  // namespace

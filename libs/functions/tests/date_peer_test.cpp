// The calendar functions beside Python's datetime on random dates from
// 1900-03-01 to 9999, and the working-day functions beside numpy's business
// days (each skipped where its peer is missing).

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

namespace date_peer_test {

using namespace functions::testing;
using core::Value;
using functions::FunctionArg;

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

// Python and the library see the same 2000 random lines, and answers pair up purely by position:
// line i of the script's output belongs to cases[i]. The script must therefore print exactly one
// line for each input line, in input order.
TEST(DatePeers, CalendarFunctionsAgreeWithPythonDatetime) {
  if (std::system("python3 -c 'import datetime' > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  // The process id keeps two test processes running at once from writing into each other's
  // directory.
  const auto dir = std::filesystem::temp_directory_path() / ("date_peer_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // A fixed seed repeats the same cases on each run, so a failing serial can be reproduced.
  std::mt19937_64 random(20240115);
  // With the script's base of 1899-12-30, serial 61 is 1900-03-01 and 2958465 is 9999-12-31. The
  // 400 days kept free at the top leave room for EOMONTH to move on to the end of the month
  // without passing year 9999, which Python's date cannot hold.
  std::uniform_int_distribution<int64_t> serial(61, 2958465 - 400);
  std::uniform_int_distribution<int64_t> span(0, 3000), months(-600, 600);
  std::vector<std::array<int64_t, 3>> cases;
  {
    // Both streams must close at the end of this block, since only then is their buffered text
    // sure to be on disk for the script to read.
    std::ofstream inputs(dir / "in.txt");
    std::ofstream script(dir / "peer.py");
    script << kScript;
    for (int i = 0; i < 2000; ++i) {
      // The span is never negative and the clamp stays above any start, so end >= start holds for
      // every DATEDIF call.
      int64_t s = serial(random), e = std::min<int64_t>(s + span(random), 2958465), k = months(random);
      // Keep EDATE inside 1900..9999.
      if (s + k * 31 < 400 || s + k * 31 > 2958465 - 400) k = 0;
      // A shift is tested at 31 days a month, the longest it can be. Start 61 with k = -1 gives
      // 30, below 400, so that case runs with k = 0 and EDATE returns the start itself.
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
  // The pipe has been read to its end and pclose waits for the child, so the input files are no
  // longer in use when the directory is removed.
  pclose(pipe);
  std::filesystem::remove_all(dir);

  std::istringstream lines(output);
  size_t compared = 0;
  for (const auto& [s, e, k] : cases) {
    // The ten columns follow the order of the script's print call, and the array of results below
    // must keep that same order.
    double want[10];
    for (double& w : want) lines >> w;
    // The script's exit status is not looked at. If it stops early, the failed read shows up here.
    ASSERT_TRUE(lines) << "python gave too few lines";
    // WEEKDAY is called without a type, so Sunday is 1 and Saturday 7; the script gets this from
    // isoweekday() % 7 + 1, where Sunday's 7 becomes 0 + 1.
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
      // Exact equality works because every column is a whole number small enough for a double to
      // hold exactly.
      EXPECT_EQ(got[j], num(want[j])) << "serial " << s << " to " << e << " by " << k << ", column " << j;
    }
    ++compared;
  }
  EXPECT_EQ(compared, cases.size());
}

// numpy counts [begin, end) and marks working days with 1, Monday first.
constexpr const char* kBusinessDayScript = R"(
import sys, numpy
epoch = 25569
lines = open(sys.argv[1]).read().split("\n")
holidays = [numpy.datetime64(int(h) - epoch, "D") for h in lines[0].split()]
for line in lines[1:]:
    if not line: continue
    s, e, days, weekend = line.split()
    s, e, days = int(s), int(e), int(days)
    mask = "".join("0" if c == "1" else "1" for c in weekend)
    a, b = numpy.datetime64(s - epoch, "D"), numpy.datetime64(e - epoch, "D")
    one = numpy.timedelta64(1, "D")
    count = numpy.busday_count(a, b + one, weekmask=mask, holidays=holidays) if s <= e else \
        -numpy.busday_count(b, a + one, weekmask=mask, holidays=holidays)
    roll = "backward" if days > 0 else "forward"
    moved = numpy.busday_offset(a, days, roll=roll, weekmask=mask, holidays=holidays)
    print(int(count), int((moved - numpy.datetime64(0, "D")).astype(int)) + epoch)
)";

// The first python3 that has numpy: the one on the path, else the system's.
std::string python_with_numpy() {
  for (const char* python : {"python3", "/usr/bin/python3"}) {
    // Importing numpy is the probe, so an interpreter on the path that lacks the module is passed
    // over for the next one.
    const std::string probe = std::string(python) + " -c 'import numpy' > /dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return python;
  }
  return "";
}

// NETWORKDAYS.INTL counts both end days, so the script adds a day to numpy's open end, and for a
// reversed range it swaps the ends and negates the count.
TEST(DatePeers, WorkingDaysAgreeWithNumpyBusinessDays) {
  const std::string python = python_with_numpy();
  if (python.empty()) GTEST_SKIP() << "no numpy";
  const auto dir = std::filesystem::temp_directory_path() / ("busday_peer_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int64_t> serial(30000, 60000), span(-400, 400), days(-300, 300), bits(0, 126);
  std::vector<Value> holidays;
  std::string holiday_line;
  for (int k = 0; k < 300; ++k) {
    // Consecutive holidays are 102 days apart, or 95 where k % 7 wraps to 0. Both leave 4 when
    // divided by 7, so the holidays pass through every weekday and some fall on weekend days,
    // which must not be subtracted twice.
    const int64_t h = 30000 + 101 * k + k % 7;
    holidays.push_back(num(double(h)));
    holiday_line += std::to_string(h) + " ";
  }
  struct Case {
    int64_t start, end, days;
    std::string weekend;
  };
  std::vector<Case> cases;
  {
    std::ofstream script(dir / "peer.py");
    script << kBusinessDayScript;
    std::ofstream inputs(dir / "in.txt");
    // The script takes its first line as the holiday list, so this must be written before any
    // case.
    inputs << holiday_line << '\n';
    for (int i = 0; i < 1000; ++i) {
      Case c{serial(random), 0, days(random), ""};
      c.end = c.start + span(random);
      const int64_t mask = bits(random);  // never all seven days
      // Bit 0 is Monday. A mask of 96 has bits 5 and 6 set and gives "0000011", a Saturday and
      // Sunday weekend. Here 1 means a day off, the reverse of numpy's mask, so the script flips
      // each digit.
      for (int d = 0; d < 7; ++d) c.weekend += (mask >> d & 1) ? '1' : '0';
      // An offset of 0 has no direction, and numpy would still roll a start on a day off to a
      // working day, so zero is replaced.
      if (c.days == 0) c.days = 1;
      inputs << c.start << ' ' << c.end << ' ' << c.days << ' ' << c.weekend << '\n';
      cases.push_back(c);
    }
  }
  const std::string command = python + " " + (dir / "peer.py").string() + " " + (dir / "in.txt").string();
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  pclose(pipe);
  std::filesystem::remove_all(dir);

  const FunctionArg list = referenced(grid(holidays.size(), 1, holidays));
  std::istringstream lines(output);
  for (const Case& c : cases) {
    double count = 0, moved = 0;
    lines >> count >> moved;
    ASSERT_TRUE(lines) << "numpy gave too few lines";
    EXPECT_EQ(call("NETWORKDAYS.INTL",
                   {direct(num(double(c.start))), direct(num(double(c.end))), direct(txt(c.weekend)), list}),
              num(count))
        << c.start << " to " << c.end << " weekend " << c.weekend;
    // The script rolls against the direction of travel first: from a Saturday with days = 1 it
    // goes back to Friday and then on to Monday. Rolling forward would count Monday as the start
    // and end on Tuesday.
    EXPECT_EQ(call("WORKDAY.INTL",
                   {direct(num(double(c.start))), direct(num(double(c.days))), direct(txt(c.weekend)), list}),
              num(moved))
        << c.start << " by " << c.days << " weekend " << c.weekend;
  }
}

}  // namespace date_peer_test

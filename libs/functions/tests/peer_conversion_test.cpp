// Text, date, financial and engineering formulas saved without cached values
// and converted to CSV by tessary-cli, LibreOffice (`soffice --headless`) and
// gnumeric's `ssconvert`: every result agrees with each other program's but
// for the differences listed with their reasons. Each peer is skipped where
// it is not installed; the test is skipped where neither is.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "functions/engineering/complex_numbers.h"
#include "model/cell_store.h"
#include "model/workbook.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/write_xlsx.h"

namespace peer_conversion_test {

namespace fs = std::filesystem;

// One formula a row, literal arguments only.
const char* const kFormulas[] = {
    // Text
    "LEN(\"spreadsheet\")",
    "LEFT(\"spreadsheet\",6)",
    "RIGHT(\"spreadsheet\",5)",
    "MID(\"spreadsheet\",3,4)",
    "UPPER(\"mixed Case \xC3\xA9t\xC3\xA9\")",
    "LOWER(\"MIXED Case\")",
    "PROPER(\"the quick brown-fox o'neil\")",
    "TRIM(\"  several   inner   spaces  \")",
    "FIND(\"b\",\"abcabc\",3)",
    "SEARCH(\"C?B\",\"abcabc\")",
    "SUBSTITUTE(\"a-b-c-d\",\"-\",\"+\",2)",
    "SUBSTITUTE(\"a-b-c-d\",\"-\",\"\")",
    "REPLACE(\"abcdef\",2,3,\"XY\")",
    "CONCATENATE(\"a\",1,TRUE)",
    "REPT(\"ab\",3)",
    "EXACT(\"Abc\",\"abc\")",
    "CODE(\"A\")",
    "CHAR(66)",
    "UNICHAR(8364)",
    "UNICODE(\"\xE2\x82\xAC\")",
    "CLEAN(\"a\"&CHAR(7)&\"b\")",
    "VALUE(\"1,234.5\")",
    "FIXED(1234.567,1)",
    "FIXED(-1234.567,-2,TRUE)",
    "DOLLAR(1234.567,2)",
    "T(\"text\")",
    "NUMBERVALUE(\"1.234,5\",\",\",\".\")",
    "TEXTJOIN(\"-\",TRUE,\"a\",\"\",\"b\")",
    "LEN(REPT(\"x\",300))",
    // Date and time
    "DATE(2024,2,29)",
    "DATE(2023,14,-3)",
    "YEAR(45000)",
    "MONTH(45000)",
    "DAY(45000)",
    "WEEKDAY(45000,2)",
    "WEEKNUM(45000,21)",
    "ISOWEEKNUM(45000)",
    "EDATE(45016,1)",
    "EOMONTH(45000,-1)",
    "DATEDIF(40000,45000,\"Y\")",
    "DATEDIF(40000,45000,\"MD\")",
    "DATEDIF(40000,45000,\"YM\")",
    "DAYS(45000,40000)",
    "DAYS360(40000,45000)",
    "DAYS360(40000,45000,TRUE)",
    "YEARFRAC(40000,45000,1)",
    "YEARFRAC(40000,45000,0)",
    "NETWORKDAYS(45000,45100)",
    "NETWORKDAYS.INTL(45000,45100,\"0000011\")",
    "WORKDAY(45000,30)",
    "WORKDAY.INTL(45000,30,7)",
    "TIME(25,70,30)",
    "HOUR(0.7654)",
    "MINUTE(0.7654)",
    "SECOND(0.7654)",
    "DATEVALUE(\"2024-03-15\")",
    "TIMEVALUE(\"6:30 PM\")",
    // Financial
    "PMT(0.05/12,360,200000)",
    "PV(0.06/12,120,-500)",
    "FV(0.04/4,40,-250,-1000,1)",
    "NPER(0.01,-100,5000)",
    "RATE(60,-500,25000)",
    "IPMT(0.05/12,3,360,200000)",
    "PPMT(0.05/12,3,360,200000)",
    "CUMIPMT(0.05/12,360,200000,1,12,0)",
    "NPV(0.08,-1000,300,400,500)",
    "IRR({-1000,300,400,500})",
    "MIRR({-1000,300,400,500},0.1,0.12)",
    "XNPV(0.09,{-10000,2750,4250,3250,2750},{39448,39508,39751,39859,39904})",
    "XIRR({-10000,2750,4250,3250,2750},{39448,39508,39751,39859,39904})",
    "EFFECT(0.0525,4)",
    "NOMINAL(0.053543,4)",
    "SLN(30000,7500,10)",
    "SYD(30000,7500,10,3)",
    "DB(1000000,100000,6,1,7)",
    "DDB(2400,300,10,2)",
    "VDB(2400,300,10,0,0.875,1.5)",
    "PRICE(39494,43054,0.0575,0.065,100,2,0)",
    "YIELD(39494,42353,0.0575,95.04287,100,2,0)",
    "DURATION(39448,42370,0.08,0.09,2,1)",
    "MDURATION(39448,42370,0.08,0.09,2,1)",
    "ACCRINT(39508,39691,39569,0.1,1000,2,0)",
    "ACCRINTM(39539,39614,0.1,1000,3)",
    "COUPDAYS(39107,39767,2,1)",
    "COUPNCD(39107,39767,2,1)",
    "COUPNUM(39107,39767,2,1)",
    "DISC(39464,39594,97.975,100,1)",
    "INTRATE(39448,39583,1000000,1014420,2)",
    "RECEIVED(39448,39583,1000000,0.0575,2)",
    "TBILLPRICE(39538,39600,0.09)",
    "TBILLYIELD(39538,39600,98.45)",
    "DOLLARDE(1.02,16)",
    "DOLLARFR(1.125,16)",
    "PDURATION(0.025,2000,2200)",
    "RRI(96,10000,11000)",
    "ISPMT(0.1/12,1,36,8000000)",
    "FVSCHEDULE(1,{0.09,0.11,0.1})",
    // Engineering
    "DEC2BIN(-100)",
    "DEC2HEX(255,4)",
    "DEC2OCT(58,3)",
    "BIN2DEC(\"1111111111\")",
    "HEX2DEC(\"FFFFFFFF9C\")",
    "OCT2HEX(\"7777777533\")",
    "BITAND(13,25)",
    "BITOR(23,10)",
    "BITXOR(5,3)",
    "BITLSHIFT(4,2)",
    "BITRSHIFT(13,2)",
    "DELTA(5,5)",
    "GESTEP(-4,-5)",
    "CONVERT(68,\"F\",\"C\")",
    "CONVERT(1,\"lbm\",\"kg\")",
    "CONVERT(2.5,\"ft\",\"sec\")",
    "CONVERT(1,\"km\",\"mi\")",
    "ERF(0.745)",
    "ERFC(1.5)",
    "ERF(0,1.5)",
    "BESSELJ(1.9,2)",
    "BESSELY(2.5,1)",
    "BESSELI(1.5,1)",
    "BESSELK(1.5,1)",
    "COMPLEX(3,4)",
    "IMABS(\"3+4i\")",
    "IMREAL(\"6-9i\")",
    "IMAGINARY(\"6-9i\")",
    "IMARGUMENT(\"3+4i\")",
    "IMSUM(\"3+4i\",\"5-3i\")",
    "IMPRODUCT(\"3+4i\",\"5-3i\")",
    "IMDIV(\"-238+240i\",\"10+24i\")",
    "IMSQRT(\"1+i\")",
    "IMEXP(\"1+i\")",
    "IMLN(\"3+4i\")",
    "IMSIN(\"4+3i\")",
    "IMCOS(\"1+i\")",
    "IMPOWER(\"2+3i\",3)",
    "IMCONJUGATE(\"3+4i\")",
};

// Results where another program parts ways with ours, by formula and
// program ("soffice" or "ssconvert"), with the reason ours stands.
struct KnownDifference {
  // Compared as text with the entry in kFormulas, so it must be spelled the same to the last space
  // and quote. A misspelt entry matches nothing, and its formula is then expected to agree.
  const char* formula;
  const char* program;
  const char* reason;
};

// An entry covers one program, so a difference that both peers show needs two. Listing a formula
// also asserts that the results differ: the test fails once they agree, which keeps outdated
// entries from staying here.
const KnownDifference kKnownDifferences[] = {
    {"CONCATENATE(\"a\",1,TRUE)", "soffice", "a logical joins as TRUE or FALSE, not as 1 or 0"},
    {"NETWORKDAYS.INTL(45000,45100,\"0000011\")", "soffice",
     "our XLSX writer stores the name with the _xlfn. prefix, which neither program reads"},
    {"NETWORKDAYS.INTL(45000,45100,\"0000011\")", "ssconvert",
     "our XLSX writer stores the name with the _xlfn. prefix, which neither program reads"},
    {"WORKDAY.INTL(45000,30,7)", "soffice",
     "our XLSX writer stores the name with the _xlfn. prefix, which neither program reads"},
    {"WORKDAY.INTL(45000,30,7)", "ssconvert",
     "our XLSX writer stores the name with the _xlfn. prefix, which neither program reads"},
    {"DURATION(39448,42370,0.08,0.09,2,1)", "soffice",
     "the duration weights whole coupon periods from settlement; 5.99377 is the well-known value"},
    {"MDURATION(39448,42370,0.08,0.09,2,1)", "soffice",
     "the duration weights whole coupon periods from settlement; 5.73567 is the well-known value"},
    {"CONVERT(1,\"lbm\",\"kg\")", "soffice", "the pound is exactly 0.45359237 kg"},
    {"CONVERT(2.5,\"ft\",\"sec\")", "soffice", "units of different kinds are #N/A"},
    {"CONVERT(2.5,\"ft\",\"sec\")", "ssconvert", "units of different kinds are #N/A"},
    {"BESSELK(1.5,1)", "soffice",
     "K1(1.5) is 0.27738780045684; the other program's approximation is good to about 1e-8"},
    {"NUMBERVALUE(\"1.234,5\",\",\",\".\")", "ssconvert", "the other program lacks NUMBERVALUE"},
    {"PDURATION(0.025,2000,2200)", "ssconvert", "the other program lacks PDURATION"},
    {"DATEDIF(40000,45000,\"Y\")", "ssconvert",
     "13 years, 8 months and 9 days lie between 6 July 2009 and 15 March 2023; the other program refuses"},
    {"DATEDIF(40000,45000,\"MD\")", "ssconvert",
     "13 years, 8 months and 9 days lie between 6 July 2009 and 15 March 2023; the other program refuses"},
    {"DATEDIF(40000,45000,\"YM\")", "ssconvert",
     "13 years, 8 months and 9 days lie between 6 July 2009 and 15 March 2023; the other program refuses"},
};

bool is_known(const std::string& formula, const std::string& program) {
  for (const KnownDifference& k : kKnownDifferences) {
    if (formula == k.formula && program == k.program) return true;
  }
  return false;
}

using testsupport::shell_quote;
using testsupport::TempDir;

// The shell's own lookup sets the exit status, 0 when the program is found. The name goes into the
// command unquoted, so it must be a plain word like the two literals passed below.
bool on_path(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// The first field of each line of a CSV file; quoted fields may hold commas
// and doubled quotes.
std::vector<std::string> first_column(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> fields;
  std::string line;
  // One line is taken as one record. A quoted field with a line break inside would count as two
  // and upset the size checks in the test.
  while (std::getline(in, line)) {
    // getline removes the line feed alone. With a single column, a leftover carriage return would
    // become part of the field and spoil the comparison.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string field;
    if (!line.empty() && line[0] == '"') {
      for (size_t i = 1; i < line.size(); ++i) {
        // A doubled quote stands for one quote and the second is stepped over; a single one closes
        // the field. So "a""b",1 gives a"b.
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            ++i;
            continue;
          }
          break;
        }
        field += line[i];
      }
    } else {
      field = line.substr(0, line.find(','));
    }
    // A blank line still adds an empty field, so that the index of a field remains the row of its
    // formula.
    fields.push_back(field);
  }
  return fields;
}

// Succeeds when the whole text is a number. A leading plus is skipped because from_chars does not
// accept one, and the test on end rejects text with a numeric start, such as a date, which
// shown_number then tries in other ways.
std::optional<double> number_of(const std::string& text) {
  double x = 0;
  const char* begin = text.data();
  if (!text.empty() && text[0] == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, text.data() + text.size(), x);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return x;
}

// Significant digits the peer wrote: a result shown with ten digits agrees
// to those ten.
double written_tolerance(const std::string& text) {
  // Counts digits from the first non-zero one and stops at the exponent, whose digits say nothing
  // about precision. "0.0125" has three, which gives a relative tolerance of 0.5 * 10^-2 = 0.005.
  // From 15 digits on the result is 0, and same_number falls back on its own limit.
  size_t digits = 0;
  bool leading = true;
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9' || (leading && c == '0')) continue;
    leading = false;
    ++digits;
  }
  return digits > 0 && digits < 15 ? 0.5 * std::pow(10.0, 1.0 - static_cast<double>(digits)) : 0;
}

// A result the other program wrote formatted: LibreOffice writes the
// results of date, time and rate functions as it shows them ("02/29/2024",
// "02:10:30 AM", "8.9%").
std::optional<double> shown_number(const std::string& text) {
  if (auto x = number_of(text)) return x;
  if (text.size() > 1 && text.back() == '%') {
    if (auto x = number_of(text.substr(0, text.size() - 1))) return *x / 100;
  }
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  char half[3] = {};
  // sscanf ignores whatever follows the year, so the length check is what limits this branch to
  // the full ten-character form.
  if (std::sscanf(text.c_str(), "%2d/%2d/%4d", &month, &day, &year) == 3 && text.size() == 10) {
    // Days since 30 December 1899, the serial count after February 1900.
    auto days_from_civil = [](int y, int m, int d) {
      // Years are counted from March, which puts the leap day last and January and February in the
      // year before. For 02/29/2024 this gives y = 2023, era 5, yoe 23 and doy 365, in total
      // 739250; 30 December 1899 gives 693899, and the difference is the serial 45351.
      y -= m <= 2;
      const int era = (y >= 0 ? y : y - 399) / 400;
      const int yoe = y - era * 400;
      const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
      return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
    };
    return days_from_civil(year, month, day) - days_from_civil(1899, 12, 30);
  }
  if (std::sscanf(text.c_str(), "%2d:%2d:%2d %2s", &hour, &minute, &second, half) == 4) {
    // The remainder turns 12 AM into 0 and keeps 12 PM at 12. "02:10:30 AM" is 7830 seconds, or
    // 0.090625 of a day.
    hour = hour % 12 + (half[0] == 'P' ? 12 : 0);
    return (hour * 3600 + minute * 60 + second) / 86400.0;
  }
  return std::nullopt;
}

// The limit is relative to the peer's value: 1e-9, or more if the peer wrote few digits. Zero
// offers no scale to measure against, so there the limit is absolute. The last factor lets a
// difference right at the limit pass despite rounding in the product.
bool same_number(double ours, double theirs, double written) {
  if (theirs == 0) return std::fabs(ours) < 1e-15;
  return std::fabs(ours - theirs) <= std::max(1e-9, written) * std::fabs(theirs) * 1.0000001;
}

// Goes from the strictest comparison to the loosest. Equal text settles strings, logicals and
// errors first; our side must then be a plain number, while the peer's may also be a date, a time
// or a percentage.
bool same_result(const std::string& ours, const std::string& theirs) {
  if (ours == theirs) return true;
  const auto a = number_of(ours), b = shown_number(theirs);
  // Here theirs cannot be empty, since b holds a value, so back() is valid. A percentage gets no
  // allowance for its digits. A date does: the seven digits counted in "02/29/2024" allow 5e-7,
  // about 0.02 of a day at serial 45351.
  if (a && b) return same_number(*a, *b, theirs.back() == '%' ? 0 : written_tolerance(theirs));
  // LibreOffice writes an invalid argument as "Err:502" where ours is
  // #NUM! or #VALUE!.
  if (theirs == "Err:502") return ours == "#NUM!" || ours == "#VALUE!";
  // Complex numbers part by part: another program may write more digits.
  const auto x = functions::parse_complex(core::Value::text(ours));
  const auto y = functions::parse_complex(core::Value::text(theirs));
  // Both texts must parse before value() is read, and the suffixes must match as well. Passing 0
  // leaves the 1e-9 limit for each part.
  return x && y && x.value().suffix == y.value().suffix && same_number(x.value().re, y.value().re, 0) &&
         same_number(x.value().im, y.value().im, 0);
}

// Writes the formulas to one workbook, a row each in the first column, has our program and each
// installed peer convert it to CSV, and compares the columns row by row. The row index is the sole
// link between a formula and its results, so a lost or extra line would shift all that follow.
TEST(PeerConversion, FunctionResultsAgreeWithOtherPrograms) {
  const bool have_soffice = on_path("soffice"), have_ssconvert = on_path("ssconvert");
  if (!have_soffice && !have_ssconvert) GTEST_SKIP() << "neither soffice nor ssconvert is installed";
  if (!fs::exists(TESSARY_CLI_PATH)) GTEST_SKIP() << "tessary-cli is not built";
  TempDir dir("varnell-peers");
  // With an empty path the files below would land in the current directory.
  ASSERT_FALSE(dir.path().empty());

  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  sheet.name = "Peers";
  uint32_t row = 0;
  for (const char* text : kFormulas) {
    model::Formula formula;
    // The text carries no leading equals sign; the failure messages add it for the reader.
    formula.set_text(text);
    // No cached value: every program computes the cell itself.
    model::cell_store_set(sheet.cells, row++, 0,
                          model::Cell{core::Value{}, model::make_formula(std::move(formula)), 0});
  }
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved.ok()) << saved.error().text;
  const fs::path book = dir.path() / "peers.xlsx";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before another program opens it.
  std::ofstream(book, std::ios::binary) << saved->bytes;

  const fs::path ours_csv = dir.path() / "ours.csv";
  // The timeout turns a hang into a non-zero status, which the assertion below reports along with
  // the command.
  const std::string ours_command = "timeout 60 " + shell_quote(TESSARY_CLI_PATH) + " convert " +
                                   shell_quote(book.string()) + " " + shell_quote(ours_csv.string()) +
                                   " >/dev/null 2>&1";
  ASSERT_EQ(std::system(ours_command.c_str()), 0) << ours_command;
  const std::vector<std::string> ours = first_column(ours_csv);
  ASSERT_EQ(ours.size(), std::size(kFormulas));

  // The keys are also what is_known compares with KnownDifference::program, so they must be
  // spelled the same there.
  std::map<std::string, fs::path> peers;
  if (have_soffice) {
    // Its own profile, so that no other LibreOffice session or setting
    // takes part; values written unformatted.
    const fs::path outdir = dir.path() / "soffice";
    const std::string command =
        "timeout 180 soffice --headless --norestore " +
        shell_quote("-env:UserInstallation=file://" + (dir.path() / "profile").string()) + " --convert-to " +
        shell_quote("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false") + " --outdir " +
        shell_quote(outdir.string()) + " " + shell_quote(book.string()) + " >/dev/null 2>&1";
    // A peer that is installed but fails to convert is a test failure, not a reason to skip.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // soffice is given a directory, not a file name, and names its output after the workbook.
    peers["soffice"] = outdir / "peers.csv";
  }
  if (have_ssconvert) {
    const fs::path out = dir.path() / "ssconvert.csv";
    const std::string command =
        "timeout 180 ssconvert --recalc -T Gnumeric_stf:stf_assistant -O 'separator=, format=raw' " +
        shell_quote(book.string()) + " " + shell_quote(out.string()) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    peers["ssconvert"] = out;
  }
  for (const auto& [program, csv] : peers) {
    const std::vector<std::string> theirs = first_column(csv);
    ASSERT_EQ(theirs.size(), ours.size()) << program;
    size_t known = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
      const bool agree = same_result(ours[i], theirs[i]);
      // A known difference is held to the opposite expectation and then leaves the loop body, so
      // it is not also judged as an ordinary result.
      if (is_known(kFormulas[i], program)) {
        ++known;
        EXPECT_FALSE(agree) << "=" << kFormulas[i] << " now agrees with " << program
                            << ": drop it from the known differences";
        continue;
      }
      EXPECT_TRUE(agree) << "=" << kFormulas[i] << ": ours " << ours[i] << ", " << program << " "
                         << theirs[i];
    }
    std::cout << program << ": " << ours.size() - known << " of " << ours.size() << " results agree\n";
  }
}

}  // namespace peer_conversion_test
